"""The store's release script: staging an update refuses files that clients would refuse or
that would update them again at every start, and checking a server downloads what it offers
as the clients do (from a real HTTP server on 127.0.0.1)."""
import os
import re
import shutil
import struct
import subprocess
import tempfile

import pytest

from conftest import EXE
from http_server import UpdateServer, ok
from update_files import SIGN, STORE_KEY, new_key, sign

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "release.sh")
BASE_URL = "http://127.0.0.1:38080/download/"
VERSION = "1.0.32"  # the version of the program just built
SUPPORT = "/usr/bin/true"


def release(*args):
    return subprocess.run(["bash", SCRIPT, *args], capture_output=True, text=True, timeout=120)


def fake_pe(machine=0x8664, version=VERSION):
    """The smallest file the script takes for a Windows program: MZ, the PE header at offset 64
    with its machine, and the version mark the program carries."""
    header = b"MZ" + b"\0" * 58 + struct.pack("<I", 64)
    return (header + b"PE\0\0" + struct.pack("<H", machine) + b"\0" * 16 + f"TAVDashboard version {version};".encode()
            + SIGNED_HTTPS)


# What a release carries about its own updates: signed by the store, over https.
SIGNED_HTTPS = b"TAVDashboard updates: signed=1 https=1;"
MARK = re.compile(rb"TAVDashboard updates: signed=[01] https=[01];")


@pytest.fixture
def work():
    folder = tempfile.mkdtemp(prefix="tav-release-")
    yield folder
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture
def release_exe(work):
    """The program just built, as a release build for signed updates over https would carry it."""
    with open(EXE, "rb") as f:
        exe = MARK.sub(SIGNED_HTTPS, f.read())
    path = write(work, "TAVDashboard", exe)
    os.chmod(path, 0o755)
    return path


def write(folder, name, data):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def served(folder):
    """A server that offers the files of a staged folder under /download/."""
    server = UpdateServer()
    for root, _, names in os.walk(folder):
        for n in names:
            path = os.path.join(root, n)
            with open(path, "rb") as f:
                server.routes["/download/" + os.path.relpath(path, folder)] = ok(f.read())
    return server


def test_a_staged_update_lays_out_the_server_folders_and_passes_the_check(work, release_exe):
    out = os.path.join(work, "download")
    result = release("stage", "linux", VERSION, release_exe, SUPPORT, out, "Faster start")
    assert result.returncode == 0, result.stderr
    files = sorted(os.path.relpath(os.path.join(r, n), out) for r, _, ns in os.walk(out) for n in ns)
    assert files == ["TAVDashboard-linux/TAVDashboardNEW", "TAVDashboard-linux/ifDisabled.txt",
                     "TAVDashboard-linux/newVersion.txt", "TAVDashboard-linux/updateText.txt",
                     "TAVRemoteSupport-linux/TAV-Remote-SupportNEW"]
    with open(os.path.join(out, "TAVDashboard-linux/newVersion.txt")) as f:
        assert f.read() == VERSION
    server = served(out).start()
    try:
        result = release("check", "linux", VERSION, BASE_URL)
        assert result.returncode == 0, result.stderr
        assert "they will accept it" in result.stdout
        assert server.requests == ["/download/TAVDashboard-linux/ifDisabled.txt",
                                   "/download/TAVDashboard-linux/newVersion.txt",
                                   "/download/TAVRemoteSupport-linux/TAV-Remote-SupportNEW",
                                   "/download/TAVDashboard-linux/TAVDashboardNEW"]
    finally:
        server.stop()


@pytest.mark.parametrize("build, version, program, message", [
    ("linux", "1.0.33", "exe", "does not carry version 1.0.33"),  # clients would update at every start
    ("linux", "1.0.x", "exe", "not a version of dotted whole numbers"),
    ("linux", VERSION, "script", "not a whole program that linux clients take"),
    ("linux", VERSION, "cut-short", "not a whole program that linux clients take"),
    ("windows", VERSION, "exe", "not a whole program that windows clients take"),
    ("windows", VERSION, "pe-i386", "not a whole program that windows clients take"),
    ("windows", "1.0.33", "pe", "does not carry version 1.0.33"),
], ids=["older-program", "bad-version", "not-a-program", "cut-short", "linux-program-for-windows", "32-bit-pe",
        "pe-older"])
