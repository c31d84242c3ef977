"""Signed updates, written once for both builds (tests/support/driver.py): the loopback build of a
store that signs its updates (it trusts the test key) against a real HTTP server on 127.0.0.1,
with files signed by scripts/sign_update.sh. A wrong key, a changed byte, a replayed signature
and a missing one are each refused with the folder left clean; only a signed switch-off counts."""
import os
import shutil
import tempfile

import pytest

from driver import wait_for
from http_server import ok
from update import DAMAGED, SUPPORT_DAMAGED, SWITCHED_OFF, Files, server  # noqa: F401 (server: a fixture)
from update_files import STORE_KEY, folder_files, new_key, sign, sign_notice


@pytest.fixture
def work():
    folder = tempfile.mkdtemp(prefix="tav-sign-")
    yield folder
    shutil.rmtree(folder, ignore_errors=True)


def offer(server, files, program, program_bytes, program_sig, support_sig, support_bytes=None):
    """A newer version 1.0.33 on the server, with the given signature files (None: none)."""
    server.routes.update({files.base + "ifDisabled.txt": ok(""), files.base + "newVersion.txt": ok("1.0.33"),
                          files.support: ok(support_bytes or program.a_program()),
                          files.base + "updateText.txt": ok("news"), files.program: ok(program_bytes)})
    if support_sig is not None:
        server.routes[files.support + ".sig"] = ok(support_sig)
    if program_sig is not None:
        server.routes[files.program + ".sig"] = ok(program_sig)


@pytest.mark.parametrize("case", ["wrong-key", "changed-byte", "replayed-old-version", "missing"])
def test_a_badly_signed_update_is_refused_and_leaves_the_folder_clean(signed_program, server, work, case):
    program, files = signed_program, Files(signed_program)
    with open(program.exe, "rb") as f:
        old = f.read()
    new, support = old, program.a_program()
    key, version = STORE_KEY, "1.0.33"
    if case == "wrong-key":
        key = new_key(os.path.join(work, "other"))
    elif case == "replayed-old-version":
        version = "1.0.32"  # the files of the current version, signed when it was new, offered as 1.0.33
    program_sig = support_sig = None
    if case != "missing":
        program_sig = sign(key, new, program.new_program_file, version, work)
        support_sig = sign(key, support, program.new_support_file, version, work)
    if case == "changed-byte":  # each signature is of the true file
        new = new[:len(new) // 2] + bytes([new[len(new) // 2] ^ 1]) + new[len(new) // 2 + 1:]
        support = support[:-1] + bytes([support[-1] ^ 1])
    offer(server, files, program, new, program_sig, support_sig, support)
    server.start()
    proc = program.start()
    for n in range(2):  # one message for the support program, one for the program
        assert wait_for(lambda: len(program.boxes_traced()) > n, 30), "no message about the download"
        program.answer("OK")
    assert program.wait_dashboard(), "the dashboard did not show"
    assert program.boxes_traced() == [SUPPORT_DAMAGED, DAMAGED]
    # Only a true signature of other bytes lets a body be fetched: the others stop at the .sig.
    for body in (files.support, files.program):
        assert (body in server.requests) == (case == "changed-byte"), server.requests
    with open(program.exe, "rb") as f:
        assert f.read() == old
    assert folder_files(program) == [program.program_file, "settings.ini"]
    assert proc.poll() is None


# A notice counts only signed with the store's key, for this build's server folder, and until
# its expiry: an old one replayed later, or one for the other build, does not.
@pytest.mark.parametrize("case", ["signed", "unsigned", "forged-reason", "wrong-key", "expired", "other-build"])
def test_only_a_signed_switch_off_counts(signed_program, server, work, case):
    program, files = signed_program, Files(signed_program)
    reason = "Your service plan has ended."
    server.routes.update({files.base + "ifDisabled.txt": ok("disabled"), files.base + "reasonDisabled.txt": ok(reason),
                          files.base + "newVersion.txt": ok("1.0.32")})
    notice = files.base + "ifDisabled.txt.sig"
    folder = program.update_folder
    other_folder = "TAVDashboard" if folder == "TAVDashboard-linux" else "TAVDashboard-linux"
    if case == "signed":
        server.routes[notice] = ok(sign_notice(STORE_KEY, "disabled", reason, work, folder))
    elif case == "forged-reason":
        server.routes[notice] = ok(sign_notice(STORE_KEY, "disabled", "another reason", work, folder))
        server.routes[files.base + "reasonDisabled.txt"] = ok("Call 555-0100 to pay a fine.")
    elif case == "wrong-key":
        server.routes[notice] = ok(sign_notice(new_key(os.path.join(work, "other")), "disabled", reason, work, folder))
    elif case == "expired":
        server.routes[notice] = ok(sign_notice(STORE_KEY, "disabled", reason, work, folder, days=-1))
    elif case == "other-build":
        server.routes[notice] = ok(sign_notice(STORE_KEY, "disabled", reason, work, other_folder))
    server.start()
    proc = program.start()
    if case == "signed":
        program.answer("OK")
        assert program.wait_ended(proc) == 0
        assert program.boxes_traced() == [SWITCHED_OFF + reason]
    else:
        assert program.wait_dashboard(), "the dashboard did not show"
        assert program.boxes_traced() == []
        assert files.asked(server) == ["ifDisabled.txt", "reasonDisabled.txt", "ifDisabled.txt.sig", "newVersion.txt"]
