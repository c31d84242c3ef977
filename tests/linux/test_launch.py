"""Starting the remote-support program and the tools from the real Linux program: the shared
scenarios (tests/scenarios/launch.py)."""
from launch import *  # noqa: F401,F403
