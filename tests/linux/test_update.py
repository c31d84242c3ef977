"""The self-update of the real Linux program (loopback build) against a real HTTP server on
127.0.0.1: the shared scenarios (tests/scenarios/update.py), and the whole update, which renames
the download over the program and starts it."""
import os
import subprocess

from conftest import wait_for
from http_server import ok
from update import *  # noqa: F401,F403
from update import Files
from update_files import folder_files

PROGRAM = open(os.environ["TAV_LOOPBACK_EXE"], "rb").read() if os.environ.get("TAV_LOOPBACK_EXE") else b""
GOOD = open("/usr/bin/true", "rb").read()


def paths(server):
    return [r.replace("/download/", "") for r in server.requests]


def test_a_newer_version_replaces_both_programs_and_starts_the_new_one(loopback_program, server):
    files = Files(loopback_program)
    BASE, SUPPORT = files.base, files.support
    # After the program's download the server offers the current version again, or the new
    # program would update itself once more.
    def version(s):
        return ok("1.0.32") if any(r.endswith("TAVDashboardNEW") for r in s.requests) else ok("1.0.33")
    server.routes.update({BASE + "ifDisabled.txt": ok(""), BASE + "newVersion.txt": version, SUPPORT: ok(GOOD),
                          BASE + "updateText.txt": ok("news"), BASE + "TAVDashboardNEW": ok(PROGRAM)})
    server.start()
    old_stat = os.stat(loopback_program.exe)
    proc = loopback_program.start()
    loopback_program.answer_message_box("Return", timeout=20, title="Update Complete")
    assert loopback_program.wait_ended(proc) == 0
    assert loopback_program.traced("msgbox ", proc) == [
        "msgbox Update Complete: The update is complete. Press ok to open the new version."]
    try:
        # The new program starts in the same folder and asks the server again.
        assert wait_for(lambda: server.requests.count("/download/TAVDashboard-linux/newVersion.txt") == 2, 15)
        assert wait_for(loopback_program.dashboard_windows, 10), "the new program showed no dashboard"
        assert paths(server) == ["TAVDashboard-linux/ifDisabled.txt", "TAVDashboard-linux/newVersion.txt",
                                 SUPPORT.replace("/download/", ""), "TAVDashboard-linux/updateText.txt",
                                 "TAVDashboard-linux/TAVDashboardNEW", "TAVDashboard-linux/ifDisabled.txt",
                                 "TAVDashboard-linux/newVersion.txt"]
        new_stat = os.stat(loopback_program.exe)
        assert new_stat.st_ino != old_stat.st_ino and new_stat.st_mode & 0o111
        with open(os.path.join(loopback_program.folder, "PROGRAMS", "TAV-Remote-Support"), "rb") as f:
            assert f.read() == GOOD
        assert folder_files(loopback_program) == ["PROGRAMS/TAV-Remote-Support", "TAVDashboard", "settings.ini"]
    finally:
        subprocess.run(["pkill", "-f", loopback_program.exe])
