"""The real TAVDashboard.exe under Wine on a virtual display.

scripts/windows.sh runs these tests inside xvfb-run with WINEPREFIX, WINEDEBUG and
WINEDLLOVERRIDES set and a persistent wineserver; TAV_WIN64 names the build folder.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pytest

# Helpers and scenarios shared with the other platform's integration tests.
for _shared in ("support", "scenarios"):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", _shared))

BUILD = os.environ.get("TAV_WIN64", "")
from build_info import window_title  # noqa: E402
from driver import DATE_PICTURES, Driver, faketime_env, wait_for  # noqa: E402,F401

TITLE = window_title(BUILD) if BUILD else ""
TRAY_TITLE = "Wine System Tray"


def wine_env(locale="en_US"):
    """Wine takes the user's locale from LANG and LC_ALL: US short dates (7/19/2017) unless
    another locale is named."""
    env = dict(os.environ)
    env.setdefault("WINEDEBUG", "-all")
    env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=")
    env["LANG"] = env["LC_ALL"] = f"{locale}.UTF-8"
    return env


def probe(*args):
    """Runs the window probe under Wine: (found, first line as a dict, all lines)."""
    # Output through a file, not a pipe: a program that Wine starts on the side (explorer)
    # inherits the output and keeps a pipe open long after the probe ended.
    with tempfile.TemporaryFile(mode="w+") as output:
        out = subprocess.run(["wine", os.path.join(BUILD, "tav_window_probe.exe"), *args], env=wine_env(),
                             stdout=output, stderr=subprocess.DEVNULL, timeout=30)
        output.seek(0)
        lines = [l.strip() for l in output.read().splitlines() if l.strip()]
    info = {}
    if lines:
        for part in lines[0].split(" "):
            if "=" in part:
                k, v = part.split("=", 1)
                info[k] = v
        if "title=" in lines[0]:
            info["title"] = lines[0].split("title=", 1)[1]
    return out.returncode == 0, info, lines


def rect(info):
    return tuple(int(v) for v in info["rect"].split(","))



def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=10)


def click(x, y, button=1):
    xdotool("mousemove", str(x), str(y))
    time.sleep(0.2)
    xdotool("click", str(button))


class Program(Driver):
    """One run of the real executable from its own program folder."""

    title = TITLE
    program_suffix = ".exe"
    scanner_name = "Malwarebytes"
    # The update server's folders and files of this build.
    update_folder, support_folder = "TAVDashboard", "TAVRemoteSupport"
    program_file, new_program_file = "TAVDashboard.exe", "TAVDashboardNEW.exe"
    new_support_file = "TAV-Remote-SupportNEW.exe"
    not_a_program = b"MZ not a program"
    # Wine 8's German short date has no leading zeros.
    date_pictures = dict(DATE_PICTURES, de_DE="d.M.yyyy")

    @staticmethod
    def a_program():
        """A whole program of this build's kind, as the support program's download."""
        with open(os.path.join(BUILD, "tav_stub_program.exe"), "rb") as f:
            return f.read()

    def __init__(self, folder, launch_path=None):
        self.folder = folder
        self.exe = os.path.join(folder, "TAVDashboard.exe")
        # How Wine is told to start it: by its Unix path (Z:\...) unless a drive names its folder.
        self.launch_path = launch_path or self.exe
        self.proc = None
        self.processes = []

    def start(self, date=None, locale=None, tz=None):
        """Starts the program; date starts it under a wall clock fixed at 10:00 of that day (in the
        time zone tz): libfaketime reaches the exe under Wine, which reads the Unix clock in the
        program's own process. locale is the user's regional setting (US when none is given)."""
        self.locale = locale or "en_US"
        env = dict(wine_env(self.locale), TAV_TRACE="1")
        if date is not None:
            env.update(faketime_env(date, tz))
        if tz is not None:
            env["TZ"] = tz
        # TAV_TRACE: the program reports its label captions and menus on stderr, into a file of
        # each run beside the program folder, which holds only what the program writes there.
        self.log_path = f"{self.folder}.stderr-{len(self.processes)}.txt"
        proc = subprocess.Popen(["wine", self.launch_path], cwd=self.folder, env=env, stdout=subprocess.DEVNULL,
                                stderr=open(self.log_path, "w"))
        self.processes.append(proc)
        if self.proc is None:
            self.proc = proc
        return proc

    def log(self, proc=None):
        """What a run (the latest when none is named) has written to stderr so far."""
        index = self.processes.index(proc) if proc else len(self.processes) - 1
        with open(f"{self.folder}.stderr-{index}.txt", errors="replace") as f:
            return f.read()

    def log_files(self):
        return [f"{self.folder}.stderr-{i}.txt" for i in range(len(self.processes))]

    def dashboard(self):
        return probe("window", TITLE)

    def wait_dashboard(self, visible=True):
        def check():
            found, info, _ = self.dashboard()
            return found and info.get("visible") == ("1" if visible else "0")
        return wait_for(check)

    def click(self, title, x, y, w, h, button=1):
        """Clicks the centre of a design rectangle (twips) in the client area of a window."""
        # Under Wine a lookup can miss a window that a lookup a moment before found (while the
        # program reshapes its windows): look again for a few seconds before calling it absent.
        def lookup():
            ok, info, _ = probe("client", title)
            return info if ok else None
        client = wait_for(lookup, 5, 0.25)
        assert client, f"no window {title!r}"
        left, top, _, _ = rect(client)
        click(left + round((x + w / 2) / 15), top + round((y + h / 2) / 15), button)

    def answer_message_box(self, button="OK", timeout=15, title="TAVDashboard"):
        """Presses a button of the program's message box (its caption is the application title
        unless another is given)."""
        box = wait_for(lambda: probe("find", "#32770", title)[1].get("hwnd"), timeout)
        assert box, "no message box appeared"
        # A box just found may not have its buttons yet: press again for a moment before giving up.
        assert wait_for(lambda: probe("press", "#32770", title, button)[0], 5), \
            f"the message box has no {button} button"
        # The next message box may follow at once: this one is gone when another or none is found.
        assert wait_for(lambda: probe("find", "#32770", title)[1].get("hwnd") != box, 5), \
            "the message box stayed open"

    # -- the scenarios' driver (tests/support/driver.py) --
    def window_shown(self, title):
        found, info, _ = probe("window", title)
        return found and info.get("visible") == "1"

    def click_control(self, title, rect, button=1):
        self.click(title, *rect, button=button)

    def double_click_control(self, title, design):
        ok, client, _ = probe("client", title)
        assert ok, f"no window {title!r}"
        left, top, _, _ = rect(client)
        x, y, w, h = design
        xdotool("mousemove", str(left + round((x + w / 2) / 15)), str(top + round((y + h / 2) / 15)))
        time.sleep(0.2)
        xdotool("click", "--repeat", "2", "--delay", "80", "1")

    def type_text(self, text):
        xdotool("type", "--delay", "20", text)

    def key(self, *names):
        xdotool("key", "--delay", "50", *names)

    def answer(self, button="OK"):
        self.answer_message_box({"OK": "OK", "Yes": "&Yes", "No": "&No"}[button])

    # -- the keyboard: Wine gives the X focus to the window it activates --
    @staticmethod
    def focus_window(title):
        """Gives a window the keyboard focus, as a click on its caption does: Wine activates its
        own windows (those without a window manager) on a click, not on an X focus change."""
        found = wait_for(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                                                capture_output=True, text=True).stdout.split(), 10)
        assert found, f"no window {title!r}"
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", found[0]], capture_output=True,
                                  text=True).stdout
        at = dict(line.split("=", 1) for line in geometry.split())
        click(int(at["X"]) + int(at["WIDTH"]) // 2, int(at["Y"]) + 8)
        # The keys go where the X focus is: wait until Wine has given it to the window.
        focused = wait_for(lambda: subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                                                  text=True).stdout.strip() == found[0], 10)
        assert focused, f"the window {title!r} did not take the keyboard focus"

    @staticmethod
    def message_box_shown(title="TAVDashboard"):
        return bool(probe("find", "#32770", title)[1].get("hwnd"))

    def press_in_message_box(self, key, title="TAVDashboard"):
        """One key press in the open message box (active as Wine shows it), which may stay open."""
        assert wait_for(lambda: self.message_box_shown(title), 15), "no message box appeared"
        time.sleep(0.3)
        xdotool("key", key)

    def answer_with_key(self, key, title="TAVDashboard"):
        box = wait_for(lambda: probe("find", "#32770", title)[1].get("hwnd"), 15)
        assert box, "no message box appeared"
        # A box just shown may not take keys yet: press again while it stays.
        for _ in range(5):
            time.sleep(0.3)
            xdotool("key", key)
            if wait_for(lambda: probe("find", "#32770", title)[1].get("hwnd") != box, 1.5):
                return
        raise AssertionError("the message box stayed open")

    @staticmethod
    def put_stub(path):
        """A stand-in program (tav_stub_program.exe): writes "<its path>.ran" when it runs."""
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copy(os.path.join(BUILD, "tav_stub_program.exe"), path)

    @staticmethod
    def native_path(path):
        """A path of this machine as the program under Wine sees it (drive Z: is /)."""
        return "Z:" + path.replace("/", "\\")

    def step_date(self, title, rect, section, key):
        # A click on the picker's left edge selects its first field; Right moves to the next.
        x, y, _, h = rect
        self.click(title, x, y, 150, h)
        time.sleep(0.3)
        self.key(*(["Right"] * section), key)

    def stop(self):
        for proc in self.processes:
            if proc.poll() is None:
                proc.kill()
                proc.wait(timeout=10)


@pytest.fixture(scope="session", autouse=True)
def environment():
    if not BUILD or not os.path.isfile(os.path.join(BUILD, "TAVDashboard.exe")):
        pytest.skip("TAV_WIN64 does not name a build folder with TAVDashboard.exe")
    if not os.environ.get("DISPLAY"):
        pytest.skip("no X display: run through scripts/windows.sh test")
    if not os.environ.get("WINEPREFIX"):
        pytest.skip("WINEPREFIX is not set: run through scripts/windows.sh test")


@pytest.fixture
def program():
    folder = tempfile.mkdtemp(prefix="tav-wine-")
    shutil.copy(os.path.join(BUILD, "TAVDashboard.exe"), folder)
    p = Program(folder)
    yield p
    p.stop()
    # No program of a test may outlive it: the next test starts as a first instance.
    wait_for(lambda: not probe("find", "ThunderRT6Main", "TAVDashboard")[0], timeout=10)
    shutil.rmtree(folder, ignore_errors=True)
    for log in p.log_files():
        os.remove(log)


def program_of(build, prefix, below="", drive=None):
    """A build's exe as TAVDashboard.exe, alone in a program folder whose path has spaces: the
    folder below (a relative path) in a new temporary folder; with a drive letter, the program
    is started from that drive's root, which names the folder."""
    top = tempfile.mkdtemp(prefix=prefix)
    folder = os.path.join(top, below) if below else top
    os.makedirs(folder, exist_ok=True)
    shutil.copy(os.path.join(BUILD, build), os.path.join(folder, "TAVDashboard.exe"))
    mapping = None
    if drive:
        mapping = os.path.join(os.environ["WINEPREFIX"], "dosdevices", drive.lower() + ":")
        if os.path.lexists(mapping):
            os.remove(mapping)
        os.symlink(folder, mapping)
    p = Program(folder, launch_path=f"{drive}:\\TAVDashboard.exe" if drive else None)
    yield p
    p.stop()
    wait_for(lambda: not probe("find", "ThunderRT6Main", "TAVDashboard")[0], timeout=10)
    if mapping:
        os.remove(mapping)
    for log in p.log_files():
        os.remove(log)
    shutil.rmtree(top, ignore_errors=True)


