"""Every window from the keyboard alone, written once for both builds (tests/support/driver.py):
once a window is open, only keys fill it in and press its buttons (Tab and Shift+Tab through the
tab order, arrows in an option group, Space, Return, Escape, a message box's letter), and the
trace, the settings file and the mail the loopback SMTP server receives show what they did."""
import datetime

from checkup import APPT, DAY, IMG_PREF, PREF, SENT, start
from checkup import Day
from driver import wait_for
from launch import QUESTION
from mail import CLIENT, CONTACT, CONTACT_US
from smtp_server import SmtpServer, port_is_free

WEEKDAY = Day("2026-12-16", "a Wednesday")
REMINDER_SET = "msgbox TAVDashboard: A reminder has been set, thank you."


def keys_into(program, title, *steps):
    """Gives the window the keyboard focus as the window system does when it opens, then types:
    each step is a text to type or a list of key names."""
    program.focus_window(title)
    for step in steps:
        if isinstance(step, list):
            program.key(*step)
        else:
            program.type_text(step)


def received_text(server):
    received = server.wait_for_message()
    assert received, "the server received no message"
    return received.headers_and_body()[1].decode()


def test_the_contact_form_is_filled_in_and_sent_with_keys(loopback_program):
    program = loopback_program
    assert port_is_free(), "another program already listens on the test mail port"
    server = SmtpServer().start()
    try:
        program.start()
        assert program.wait_dashboard(), "the dashboard did not show"
        program.click_control(program.title, CONTACT_US)
        assert program.wait_traced("show frmEmail: Contact Us"), "the contact window did not open"
        assert program.wait_window(CONTACT)
        # The name has the focus; Tab leaves the description for Send, which Space presses.
        keys_into(program, CONTACT, "Ann Lee", ["Tab"], "555 0100", ["Tab"], CLIENT, ["Tab"],
                  "The fan is loud", ["Tab"], ["space"])
        text = received_text(server)
    finally:
        server.stop()
    # The description as typed, without the Tab that left it (the summary below has tabs of its own).
    assert text.startswith("Ann Lee\r\n555 0100\r\n\r\nThe fan is loud\r\n"), text
    assert wait_for(program.boxes_traced, 15) == [SENT]
    program.answer_with_key("Return")  # OK
    assert program.wait_traced("unload frmEmail", 10)


def test_the_appointment_form_is_filled_in_and_sent_with_keys(loopback_program):
    program = loopback_program
    assert port_is_free(), "another program already listens on the test mail port"
    program.write_settings(program.settings_lines(WEEKDAY.date - 200 * DAY, WEEKDAY.date, 0))
    server = SmtpServer().start()
    try:
        start(program, WEEKDAY)
        assert program.wait_window(APPT), "the appointment window did not open"
        # Name, phone, e-mail, the date and the time as they are, then the remote choice, one tab
        # stop with neither option chosen: Down chooses the second; then the message and Send.
        keys_into(program, APPT, "Ann Lee", ["Tab"], "555 0100", ["Tab"], "ann@example.test",
                  ["Tab", "Tab", "Tab", "Down", "Tab"], "Fan is loud", ["Tab", "Return"])
        text = received_text(server)
    finally:
        server.stop()
    assert text.startswith("Ann Lee\r\n555 0100\r\n\r\nFan is loud\r\n"), text
    assert f"Preferred Check-up Date: {program.short_date(WEEKDAY.date)}\r\n" in text
    assert "Customer would like us to remote in first for initial status?: No\r\n" in text
    assert program.wait_traced(SENT), "the request was sent, but the client was not told"


def test_a_reminder_is_set_with_keys(program):
    today = WEEKDAY.date
    program.write_settings(program.settings_lines(today - 200 * DAY, today, 0))
    start(program, WEEKDAY)
    assert program.wait_window(APPT), "the appointment window did not open"
    # Shift+Tab from the name wraps to the reminder options, at the chosen "Setup Appt Now"; Down
    # follows the tab order to "In Another Six Months", which enables Set Reminder, the stop before.
    keys_into(program, APPT, ["shift+Tab", "Down", "shift+Tab", "Return"])
    assert wait_for(program.boxes_traced) == [REMINDER_SET]
    program.answer_with_key("Return")
    assert program.wait_traced("unload frmAppt")
    six_months = datetime.date(2027, 6, 16)
    assert (f"Remind Me Date = {program.short_date(six_months)}\r\nRemind Me In = 182\r\n"
            in program.read_settings())


def test_the_preferences_are_saved_with_return_and_discarded_with_escape(program):
    today = WEEKDAY.date
    program.write_settings(program.settings_lines(today - 10 * DAY, today + 5 * DAY, 7))
    start(program, WEEKDAY)

    def open_preferences(times):
        program.double_click_control(program.title, IMG_PREF)
        assert wait_for(lambda: program.traced("show frmPref").count("show frmPref: Preferences") == times)
        assert program.wait_window(PREF)

    # Tab to "Minimize on startup.", Space ticks it, Return is OK.
    open_preferences(1)
    keys_into(program, PREF, ["Tab", "space", "Return"])
    assert wait_for(program.boxes_traced) == ["msgbox TAVDashboard: Settings Saved."]
    program.answer_with_key("Return")
    assert "Minimize on Startup = 1\r\n" in program.read_settings()

    open_preferences(2)
    keys_into(program, PREF, ["Tab", "space", "Escape"])
    assert wait_for(lambda: program.boxes_traced()[1:]) == ["msgbox TAVDashboard: Settings NOT Changed."]
    program.answer_with_key("Return")
    assert "Minimize on Startup = 1\r\n" in program.read_settings()


def test_connect_to_tech_is_pressed_and_answered_with_keys_and_not_by_escape(loopback_program):
    program = loopback_program
    program.start()
    assert program.wait_dashboard(), "the dashboard did not show"
    # On the dashboard: Contact Us has the focus, Tab moves on to Connect to Tech, Return presses it.
    keys_into(program, program.title, ["Tab", "Return"])
    assert wait_for(program.boxes_traced) == [QUESTION]
    program.press_in_message_box("Escape")
    assert program.settle() and program.message_box_shown(), "Escape closed the Yes/No question"
    assert not program.traced("show frmEmail")
    program.answer_with_key("n")  # No, by its letter
    assert program.wait_traced("show frmEmail: Contact Us"), "No did not open the contact window"
