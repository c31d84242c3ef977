"""Every window from the keyboard, on the real Linux program: the shared scenarios (tests/scenarios/keyboard.py)."""
from keyboard import *  # noqa: F401,F403