@pytest.fixture
def loopback_program():
    """The loopback build (mail to 127.0.0.1, stand-in tools)."""
    yield from program_of("TAVDashboard-loopback.exe", "tav wine ")


@pytest.fixture
def signed_program():
    """The loopback build of a store that signs its updates (it trusts the test key)."""
    yield from program_of("TAVDashboard-signed.exe", "tav wine signed ")


def pytest_configure(config):
    # The plain-text mail tests log in without TLS, which the SMTP library warns about each time.
    config.addinivalue_line("filterwarnings", "ignore:Requiring AUTH while not requiring TLS")


def tray_icon_center():
    """The first icon of Wine's tray window, or None when no tray window shows an icon."""
    found, info, _ = probe("window", TRAY_TITLE)
    if not found or info.get("visible") != "1":
        return None
    ok, client, _ = probe("client", TRAY_TITLE)
    if not ok:
        return None
    left, top, right, bottom = rect(client)
    if right - left < 8 or bottom - top < 8:
        return None
    size = bottom - top
    return left + size // 2, top + size // 2


@pytest.fixture
def tray():
    """The tray icon of the running program; skips where Wine shows no tray window."""
    def get():
        center = wait_for(tray_icon_center, timeout=10)
        if center is None:
            reason = "no Wine System Tray window on this display: tray tests cannot run here"
            if os.environ.get("CI"):
                pytest.fail(reason + " (CI runs them under Wine's desktop, which always has one)")
            pytest.skip(reason)
        return center
    return get
