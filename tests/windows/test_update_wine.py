"""The self-update of the real TAVDashboard.exe (loopback build) under Wine against a real HTTP
server on 127.0.0.1: the shared scenarios (tests/scenarios/update.py), and the whole update
through the two batch files."""
import os
import random
import shutil
import subprocess
import time

import pytest

from conftest import BUILD, TITLE, probe, program_of, wait_for
from http_server import ok
from update import *  # noqa: F401,F403
from update import Files
from update_files import folder_files

PROGRAM = open(os.path.join(BUILD, "TAVDashboard-loopback.exe"), "rb").read() if BUILD else b""
STUB = open(os.path.join(BUILD, "tav_stub_program.exe"), "rb").read() if BUILD else b""
# The same stand-in built for 32-bit Windows, as many remote-support programs are: 64-bit
# Windows runs it, so the update takes it.
STUB_32 = os.path.join(os.path.dirname(BUILD.rstrip("/")), "build-win32", "tav_stub_program.exe")


# Programs of the system's names planted in a program folder.
PLANTED = ["cmd.exe", "schtasks.exe", "SCHTASKS.EXE", "wscript.exe", "ping.exe", "PING.EXE"]


def paths(server):
    return [r.replace("/download/", "") for r in server.requests]


@pytest.fixture
def any_folder_program(request):
    yield from program_of("TAVDashboard-loopback.exe", *request.param)


# A program folder whose whole path (Z:\tmp\...) is about 200 characters long.
LONG_PATH = ("tav long ", "/".join(["AppData Local Programs " + "p" * 35] * 3))
# The program folders a client may have: under a profile whose user name has letters outside
# ASCII, with a %, with the characters cmd takes for its own, a long path, a drive's root (a
# drive letter of the prefix mapped to the folder); and a 32-bit support program.
@pytest.mark.parametrize("any_folder_program, support_bits", [
    (("tav wine ",), 64), (("tav wine ",), 32), (("\u00c9\u00e9\u00fc \u00d1\u00f1 ",), 64),
    (("tav 50%off ",), 64), (("a & b ^ c ! (d) ;e ",), 64), (LONG_PATH, 64), (("tav drive ", "", "T"), 64),
], ids=["plain", "32-bit-support", "accented", "percent", "cmd-characters", "long-path", "drive-root"],
   indirect=["any_folder_program"])
def test_a_newer_version_is_swapped_in_by_the_batch_files_and_started(any_folder_program, server, support_bits):
    loopback_program = any_folder_program
    support_program = STUB
    if support_bits == 32:
        with open(STUB_32, "rb") as f:
            support_program = f.read()
    files = Files(loopback_program)
    BASE, SUPPORT = files.base, files.support
    def version(s):
        return ok("1.0.32") if any(r.endswith("TAVDashboardNEW.exe") for r in s.requests) else ok("1.0.33")
    server.routes.update({BASE + "ifDisabled.txt": ok(""), BASE + "newVersion.txt": version, SUPPORT: ok(support_program),
                          BASE + "updateText.txt": ok("news"), BASE + "TAVDashboardNEW.exe": ok(PROGRAM)})
    server.start()
    exe = os.path.join(loopback_program.folder, "TAVDashboard.exe")
    with open(exe, "ab") as f:  # the old program differs from the new one
        f.write(b"old")
    # System programs of the same names in the program folder, which is also the current folder:
    # the program and its batch files run the system's, never these (a stand-in writes "<its
    # path>.ran" if it runs).
    for name in PLANTED:
        with open(os.path.join(loopback_program.folder, name), "wb") as f:
            f.write(STUB)
    proc = loopback_program.start()
    loopback_program.answer_message_box("OK", timeout=30, title="Update Complete")
    assert loopback_program.wait_ended(proc) == 0
    try:
        # DeleteOLD.bat waits for the old file to come free, renames the download and starts it.
        assert wait_for(lambda: server.requests.count(BASE + "newVersion.txt") == 2, 30), paths(server)
        assert wait_for(lambda: probe("window", TITLE)[1].get("visible") == "1", 20), "the new program showed no dashboard"
        with open(exe, "rb") as f:
            assert f.read() == PROGRAM
        support = os.path.join(loopback_program.folder, "PROGRAMS", "TAV-Remote-Support.exe")
        assert wait_for(lambda: os.path.exists(support), 10)
        with open(support, "rb") as f:
            assert f.read() == support_program
        assert paths(server) == ["TAVDashboard/ifDisabled.txt", "TAVDashboard/newVersion.txt",
                                 SUPPORT.replace("/download/", ""), "TAVDashboard/updateText.txt",
                                 "TAVDashboard/TAVDashboardNEW.exe", "TAVDashboard/ifDisabled.txt",
                                 "TAVDashboard/newVersion.txt"]
        assert wait_for(lambda: not os.path.exists(os.path.join(loopback_program.folder, "DeleteOLDSuppFile.bat")), 10)
        assert not os.path.exists(os.path.join(loopback_program.folder, "TAVDashboardNEW.exe"))
    finally:
        subprocess.run(["pkill", "-f", "TAVDashboard.exe"])
    # DeleteOLD.bat waited for the new program, which it started, and deletes itself after it;
    # none of the planted programs ran.
    assert wait_for(lambda: folder_files(loopback_program) == sorted(["PROGRAMS/TAV-Remote-Support.exe", "TAVDashboard.exe",
                                                                      "settings.ini", *PLANTED]), 15), \
        folder_files(loopback_program)


