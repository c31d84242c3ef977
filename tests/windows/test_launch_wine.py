"""The remote-support program and the tools, started by TAVDashboard.exe (loopback build) under
Wine: the shared scenarios (tests/scenarios/launch.py)."""
from launch import *  # noqa: F401,F403
