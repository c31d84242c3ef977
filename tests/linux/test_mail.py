"""Mail to the store through the real Linux program: the shared scenarios (tests/scenarios/mail.py)."""
from mail import *  # noqa: F401,F403
