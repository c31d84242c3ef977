"""The self-update of the real Linux program (loopback build) against a real HTTP server on
127.0.0.1: the shared scenarios (tests/scenarios/update.py), and the whole update, which renames
the download over the program and starts it."""
import os
import random
import shutil
import subprocess
import time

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


def test_killing_the_program_at_any_moment_of_the_update_leaves_a_whole_program(loopback_program, server):
    """A hundred updates, each killed at a random moment between the start and the "Update
    Complete" box (the program's download, the rename over the program file, the support
    program's): the program file is always the whole old program or the whole new one, and may
    be run. The moments are random (from a fixed seed); what is checked holds at every moment."""
    program, files = loopback_program, Files(loopback_program)
    server.routes.update({files.base + "ifDisabled.txt": ok(""), files.base + "newVersion.txt": ok("1.0.33"),
                          files.support: ok(GOOD), files.base + "updateText.txt": ok("news"),
                          files.program: ok(PROGRAM)})
    server.start()
    old = PROGRAM + b"old"  # the old program differs from the new one

    def fresh_folder():
        for leftover in ("PROGRAMS", "TAVDashboardNEW"):
            path = os.path.join(program.folder, leftover)
            shutil.rmtree(path) if os.path.isdir(path) else os.path.exists(path) and os.remove(path)
        with open(program.exe + ".fresh", "wb") as f:
            f.write(old)
        os.chmod(program.exe + ".fresh", 0o755)
        os.replace(program.exe + ".fresh", program.exe)

    # How long an update takes here to reach its box: the moments are drawn from that span.
    fresh_folder()
    began = time.monotonic()
    proc = program.start()
    assert program.wait_traced("msgbox Update Complete: The update is complete. Press ok to open the new version.", 60)
    span = time.monotonic() - began
    proc.kill()
    proc.wait()

    rng = random.Random(20261213)
    outcomes = {"old": 0, "new": 0}
    for run in range(100):
        fresh_folder()
        proc = program.start()
        time.sleep(rng.uniform(0, span * 1.2))  # the moment of the kill
        proc.kill()
        proc.wait()
        with open(program.exe, "rb") as f:
            data = f.read()
        assert data in (old, PROGRAM), f"run {run}: the program file is neither the old nor the new program"
        assert os.access(program.exe, os.X_OK), f"run {run}: the program file cannot be run"
        outcomes["old" if data == old else "new"] += 1
    # The moments fell on both sides of the swap, or the runs proved little.
    assert outcomes["old"] and outcomes["new"], outcomes
