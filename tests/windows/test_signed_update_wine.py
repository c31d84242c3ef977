"""Signed updates of the real TAVDashboard.exe under Wine (the loopback build of a store with a
signing key, checking with CNG) against a real HTTP server on 127.0.0.1, with files signed by
scripts/sign_update.sh: the shared scenarios (tests/scenarios/signed_update.py), and a signed update
swapped in by the batch files."""
import os
import subprocess

import pytest

from conftest import BUILD, TITLE, probe, wait_for
from http_server import ok
from signed_update import *  # noqa: F401,F403
from update import Files
from update_files import STORE_KEY, sign

PROGRAM = open(os.path.join(BUILD, "TAVDashboard-signed.exe"), "rb").read() if BUILD else b""
STUB = open(os.path.join(BUILD, "tav_stub_program.exe"), "rb").read() if BUILD else b""


# The server's version text as it comes, with a line end too: what is signed is the version.
@pytest.mark.parametrize("announced", ["1.0.33", "1.0.33\r\n", "1.0.33\n"], ids=["plain", "crlf", "lf"])
def test_a_signed_update_is_swapped_in(signed_program, server, work, announced):
    files = Files(signed_program)
    BASE, SUPPORT = files.base, files.support
    def version(s):
        return ok("1.0.32") if BASE + "TAVDashboardNEW.exe" in s.requests else ok(announced)
    server.routes.update({
        BASE + "ifDisabled.txt": ok(""), BASE + "newVersion.txt": version, BASE + "updateText.txt": ok("news"),
        SUPPORT: ok(STUB), SUPPORT + ".sig": ok(sign(STORE_KEY, STUB, "TAV-Remote-SupportNEW.exe", "1.0.33", work)),
        BASE + "TAVDashboardNEW.exe": ok(PROGRAM),
        BASE + "TAVDashboardNEW.exe.sig": ok(sign(STORE_KEY, PROGRAM, "TAVDashboardNEW.exe", "1.0.33", work))})
    server.start()
    exe = os.path.join(signed_program.folder, "TAVDashboard.exe")
    with open(exe, "ab") as f:  # the old program differs from the new one
        f.write(b"old")
    proc = signed_program.start()
    signed_program.answer_message_box("OK", timeout=30, title="Update Complete")
    assert signed_program.wait_ended(proc) == 0
    try:
        assert wait_for(lambda: server.requests.count(BASE + "newVersion.txt") == 2, 30), server.requests
        assert wait_for(lambda: probe("window", TITLE)[1].get("visible") == "1", 20), "the new program showed no dashboard"
        with open(exe, "rb") as f:
            assert f.read() == PROGRAM
        assert server.requests[:7] == [BASE + "ifDisabled.txt", BASE + "newVersion.txt", SUPPORT + ".sig", SUPPORT,
                                       BASE + "updateText.txt", BASE + "TAVDashboardNEW.exe.sig",
                                       BASE + "TAVDashboardNEW.exe"]
    finally:
        subprocess.run(["pkill", "-f", "TAVDashboard.exe"])