def test_staging_refuses_what_clients_would_refuse_or_update_again(work, release_exe, build, version, program, message):
    with open(release_exe, "rb") as f:
        exe = f.read()
    # Cut short of its section table, but still carrying its version mark.
    cut = exe[:len(exe) - 4096]
    assert f"TAVDashboard version {VERSION};".encode() in cut
    files = {"exe": release_exe, "script": write(work, "script", b"#!/bin/sh\necho hello\n"),
             "pe": write(work, "new.exe", fake_pe()), "pe-i386": write(work, "new32.exe", fake_pe(0x14c)),
             "cut-short": write(work, "cut", cut)}
    out = os.path.join(work, "download")
    result = release("stage", build, version, files[program], SUPPORT if build == "linux" else files["pe"], out)
    assert result.returncode != 0
    assert message in result.stderr
    assert not os.path.exists(out)


@pytest.mark.parametrize("support_machine", [0x8664, 0x14c], ids=["64-bit-support", "32-bit-support"])
def test_a_windows_update_is_staged_under_its_own_names(work, support_machine):
    out = os.path.join(work, "download")
    pe = write(work, "new.exe", fake_pe())
    support = write(work, "support.exe", fake_pe(support_machine))
    result = release("stage", "windows", VERSION, pe, support, out)
    assert result.returncode == 0, result.stderr
    assert os.path.isfile(os.path.join(out, "TAVDashboard/TAVDashboardNEW.exe"))
    assert os.path.isfile(os.path.join(out, "TAVRemoteSupport/TAV-Remote-SupportNEW.exe"))


@pytest.mark.parametrize("change, message", [
    (("TAVDashboard-linux/TAVDashboardNEW", ("length", None, b"\x7fELF")), "without a Content-Length"),
    (("TAVDashboard-linux/TAVDashboardNEW", ("status", 404, "<html>404</html>")), "answers 404"),
    (("TAVDashboard-linux/newVersion.txt", ok("1.0.31")), "not exactly 1.0.32"),
    (("TAVDashboard-linux/newVersion.txt", ok("1.0.32\r\n")), "not exactly 1.0.32"),
    (("TAVDashboard-linux/newVersion.txt", ok("1.0.32\n")), "not exactly 1.0.32"),
    (("TAVDashboard-linux/ifDisabled.txt", ok("disabled")), "switched off"),
    (("TAVRemoteSupport-linux/TAV-Remote-SupportNEW", ok(b"<html>moved</html>")), "not a whole program"),
    (("TAVDashboard-linux/TAVDashboardNEW", ok(open(EXE, "rb").read()[:-4096] if EXE else b"")), "not a whole program"),
], ids=["no-length", "missing-program", "old-version-text", "crlf-version", "lf-version", "switched-off",
        "support-not-a-program", "program-cut-short"])
def test_the_check_fails_where_a_client_would_not_update(work, release_exe, change, message):
    out = os.path.join(work, "download")
    assert release("stage", "linux", VERSION, release_exe, SUPPORT, out).returncode == 0
    server = served(out)
    server.routes["/download/" + change[0]] = change[1]
    server.start()
    try:
        result = release("check", "linux", VERSION, BASE_URL)
    finally:
        server.stop()
    assert result.returncode != 0
    assert message in result.stderr


def test_switching_off_and_on_again(work):
    out = os.path.join(work, "download")
    assert release("switch-off", out, "linux", "").returncode != 0  # a reason is required
    result = release("switch-off", out, "linux", "Please call us at (555) 010-0182 to renew your plan.")
    assert result.returncode == 0, result.stderr
    with open(os.path.join(out, "TAVDashboard-linux/ifDisabled.txt")) as f:
        assert f.read() == "disabled"
    with open(os.path.join(out, "TAVDashboard-linux/reasonDisabled.txt")) as f:
        assert f.read() == "Please call us at (555) 010-0182 to renew your plan."
    assert release("switch-on", out, "linux").returncode == 0
    assert os.path.getsize(os.path.join(out, "TAVDashboard-linux/ifDisabled.txt")) == 0


def public_key(key):
    return subprocess.run(["bash", SIGN, "public", key], check=True, capture_output=True, text=True).stdout.strip()


