"""Signed updates of the real Linux program (the loopback build of a store with a signing key)
against a real HTTP server on 127.0.0.1, with files signed by scripts/sign_update.sh: the shared
scenarios (tests/scenarios/signed_update.py), and a signed update that goes through."""
import os
import subprocess

import pytest

from conftest import wait_for
from http_server import ok
from signed_update import *  # noqa: F401,F403
from signed_update import offer
from update import Files
from update_files import STORE_KEY, sign

GOOD = open("/usr/bin/true", "rb").read()


# The server's version text as it comes, with a line end too: what is signed is the version.
@pytest.mark.parametrize("announced", ["1.0.33", "1.0.33\r\n", "1.0.33\n"], ids=["plain", "crlf", "lf"])
def test_a_signed_update_replaces_the_program(signed_program, server, work, announced):
    files = Files(signed_program)
    with open(signed_program.exe, "rb") as f:
        program = f.read()
    offer(server, files, signed_program, program, sign(STORE_KEY, program, "TAVDashboardNEW", "1.0.33", work),
          sign(STORE_KEY, GOOD, "TAV-Remote-SupportNEW", "1.0.33", work), GOOD)
    # After its download the server offers the current version again, or the new program
    # would update itself once more.
    server.routes[files.base + "newVersion.txt"] = \
        lambda s: ok("1.0.32") if files.program in s.requests else ok(announced)
    server.start()
    proc = signed_program.start()
    signed_program.answer_message_box("Return", timeout=20, title="Update Complete")
    assert signed_program.wait_ended(proc) == 0
    try:
        assert server.requests[:7] == [files.base + "ifDisabled.txt", files.base + "newVersion.txt",
                                       files.support + ".sig", files.support, files.base + "updateText.txt",
                                       files.program + ".sig", files.program]
        assert wait_for(signed_program.dashboard_windows, 15), "the new program showed no dashboard"
        with open(os.path.join(signed_program.folder, "PROGRAMS", "TAV-Remote-Support"), "rb") as f:
            assert f.read() == GOOD
    finally:
        # The new program was started by the old one, not by the test.
        subprocess.run(["pkill", "-f", signed_program.exe])
