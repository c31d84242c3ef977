"""The self-update, written once for both builds (tests/support/driver.py), against a real HTTP
server on 127.0.0.1: the switch-off, the version check, a dead server, refused downloads and a
Cancel. The swap itself (batch files on Windows, a rename on Linux) is each build's own test."""
import os
import time

import pytest

from driver import wait_for
from http_server import UpdateServer, ok
from update_files import folder_files

NO_RESPONSE = ("msgbox TAVDashboard: Please restore internet connection.\\n\\nIt is very important that all clients "
               "are using the latest version.\\n\\nIf problem persists, please contact your system administrator.")
DAMAGED = ("msgbox TAVDashboard: The update could not be downloaded completely, so it was not installed.\\n\\n"
           "The program goes on with its current version and tries again at its next start.")
# The support program's comes first, and the program's own update may still follow it.
SUPPORT_DAMAGED = ("msgbox TAVDashboard: The update of the remote-support program could not be downloaded completely, "
                   "so it was not installed.\\n\\nThe remote-support program you have now is kept, and its update is "
                   "tried again at the next start.")
SWITCHED_OFF = "msgbox TAVDashboard: Brantwell, Inc. has disabled this program.\\nReason being:\\n\\n"
CANCEL = (3840, 540, 975, 375)  # on the update window


@pytest.fixture
def server():
    s = UpdateServer()
    yield s
    s.stop()


class Files:
    """The server's paths of one build's update files, as its program asks for them."""

    def __init__(self, program):
        self.base = f"/download/{program.update_folder}/"
        self.program = self.base + program.new_program_file
        self.support = f"/download/{program.support_folder}/{program.new_support_file}"

    def asked(self, server):
        return [r.replace(self.base, "", 1) if r.startswith(self.base) else r for r in server.requests]


def test_switched_off_shows_the_reason_and_ends_before_the_tray(loopback_program, server):
    program, files = loopback_program, Files(loopback_program)
    server.routes.update({files.base + "ifDisabled.txt": ok("disabled"),
                          files.base + "reasonDisabled.txt": ok("Your plan ended.")})
    server.start()
    proc = program.start()
    program.answer("OK")
    assert program.wait_ended(proc) == 0
    assert program.boxes_traced() == [SWITCHED_OFF + "Your plan ended."]
    assert files.asked(server) == ["ifDisabled.txt", "reasonDisabled.txt"]
    assert not program.traced("show frmSysTray")


@pytest.mark.parametrize("if_disabled, new_version", [
    (ok("Disabled"), ok("1.0.32")), (ok("DISABLED"), ok("1.0.4")), (ok(""), ok("1.0.32\r\n")), (ok(""), ok("")),
    (("status", 404, "<html>disabled</html>"), ("status", 404, "<html>9.9.9</html>")), (ok(""), ok("garbage")),
], ids=["Disabled", "DISABLED-older", "line-break", "empty", "error-pages", "garbage"])
def test_no_update_asks_two_questions_and_starts(loopback_program, server, if_disabled, new_version):
    program, files = loopback_program, Files(loopback_program)
    server.routes.update({files.base + "ifDisabled.txt": if_disabled, files.base + "newVersion.txt": new_version})
    server.start()
    program.start()
    assert program.wait_dashboard(), "the dashboard did not show"
    assert files.asked(server) == ["ifDisabled.txt", "newVersion.txt"]
    assert program.boxes_traced() == []
    assert folder_files(program) == [program.program_file, "settings.ini"]


@pytest.mark.parametrize("kind", ["silent", "closed"])
def test_a_dead_or_silent_server_holds_the_start_for_less_than_five_seconds(loopback_program, server, kind):
    program, files = loopback_program, Files(loopback_program)
    if kind == "silent":
        server.routes[files.base + "ifDisabled.txt"] = ("silent",)
        server.start()
    started = time.monotonic()
    program.start()
    assert program.wait_dashboard(10), "the dashboard did not show"
    assert time.monotonic() - started < 5
    # A server that does not answer is not asked a second question.
    assert files.asked(server) == (["ifDisabled.txt"] if kind == "silent" else [])


