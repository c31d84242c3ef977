"""The check-up cycle, written once for both builds (tests/support/driver.py): the visit check and
the overdue pop-up at start-up, the reminder options, the preferences' dates and the appointment
mail with its "Preferred Check-up Date", on a table of days (each run under a wall clock fixed at
that day) and a table of regional settings."""
import calendar
import datetime

import pytest

from driver import wait_for
from smtp_server import SmtpServer, port_is_free
from summary_texts import summary_block, summary_of

DAY = datetime.timedelta(days=1)
CYCLE = 182
APPT = "Setup Appointment"
PREF = "Preferences"
PICTURE1 = (3570, 3360)  # the reminder options' container
PICTURE2 = (7530, 4710)  # the remote options' container


def inside(container, x, y, w, h):
    return container[0] + x, container[1] + y, w, h


REMIND_OPTIONS = {  # option button: its rectangle, the reminder it sets (today -> date), Remind Me In
    "Tomorrow": (inside(PICTURE1, 450, 600, 2415, 315), lambda d: d + DAY, 1),
    "Next Week": (inside(PICTURE1, 450, 960, 2415, 315), lambda d: d + 7 * DAY, 7),
    "Next Month": (inside(PICTURE1, 450, 1320, 2415, 315), lambda d: add_months(d, 1), 30),
    "In Another Six Months": (inside(PICTURE1, 450, 1680, 2415, 315), lambda d: add_months(d, 6), 182),
}
SET_REMINDER = (4020, 5640, 2085, 405)
SCHEDULE_APPT = (240, 4110, 3045, 705)  # on the dashboard
IMG_PREF = (9480, 90, 360, 360)  # on the dashboard: a double-click opens the preferences
DT_APPT = (8280, 3450, 1455, 345)
DT_LAST_VISIT = (240, 2190, 1485, 345)
PREF_OK = (2340, 2820, 1245, 405)
REMOTE_ASSISTANCE = inside(PICTURE2, 180, 60, 3495, 345)
SEND = (13620, 5640, 1185, 405)
FORM = [((8310, 1230, 3255, 330), "Ann Lee"), ((8325, 1740, 3255, 330), "555 0100"),
        ((8325, 2250, 3255, 330), "ann@example.test"), ((11820, 1530, 3000, 3915), "Fan is loud")]
SENT = "msgbox TAVDashboard: Email sent to Brantwell.  A technician will respond as soon as possible."
COMPLETE = "msgbox TAVDashboard: Please make sure to complete form before pressing Send."
CLOSED = "msgbox TAVDashboard: Sorry, we are closed on Sundays."


def add_months(d, months):
    """Calendar months later, on the same day or the last day of a shorter month."""
    month0 = d.month - 1 + months
    year, month = d.year + month0 // 12, month0 % 12 + 1
    return datetime.date(year, month, min(d.day, calendar.monthrange(year, month)[1]))


class Day:
    """A day of the date table: the wall clock reads 10:00 of it, in a time zone where it matters."""

    def __init__(self, iso, why, tz=None):
        self.date = datetime.date.fromisoformat(iso)
        self.why = why
        self.tz = tz

    def __repr__(self):
        return self.date.isoformat()


DAYS = [
    Day("2026-12-13", "a Sunday in December"),
    Day("2026-12-31", "the year's last day"),
    Day("2027-01-01", "the year's first day"),
    Day("2027-01-31", "a Sunday at a month's end"),
    Day("2028-02-29", "a leap day"),
    Day("2027-03-14", "the US clocks go forward", "America/New_York"),
    Day("2027-03-28", "the EU clocks go forward", "Europe/Berlin"),
    Day("2027-08-31", "six months on is a leap day; the cycle ends in the next year"),
]
ON_EVERY_DAY = pytest.mark.parametrize("day", DAYS, ids=repr)


def start(program, day, locale=None):
    """Starts the program on a day and waits until the dashboard has shown: by then the start-up
    visit check has run and opened the appointment window or not."""
    program.start(date=day.date, tz=day.tz, locale=locale)
    assert wait_for(lambda: program.traced("show frmSysTray: "), 20), "the dashboard did not show"


def appointment_opened(program):
    return "show frmAppt: Setup Appointment" in program.traced("show ")


# -- the date table --

# Each case: the settings (last visit, remind-me date, Remind Me In, as days from today) and
# whether the appointment window opens at start-up.
VISIT_CASES = {
    "overdue": (-183, 0, 0, True),
    "due-today": (-CYCLE, 0, 0, False),
    "cycle-day-one": (-1, CYCLE - 1, 0, False),
    "reminder-due-today": (-200, 0, 7, True),
    "reminder-tomorrow": (-200, 1, 7, False),
}