@pytest.mark.parametrize("case, message", [
    ("signed", None),
    ("missing-program-sig", "TAVDashboardNEW.sig answers 404"),
    ("other-key", "does not vouch"),
    ("other-version", "does not vouch"),
    ("support-sig-of-program", "does not vouch"),
])
def test_with_the_public_key_each_signature_is_checked_as_the_clients_do(work, release_exe, case, message):
    out = os.path.join(work, "download")
    assert release("stage", "linux", VERSION, release_exe, SUPPORT, out).returncode == 0
    key, version = STORE_KEY, VERSION
    if case == "other-key":
        key = new_key(os.path.join(work, "other"))
    elif case == "other-version":
        version = "1.0.31"
    program_path = os.path.join(out, "TAVDashboard-linux/TAVDashboardNEW")
    support_path = os.path.join(out, "TAVRemoteSupport-linux/TAV-Remote-SupportNEW")
    with open(program_path, "rb") as f:
        program_sig = sign(key, f.read(), "TAVDashboardNEW", version, work)
    with open(support_path, "rb") as f:
        support_sig = sign(key, f.read(), "TAV-Remote-SupportNEW", version, work)
    server = served(out)
    if case != "missing-program-sig":
        server.routes["/download/TAVDashboard-linux/TAVDashboardNEW.sig"] = ok(program_sig)
    server.routes["/download/TAVRemoteSupport-linux/TAV-Remote-SupportNEW.sig"] = ok(
        program_sig if case == "support-sig-of-program" else support_sig)
    server.start()
    try:
        result = release("check", "linux", VERSION, BASE_URL, public_key(STORE_KEY))
    finally:
        server.stop()
    if message is None:
        assert result.returncode == 0, result.stderr
        assert "they will accept it" in result.stdout
    else:
        assert result.returncode != 0
        assert message in result.stderr


# A build whose own updates are not signed, or not over https, is staged only when the store
# says so by name, and then with a warning.
@pytest.mark.parametrize("mark, allowed, message", [
    (b"TAVDashboard updates: signed=0 https=1;", False, "not built for signed updates over https (TAVDashboard updates: signed=0"),
    (b"TAVDashboard updates: signed=1 https=0;", False, "not built for signed updates over https (TAVDashboard updates: signed=1 https=0"),
    (b"TAVDashboard updates: signed=0 https=0;", True, "warning: the program ships with updates a network attacker can replace"),
], ids=["unsigned", "http", "allowed"])
def test_staging_refuses_a_program_whose_updates_the_network_could_replace(work, release_exe, mark, allowed, message):
    with open(release_exe, "rb") as f:
        exe = MARK.sub(mark, f.read())
    path = write(work, "unsafe", exe)
    out = os.path.join(work, "download")
    env = dict(os.environ, TAV_ALLOW_UNSIGNED_UPDATES="1") if allowed else None
    result = subprocess.run(["bash", SCRIPT, "stage", "linux", VERSION, path, SUPPORT, out], capture_output=True,
                            text=True, timeout=120, env=env)
    assert message in result.stderr
    assert (result.returncode == 0) == allowed
    assert os.path.exists(out) == allowed


RELEASE_SAFETY = os.path.join(os.path.dirname(SCRIPT), "..", "cmake", "ReleaseSafety.cmake")


# A release's configure: refused without the key or with http, unless the store allows it by
# name, and then it warns; a signed https release and a build that is no release pass quietly.
@pytest.mark.parametrize("options, passes, message", [
    (["-DTAV_RELEASE=ON", "-DTAV_UPDATE_BASE_URL=https://www.brantwell.example/download/"], False,
     "no TAV_UPDATE_PUBLIC_KEY"),
    (["-DTAV_RELEASE=ON", "-DTAV_UPDATE_PUBLIC_KEY=04ab", "-DTAV_UPDATE_BASE_URL=http://www.brantwell.example/download/"],
     False, "not https"),
    (["-DTAV_RELEASE=ON", "-DTAV_ALLOW_UNSIGNED_UPDATES=ON"], True, "network attacker can replace"),
    (["-DTAV_RELEASE=ON", "-DTAV_UPDATE_PUBLIC_KEY=04ab", "-DTAV_UPDATE_BASE_URL=https://www.brantwell.example/download/"],
     True, ""),
    (["-DTAV_RELEASE=OFF"], True, ""),
], ids=["no-key", "http", "allowed", "signed-https", "no-release"])
def test_a_release_configure_refuses_updates_the_network_could_replace(options, passes, message):
    result = subprocess.run(["cmake", *options, "-P", RELEASE_SAFETY], capture_output=True, text=True, timeout=60)
    assert (result.returncode == 0) == passes, result.stderr
    if message:
        assert message in result.stderr
    else:
        assert result.stderr == ""


