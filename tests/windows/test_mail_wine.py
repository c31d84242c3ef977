"""Mail to the store from TAVDashboard.exe under Wine, through libcurl with Schannel: the shared
scenarios (tests/scenarios/mail.py)."""
from mail import *  # noqa: F401,F403