@ON_EVERY_DAY
@pytest.mark.parametrize("case", VISIT_CASES)
def test_the_visit_check_at_start_up(program, day, case):
    last, remind, remind_in, opens = VISIT_CASES[case]
    today = day.date
    program.locale = "en_US"
    program.write_settings(program.settings_lines(today + last * DAY, today + remind * DAY, remind_in))
    start(program, day)
    assert appointment_opened(program) == opens
    assert program.traced("frmSysTray.lblLastStoreVisit: ")[-1].endswith(": " + program.short_date(today + last * DAY))
    assert program.traced("frmSysTray.lblNextStoreVisit: ")[-1].endswith(
        ": " + program.short_date(today + (last + CYCLE) * DAY))


@ON_EVERY_DAY
def test_a_first_start_writes_today_and_today_plus_a_cycle(program, day):
    start(program, day)
    today = day.date
    assert not appointment_opened(program)
    settings = program.read_settings()
    assert settings.startswith(f"[SETTINGS]\r\nLast Store Visit = {program.short_date(today)}\r\n"
                               f"Remind Me Date = {program.short_date(today + CYCLE * DAY)}\r\n"), settings
    assert program.traced("frmSysTray.lblNextStoreVisit: ")[-1].endswith(program.short_date(today + CYCLE * DAY))


@ON_EVERY_DAY
def test_each_reminder_option_rewrites_the_settings(program, day):
    today = day.date
    program.write_settings(program.settings_lines(today - 200 * DAY, today, 0))
    start(program, day)
    def times_shown():
        return program.traced("show frmAppt: ").count("show frmAppt: Setup Appointment")

    for n, (option, (rect, remind_date, remind_in)) in enumerate(REMIND_OPTIONS.items()):
        if n:  # the window closed with the last reminder: the dashboard opens it again
            before = times_shown()
            program.click_control(program.title, SCHEDULE_APPT)
            assert wait_for(lambda: times_shown() > before), "Schedule Appt did not open the appointment window"
        assert program.wait_window(APPT), "the appointment window is not shown"
        program.click_control(APPT, rect)
        program.click_control(APPT, SET_REMINDER)
        assert wait_for(program.boxes_traced), f"{option}: Set Reminder showed no message"
        program.answer("OK")
        assert program.boxes_traced().count("msgbox TAVDashboard: A reminder has been set, thank you.") == n + 1
        assert wait_for(lambda: program.traced("unload frmAppt").count("unload frmAppt") == n + 1)
        text = program.read_settings()
        assert (f"Remind Me Date = {program.short_date(remind_date(today))}\r\n"
                f"Remind Me In = {remind_in}\r\n") in text, (option, text)


@ON_EVERY_DAY
def test_the_preferences_save_the_edited_last_visit(program, day):
    today = day.date
    last, remind = today - 10 * DAY, today + 5 * DAY
    program.write_settings(program.settings_lines(last, remind, 7))
    start(program, day)
    program.double_click_control(program.title, IMG_PREF)
    assert program.wait_window(PREF), "a double-click on the preferences picture did not open the preferences"
    program.step_date(PREF, DT_LAST_VISIT, program.date_section("d"), "Down")
    program.click_control(PREF, PREF_OK)
    program.answer("OK")
    assert program.wait_traced("msgbox TAVDashboard: Settings Saved.")
    text = program.read_settings()
    assert (f"Last Store Visit = {program.short_date(last - DAY)}\r\n"
            f"Remind Me Date = {program.short_date(remind)}\r\nRemind Me In = 7\r\n") in text, text


def fill_in_the_request(program):
    for rect, text in FORM:
        program.click_control(APPT, rect)
        program.type_text(text)
    program.click_control(APPT, REMOTE_ASSISTANCE)