@pytest.fixture
def code_signing(work):
    """A throwaway code-signing certificate of the tests' own, as the store's .p12 with its
    password file, and a small Windows program that carries this version and a release's mark."""
    d = os.path.join(work, "signing")
    os.makedirs(d)
    cert, key, p12, password = (os.path.join(d, n) for n in ("cert.pem", "key.pem", "store.p12", "password"))
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-keyout", key, "-out", cert, "-days", "2",
                    "-nodes", "-subj", "/CN=TAV Test Store", "-addext", "extendedKeyUsage=codeSigning"],
                   check=True, capture_output=True)
    subprocess.run(["openssl", "pkcs12", "-export", "-out", p12, "-inkey", key, "-in", cert, "-passout", "pass:test"],
                   check=True, capture_output=True)
    write(d, "password", b"test")
    source = write(d, "program.c", (f'int main(void) {{ return 0; }}\nconst char mark[] __attribute__((used)) = '
                                    f'"TAVDashboard version {VERSION};{SIGNED_HTTPS.decode()}";\n').encode())
    program = os.path.join(d, "TAVDashboard.exe")
    subprocess.run(["x86_64-w64-mingw32-gcc", "-O2", source, "-o", program], check=True, capture_output=True)
    return {"TAV_CODE_SIGNING_CERT": p12, "TAV_CODE_SIGNING_PASSWORD_FILE": password, "cert": cert, "program": program}


# The Windows program is staged signed with the store's certificate, and the check verifies the
# signature the clients download: a byte changed after signing, or no signature, fails it.
@pytest.mark.parametrize("download", ["as-signed", "changed-byte", "unsigned"])
def test_the_windows_program_is_staged_code_signed_and_checked(work, code_signing, download):
    out = os.path.join(work, "download")
    env = dict(os.environ, TAV_CODE_SIGNING_CERT=code_signing["TAV_CODE_SIGNING_CERT"],
               TAV_CODE_SIGNING_PASSWORD_FILE=code_signing["TAV_CODE_SIGNING_PASSWORD_FILE"])
    result = subprocess.run(["bash", SCRIPT, "stage", "windows", VERSION, code_signing["program"],
                             code_signing["program"], out], capture_output=True, text=True, timeout=120, env=env)
    assert result.returncode == 0, result.stderr
    staged = os.path.join(out, "TAVDashboard", "TAVDashboardNEW.exe")
    verified = subprocess.run(["osslsigncode", "verify", "-CAfile", code_signing["cert"], "-in", staged],
                              capture_output=True)
    assert verified.returncode == 0, verified.stdout
    with open(staged, "rb") as f:
        signed = bytearray(f.read())
    if download == "changed-byte":
        signed[0x400] ^= 1
    elif download == "unsigned":
        with open(code_signing["program"], "rb") as f:
            signed = bytearray(f.read())
    with open(staged, "wb") as f:
        f.write(signed)
    server = served(out)
    server.start()
    try:
        result = subprocess.run(["bash", SCRIPT, "check", "windows", VERSION, BASE_URL], capture_output=True, text=True,
                                timeout=120, env=dict(os.environ, TAV_CODE_SIGNING_CA=code_signing["cert"]))
    finally:
        server.stop()
    if download == "as-signed":
        assert result.returncode == 0, result.stderr
    else:
        assert result.returncode != 0
        assert ("does not verify" if download == "changed-byte" else "carries no code signature") in result.stderr


def test_sign_code_signs_the_installer_in_place(work, code_signing):
    installer = write(work, "TAVDashboard-1.0.32-setup.exe", open(code_signing["program"], "rb").read())
    env = dict(os.environ, TAV_CODE_SIGNING_CERT=code_signing["TAV_CODE_SIGNING_CERT"],
               TAV_CODE_SIGNING_PASSWORD_FILE=code_signing["TAV_CODE_SIGNING_PASSWORD_FILE"])
    result = subprocess.run(["bash", SCRIPT, "sign-code", installer], capture_output=True, text=True, timeout=120, env=env)
    assert result.returncode == 0, result.stderr
    assert subprocess.run(["osslsigncode", "verify", "-CAfile", code_signing["cert"], "-in", installer],
                          capture_output=True).returncode == 0
    assert not os.path.exists(installer + ".signed")
