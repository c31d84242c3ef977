"""The check-up cycle of TAVDashboard.exe under Wine: the shared scenarios, on the date and locale
tables (tests/scenarios/checkup.py); libfaketime fixes the exe's wall clock under Wine too."""
from checkup import *  # noqa: F401,F403