# A server that sends header lines without end, or one header line that never ends: the program
# refuses the answer once it has more header bytes than any true answer has, so the start goes on
# at once and the program does not grow.
@pytest.mark.parametrize("flood", ["header-flood", "endless-header"])
def test_a_header_flood_neither_holds_the_start_nor_grows_the_program(loopback_program, server, flood):
    program, files = loopback_program, Files(loopback_program)
    server.routes.update({files.base + "ifDisabled.txt": (flood,), files.base + "newVersion.txt": (flood,)})
    server.start()
    started = time.monotonic()
    proc = program.start()
    assert program.wait_dashboard(10), "the dashboard did not show"
    assert time.monotonic() - started < 8
    assert program.peak_resident_mb(proc) < 100


# Each answer to both downloads, and the message each build gives (twice: once for the support
# program, once for the program). A Content-Length that is no count is no answer to libcurl.
BAD_ANSWERS = {
    "404": (lambda p: ("status", 404, "<html>404</html>"), DAMAGED),
    "no-length": (lambda p: ("length", None, p.a_program()), NO_RESPONSE),
    "length-0": (lambda p: ("length", "0", b""), DAMAGED),
    "negative": (lambda p: ("length", "-5", p.a_program()), NO_RESPONSE),
    "not-a-number": (lambda p: ("length", "lots", p.a_program()), NO_RESPONSE),
    # the connection closes early
    "truncated": (lambda p: ("length", str(len(p.a_program())), p.a_program()[:len(p.a_program()) // 2]), DAMAGED),
    # longer than its length: cut, so not whole
    "longer": (lambda p: ("length", str(len(p.a_program()) // 2), p.a_program()), DAMAGED),
    "not-a-program": (lambda p: ok(p.not_a_program), DAMAGED),
    "endless": (lambda p: ("endless",), NO_RESPONSE),  # no length, and cut off at 64 MB
}


@pytest.mark.parametrize("case", BAD_ANSWERS)
def test_a_bad_download_replaces_nothing_and_leaves_nothing(loopback_program, server, case):
    program, files = loopback_program, Files(loopback_program)
    make_answer, message = BAD_ANSWERS[case]
    answer = make_answer(program)
    server.routes.update({files.base + "ifDisabled.txt": ok(""), files.base + "newVersion.txt": ok("1.0.33"),
                          files.support: answer, files.base + "updateText.txt": ok("news"), files.program: answer})
    server.start()
    with open(program.exe, "rb") as f:
        old = f.read()
    proc = program.start()
    for n in range(2):  # one message for the support program, one for the program
        assert wait_for(lambda: len(program.boxes_traced()) > n, 30), "no message about the download"
        program.answer("OK")
    assert program.wait_dashboard(), "the dashboard did not show"
    assert program.boxes_traced() == [SUPPORT_DAMAGED if message == DAMAGED else message, message]
    assert files.asked(server) == ["ifDisabled.txt", "newVersion.txt", files.support, "updateText.txt",
                                   program.new_program_file]
    with open(program.exe, "rb") as f:
        assert f.read() == old
    assert folder_files(program) == [program.program_file, "settings.ini"]
    assert os.path.isdir(os.path.join(program.folder, "PROGRAMS"))
    assert proc.poll() is None


def test_cancel_during_the_support_download_ends_it_and_skips_the_update(loopback_program, server):
    # The support program trickles in over 20 s; Cancel must end the transfer well before that.
    program, files = loopback_program, Files(loopback_program)
    server.routes.update({files.base + "ifDisabled.txt": ok(""), files.base + "newVersion.txt": ok("1.0.33"),
                          files.support: ("slow", program.a_program(), 20), files.program: ok(b"never asked")})
    server.start()
    proc = program.start()
    assert program.wait_window("Checking For Updates"), "no update window"
    assert wait_for(lambda: files.support in server.requests), server.requests
    program.click_control("Checking For Updates", CANCEL)
    program.answer("OK")
    assert program.boxes_traced() == ["msgbox TAVDashboard: Update aborted"]
    assert program.wait_dashboard(), "the dashboard did not show"
    assert files.asked(server) == ["ifDisabled.txt", "newVersion.txt", files.support]
    assert folder_files(program) == [program.program_file, "settings.ini"]
    assert proc.poll() is None