def send_request(program, day, locale=None):
    """Starts the program with an overdue check-up, fills in the request and sends it on that day
    (a Sunday is refused first, then the day before is picked); returns the message the server
    received and the date picked."""
    assert port_is_free(), "another program already listens on the test mail port"
    program.locale = locale or "en_US"
    program.write_settings(program.settings_lines(day.date - 200 * DAY, day.date, 0))
    server = SmtpServer().start()
    try:
        start(program, day, locale)
        assert program.wait_window(APPT), "the appointment window did not open"
        picked = day.date
        sunday = picked.weekday() == 6
        assert ("text frmAppt.txtApptTime: (Closed)" in program.traced("text frmAppt.txtApptTime")) == sunday
        fill_in_the_request(program)
        if sunday:
            program.click_control(APPT, SEND)
            assert wait_for(lambda: program.boxes_traced()), "Send on a Sunday showed no message"
            program.answer("OK")
            program.answer("OK")
            assert program.boxes_traced() == [CLOSED, COMPLETE], program.traced("")
            program.step_date(APPT, DT_APPT, program.date_section("d"), "Down")
            picked -= DAY
            assert program.wait_traced("text frmAppt.txtApptTime: 9am-6pm"), "the day before is no open day"
        program.click_control(APPT, SEND)
        received = server.wait_for_message()
    finally:
        server.stop()
    assert received, "the server received no appointment request"
    assert program.wait_traced(SENT), "the request was sent, but the client was not told"
    return received, picked


def check_request(program, received, picked):
    headers, body = received.headers_and_body()
    assert headers["Subject"] == "Check-up Appointment from TAV Dashboard"
    text = body.decode()
    lines = text.split("\r\n")
    summary = summary_of(program.log())
    # 22 lines, each ended by CR LF, the drives taking as many lines as the dashboard shows.
    assert len(lines) == 23 + summary["drives"].count("\r\n") and lines[-1] == "", lines
    assert text.startswith("Ann Lee\r\n555 0100\r\n\r\nFan is loud\r\n\r\n" + summary_block(summary))
    assert lines[-6:-1] == [f"Preferred Check-up Date: {program.short_date(picked)}", "Preferred Check-up Time: 9am-6pm",
                            "Customer would like us to remote in first for initial status?: Yes", "",
                            "PLEASE CONTACT CUSTOMER VIA EMAIL OR PHONE TO VERIFY APPOINTMENT DATE/TIME"]


@ON_EVERY_DAY
def test_an_appointment_request_reaches_the_server_with_its_twenty_two_lines(loopback_program, day):
    received, picked = send_request(loopback_program, day)
    check_request(loopback_program, received, picked)


# -- the locale table --

LOCALES = ["en_US", "en_GB", "de_DE"]
# A Wednesday; the dates the cases write from it have days past the 12th, so that a date
# written in one locale's order does not read in another's.
LOCALE_DAY = Day("2026-12-16", "a weekday, the 16th")


@pytest.mark.parametrize("locale", LOCALES)
def test_settings_and_visit_labels_in_the_users_regional_settings(program, locale):
    today = LOCALE_DAY.date
    program.locale = locale
    program.write_settings(program.settings_lines(today - 200 * DAY, today + 3 * DAY, 7))
    written = program.read_settings()
    start(program, LOCALE_DAY, locale)
    # The labels show the date as written and the next visit in the same format; the complete
    # read rewrites the file in the same nine lines.
    assert program.traced("frmSysTray.lblLastStoreVisit: ")[-1] == \
        "frmSysTray.lblLastStoreVisit: " + program.short_date(today - 200 * DAY)
    assert program.traced("frmSysTray.lblNextStoreVisit: ")[-1] == \
        "frmSysTray.lblNextStoreVisit: " + program.short_date(today - 18 * DAY)
    assert not appointment_opened(program)  # the reminder is pending
    assert program.read_settings() == written


@pytest.mark.parametrize("written, read", [("en_US", "de_DE"), ("de_DE", "en_US"), ("en_GB", "en_US"),
                                           ("en_US", "en_GB")], ids=lambda l: l)
def test_a_settings_file_from_other_regional_settings_is_kept_as_it_is(program, written, read):
    today = LOCALE_DAY.date
    program.locale = written
    program.write_settings(program.settings_lines(today - 93 * DAY, today + 3 * DAY, 7, 1, 0))
    before = program.read_settings()
    start(program, LOCALE_DAY, read)
    # Its first date does not read: reading stops there, the visit labels keep their design text
    # and the file is not rewritten, so nothing in it is lost.
    assert program.traced("frmSysTray.lblLastStoreVisit: ")[-1] == "frmSysTray.lblLastStoreVisit: 5/31/1977"
    assert program.read_settings() == before


@pytest.mark.parametrize("locale", LOCALES)
def test_an_appointment_request_dates_in_the_users_regional_settings(loopback_program, locale):
    received, picked = send_request(loopback_program, LOCALE_DAY, locale)
    check_request(loopback_program, received, picked)