def test_a_program_folder_the_user_cannot_write_is_not_updated(loopback_program, server):
    """An administrator's copy the user cannot write: the start asks only whether the program was
    switched off, downloads nothing and shows no box. The folder is made immutable (chattr +i),
    which holds even for root, as whom Wine's file permissions would let everything through."""
    files = Files(loopback_program)
    BASE, SUPPORT = files.base, files.support
    server.routes.update({BASE + "ifDisabled.txt": ok(""), BASE + "newVersion.txt": ok("1.0.32"),
                          SUPPORT: ok(STUB), BASE + "TAVDashboardNEW.exe": ok(PROGRAM)})
    server.start()
    # The settings of an earlier start, so that nothing but the update would write.
    loopback_program.start()
    assert loopback_program.wait_dashboard()
    loopback_program.stop()
    assert wait_for(lambda: not probe("find", "ThunderRT6Main", "TAVDashboard")[0], timeout=10)
    server.routes[BASE + "newVersion.txt"] = ok("1.0.33")
    server.requests.clear()
    if subprocess.run(["chattr", "+i", loopback_program.folder], stderr=subprocess.DEVNULL).returncode != 0:
        pytest.skip("this file system cannot make a folder unwritable for root (chattr +i)")
    try:
        before = folder_files(loopback_program)
        loopback_program.start()
        assert loopback_program.wait_dashboard()
        loopback_program.settle()
        assert paths(server) == ["TAVDashboard/ifDisabled.txt"]
        assert loopback_program.boxes_traced() == []
        assert folder_files(loopback_program) == before
    finally:
        subprocess.run(["chattr", "-i", loopback_program.folder])


def running(pattern):
    return subprocess.run(["pgrep", "-f", pattern], capture_output=True).returncode == 0


def test_killing_the_program_or_the_batch_file_at_any_moment_leaves_a_whole_program(loopback_program, server):
    """Twenty updates, each with the program (before or after its box) or DeleteOLD.bat's cmd.exe
    killed at a random moment: the program file is always the whole old program or the whole new
    one. The moments are random (from a fixed seed); what is checked holds at every moment."""
    program, files = loopback_program, Files(loopback_program)
    server.routes.update({files.base + "ifDisabled.txt": ok(""), files.base + "newVersion.txt": ok("1.0.33"),
                          files.support: ok(STUB), files.base + "updateText.txt": ok("news"),
                          files.program: ok(PROGRAM)})
    server.start()
    old = PROGRAM + b"old"  # the old program differs from the new one
    exe = program.exe

    def fresh_folder():
        for leftover in ("PROGRAMS", "TAVDashboardNEW.exe", "DeleteOLD.bat", "DeleteOLDSuppFile.bat"):
            path = os.path.join(program.folder, leftover)
            shutil.rmtree(path) if os.path.isdir(path) else os.path.exists(path) and os.remove(path)
        with open(exe + ".fresh", "wb") as f:
            f.write(old)
        os.replace(exe + ".fresh", exe)

    def kill_all():
        subprocess.run(["pkill", "-KILL", "-f", "DeleteOLD"])
        subprocess.run(["pkill", "-KILL", "-f", "TAVDashboard"])

    def end_everything():
        kill_all()
        # Our own runs are reaped, or pgrep would still find them by name.
        assert wait_for(lambda: all(p.poll() is not None for p in program.processes), 20)
        # A process the batch file was starting when it was killed can appear after the first
        # kill, so every look kills again before it asks what is left.
        assert wait_for(lambda: kill_all() or not (running("DeleteOLD") or running("TAVDashboard")), 20), \
            subprocess.run(["pgrep", "-af", "DeleteOLD|TAVDashboard"], capture_output=True, text=True).stdout

    # How long an update takes here to reach its box: the moments are drawn from that span.
    fresh_folder()
    began = time.monotonic()
    program.start()
    assert program.wait_traced("msgbox Update Complete: The update is complete. Press ok to open the new version.", 60)
    span = time.monotonic() - began
    end_everything()

    rng = random.Random(20261213)
    outcomes = {"old": 0, "new": 0}
    for run in range(20):
        fresh_folder()
        proc = program.start()
        if run % 2 == 0:  # the program, at a moment up to a little after its box
            time.sleep(rng.uniform(0, span * 1.2))
            proc.kill()
        else:  # the batch file, at a moment of its wait, move and start
            program.answer_message_box("OK", timeout=60, title="Update Complete")
            time.sleep(rng.uniform(0, 2.0))
            subprocess.run(["pkill", "-KILL", "-f", "DeleteOLD"])
        end_everything()
        with open(exe, "rb") as f:
            data = f.read()
        assert data in (old, PROGRAM), f"run {run}: the program file is neither the old nor the new program"
        outcomes["old" if data == old else "new"] += 1
    # The moments fell on both sides of the swap, or the runs proved little.
    assert outcomes["old"] and outcomes["new"], outcomes
