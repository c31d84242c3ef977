r"""The one small interface through which the integration scenarios (tests/scenarios) drive either
build: the Linux program on Xvfb (tests/linux/conftest.py) and TAVDashboard.exe under Wine
(tests/windows/conftest.py). A scenario clicks controls at their design rectangles (twips, by the
window's title), types, answers message boxes by their button's name and waits on what the
program traces (TAV_TRACE), never on the clock.

What each build's driver supplies:
  start(date=None, locale=None, tz=None)  one run of the program; date (a datetime.date) starts it
                                  under a fixed wall clock at 10:00 of that day (libfaketime), locale
                                  ("en_US", "en_GB", "de_DE") is the user's regional setting
  log()                           what the latest run wrote to stderr so far
  processes                       the runs started, in order (subprocess.Popen)
  wait_dashboard()                True once the dashboard is shown
  click_control(title, rect, button=1), double_click_control(title, rect)
  type_text(text), key(*names)    keys by their X names ("Return", "Tab", "Down")
  window_shown(title)             whether a window with that title is visible now
  answer(button)                  presses "OK", "Yes" or "No" of the program's message box
  step_date(title, rect, section, key)
                                  presses key (Up or Down) in a section (0, 1, 2 as the picker shows
                                  them) of a date picker
  date_pictures                   the short-date picture of each locale, as that build's system gives it
  title, exe, folder              the dashboard's title, the program file, the program folder
  program_suffix, native_path(p)  ".exe" or ""; a path as the program names it (Z:\... under Wine)
  put_stub(path)                  a stand-in program there, which writes "<path>.ran" when it runs
  scanner_name                    the second tool's name in this build
  update_folder, support_folder, program_file, new_program_file, new_support_file
                                  the update server's folders and files of this build
  a_program(), not_a_program      a whole program this build takes as a download; one it refuses
"""
import datetime
import os
import subprocess
import time

# The short date of each locale of the tables, as Windows and glibc give it; a build's driver
# overrides what its system gives otherwise (Wine 8's German one is d.M.yyyy).
DATE_PICTURES = {"en_US": "M/d/yyyy", "en_GB": "dd/MM/yyyy", "de_DE": "dd.MM.yyyy"}


def wait_for(condition, timeout=15.0, step=0.1):
    """Polls a condition until it holds or the time is up; returns its last value (falsy on a
    time-out)."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(step)


def format_date(d, picture):
    """A date as a short-date picture (d, dd, M, MM, yyyy and literals) writes it."""
    out, i = "", 0
    while i < len(picture):
        c = picture[i]
        n = 1
        while i + n < len(picture) and picture[i + n] == c:
            n += 1
        if c == "d":
            out += f"{d.day:02d}" if n >= 2 else str(d.day)
        elif c == "M":
            out += f"{d.month:02d}" if n >= 2 else str(d.month)
        elif c == "y":
            out += str(d.year)
        else:
            out += c * n
        i += n
    return out


def date_sections(picture):
    """The order of the day, month and year in a picture: "Mdy", "dMy", ..."""
    order = ""
    for c in picture:
        if c in "dMy" and c not in order:
            order += c
    return order


def fixed_moment(day, tz=None, at=datetime.time(10, 0)):
    """Seconds from now to a moment of a day in a time zone (local time when tz is None): the
    constant offset libfaketime moves a program's wall clock by."""
    if tz:
        from zoneinfo import ZoneInfo
        moment = datetime.datetime.combine(day, at, ZoneInfo(tz))
    else:
        moment = datetime.datetime.combine(day, at)
    return int(moment.timestamp() - time.time())


LIBFAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1"


def faketime_env(day, tz=None, at=datetime.time(10, 0)):
    """The environment that starts a program under a wall clock that reads that day's moment
    (libfaketime, as the faketime command sets it, but preloaded into the program itself, so that
    the process a test starts and ends is the program and no wrapper stands between). The
    monotonic clocks stay real: timers and uptime keep running as they do."""
    return {"LD_PRELOAD": LIBFAKETIME, "FAKETIME": f"{fixed_moment(day, tz, at):+d}s",
            "FAKETIME_DONT_FAKE_MONOTONIC": "1"}


class Driver:
    """What both builds' drivers share: the trace, the settings file, waiting for windows."""

    locale = "en_US"
    date_pictures = DATE_PICTURES
    folder = ""

    # -- the trace --
    def traced(self, prefix, proc=None):
        """The lines the program traced that start with prefix, without the program's name."""
        return [l[len("TAVDashboard: "):] for l in self.log(proc).splitlines()
                if l.startswith("TAVDashboard: " + prefix)]

    def wait_traced(self, line, timeout=15):
        """Waits until the program has traced this whole line."""
        return wait_for(lambda: line in self.traced(line.split(" ")[0]), timeout)

    def settle(self, timeout=5, proc=None):
        """Waits until the program has been through its event loop once more: for the uptime
        caption's next change (every second), which comes after whatever the handler that ran
        before it did."""
        def ticks():
            return len(self.traced("frmSysTray.lblSysUptime: ", proc))
        before = ticks()
        return wait_for(lambda: ticks() > before, timeout)

    def running(self):
        """Whether the latest run of the program still runs."""
        return self.processes[-1].poll() is None

    def wait_ended(self, proc, timeout=60):
        """The run's exit code once it has ended. A run that hands over to another process (the
        update's batch file, the new version) ends once that one is started, which on a busy
        machine takes seconds; one that has not ended in time fails with what it traced."""
        try:
            return proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end; it traced:\n{self.log(proc)}") from None

    @staticmethod
    def peak_resident_mb(proc):
        """The most memory the run has held at once (its peak resident set), in MB. Under Wine
        the process started is the program's own (the loader replaces itself with it)."""
        with open(f"/proc/{proc.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
        raise AssertionError(f"no peak resident set for process {proc.pid}")

    def boxes_traced(self):
        """The message boxes the program showed, in order, as traced."""
        return self.traced("msgbox ")

    def wait_window(self, title, visible=True, timeout=15):
        return wait_for(lambda: self.window_shown(title) == visible, timeout)

    # -- dates as this run's regional settings write them --
    @property
    def date_picture(self):
        return self.date_pictures[self.locale]

    def short_date(self, d):
        return format_date(d, self.date_picture)

    def date_section(self, letter):
        """Which section of a date picker holds the day ("d"), the month ("M") or the year ("y")."""
        return date_sections(self.date_picture).index(letter)

    # -- the settings file --
    _settings = None

    @property
    def settings(self):
        """The settings file: in the program folder, unless a driver keeps it elsewhere."""
        return self._settings or os.path.join(self.folder, "settings.ini")

    @settings.setter
    def settings(self, path):
        self._settings = path

    def write_settings(self, lines):
        with open(self.settings, "wb") as f:
            f.write("".join(line + "\r\n" for line in lines).encode())

    def read_settings(self):
        with open(self.settings, "rb") as f:
            return f.read().decode()

    def settings_lines(self, last, remind, remind_in, start_with_windows=0, minimize=0):
        """A settings file with the dates as this run's locale writes them."""
        return ["[SETTINGS]", f"Last Store Visit = {self.short_date(last)}",
                f"Remind Me Date = {self.short_date(remind)}", f"Remind Me In = {remind_in}",
                f"Start With Windows = {start_with_windows}", f"Minimize on Startup = {minimize}", "",
                "[COMPANY INFO]", ""]
