"""Every window from the keyboard, on TAVDashboard.exe under Wine: the shared scenarios (tests/scenarios/keyboard.py)."""
from keyboard import *  # noqa: F401,F403
