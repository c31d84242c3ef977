"""The check-up cycle through the real Linux program: the shared scenarios, on the date and
locale tables (tests/scenarios/checkup.py)."""
from checkup import *  # noqa: F401,F403
