"""Mail to the store, written once for both builds (tests/support/driver.py): the loopback build's
contact window is clicked and typed into at its design positions, and the message goes to a real
SMTP server on 127.0.0.1."""
import time

import pytest

from driver import wait_for
from smtp_server import USER, SilentServer, SmtpServer, port_is_free
from summary_texts import check_summary_shapes, summary_block, summary_of

INBOX = "service@brantwell.example"
CLIENT = "ann.lee@example.test"
CONTACT = "Contact Us"
CONTACT_US = (270, 1080, 3045, 705)  # on the dashboard
FIELDS = [((4605, 1050, 3015, 330), "Ann Lee"), ((4605, 1560, 3015, 330), "555 0100"),
          ((4605, 2040, 3015, 330), CLIENT)]
DESCRIPTION = (3960, 2940, 5715, 1935)
SEND = (6270, 5040, 1185, 405)
SENT = "msgbox TAVDashboard: Email sent to Brantwell.  A technician will respond as soon as possible."


@pytest.fixture
def server_port():
    assert port_is_free(), "another program already listens on the test mail port 38025"
    yield
    assert wait_for(port_is_free, 5), "the test mail server did not let go of its port"


def send_contact_request(program, description, address=CLIENT):
    """Starts the program, opens Contact Us, fills in the form (with the client's typed address)
    and presses Send."""
    program.start()
    assert program.wait_dashboard(), "the dashboard did not show"
    program.click_control(program.title, CONTACT_US)
    assert program.wait_traced("show frmEmail: Contact Us"), "the contact window did not open"
    assert program.wait_window(CONTACT)
    for rect, text in FIELDS:
        program.click_control(CONTACT, rect)
        program.type_text(address if text == CLIENT else text)
    # One line: a Return typed on a virtual display now and then gets lost, so the line ends of
    # a typed description are left to the unit tests of the message.
    program.click_control(CONTACT, DESCRIPTION)
    program.type_text(description)
    program.click_control(CONTACT, SEND)


def test_a_contact_request_reaches_the_server_byte_for_byte(loopback_program, server_port):
    program = loopback_program
    server = SmtpServer().start()
    try:
        send_contact_request(program, ".period first, then  two blanks")
        received = server.wait_for_message()
        assert received, "the server received no message"
        assert wait_for(program.boxes_traced, 15) == [SENT]
        program.answer("OK")
        assert program.wait_traced("unload frmEmail", 5)
    finally:
        server.stop()

    assert received.mail_from == CLIENT
    assert received.rcpt_tos == [INBOX]
    assert received.login == USER
    headers, body = received.headers_and_body()
    assert headers["Subject"] == "Tech request from TAV Dashboard"
    assert headers["From"] == CLIENT
    assert headers["Sender"] == f'"TAV Dashboard" <{USER}>'
    assert headers["To"] == INBOX
    assert headers["X-MSMail-Priority"] == "High "  # the trailing blank is kept
    assert headers["Importance"] == "high"
    assert headers["Content-Type"] == "text/plain; charset=UTF-8"
    assert headers["Date"] and headers["Message-ID"].startswith("<")
    assert b"\n" not in body.replace(b"\r\n", b"")
    text = body.decode()
    lines = text.split("\r\n")
    assert lines[-6].startswith("AVG CPU Usage") and lines[-4].startswith("Uptime = ")
    # A line that starts with "." comes through as typed: the dot-stuffing on the wire is undone.
    # The hardware summary is the one the dashboard shows.
    summary = summary_of(program.log())
    check_summary_shapes(summary)
    assert text == ("Ann Lee\r\n555 0100\r\n\r\n.period first, then  two blanks\r\n\r\n" + summary_block(summary) +
                    lines[-6] + "\r\n\r\n" + lines[-4] + "\r\n\r\nPLEASE CONTACT CUSTOMER VIA EMAIL OR PHONE\r\n")
    assert program.running()


@pytest.mark.parametrize("behaviour, expected", [
    (dict(refuse_sender=True), "msgbox TAVDashboard: Please enter a valid email address."),
    (dict(refuse_login=True), "msgbox TAVDashboard: Your message was not sent: the store's mail server did not "
                              "accept the program's login."),
    (None, "msgbox TAVDashboard: Your message was not sent: the store's mail server could not be reached."),
    ("silent", "msgbox TAVDashboard: Your message was not sent: the store's mail server did not answer in time."),
    # A server, or anyone on the way, that offers no STARTTLS never gets the login.
    (dict(starttls=False), "msgbox TAVDashboard: Your message was not sent: a secure connection to the store's mail "
                           "server could not be made."),
], ids=["sender-refused", "login-refused", "server-down", "server-silent", "no-starttls"])
def test_a_failed_request_says_so_and_keeps_what_was_typed(loopback_program, server_port, behaviour, expected):
    program = loopback_program
    server = None
    if behaviour == "silent":
        server = SilentServer().start()
    elif behaviour is not None:
        server = SmtpServer(**behaviour).start()
    try:
        started = time.monotonic()
        send_contact_request(program, "It beeps.")
        boxes = wait_for(program.boxes_traced, 30)
        elapsed = time.monotonic() - started
    finally:
        if server:
            server.stop()
    assert boxes and boxes[0].startswith(expected), boxes
    assert SENT not in boxes
    if behaviour == dict(starttls=False):
        assert server.logins == [] and server.messages == []
    assert elapsed < 25, "sending must give up within its time-out"
    program.answer("OK")
    assert program.settle(), "the program stopped ticking"
    # The window stays, with its caption back.
    assert "unload frmEmail" not in program.traced("unload ")
    assert program.traced("caption frmEmail: ")[-1] == "caption frmEmail: Contact Us"
    assert program.window_shown(CONTACT), "the contact window must stay open"
    if server and hasattr(server, "messages"):
        assert server.messages == []
    assert program.running()


def test_starttls_with_a_certificate_the_test_ca_signs(loopback_program, server_port):
    # The server refuses everything before STARTTLS: a message proves the dialogue was encrypted.
    program = loopback_program
    server = SmtpServer(starttls=True).start()
    try:
        send_contact_request(program, "Over TLS.")
        received = server.wait_for_message()
        assert wait_for(program.boxes_traced, 15) == [SENT]
    finally:
        server.stop()
    assert received and received.mail_from == CLIENT
    assert received.headers_and_body()[1].decode().split("\r\n")[3] == "Over TLS."


# What a client types as their address, and what reaches the server's MAIL FROM: a plain
# address as it was typed, anything that could add an ESMTP parameter or another address
# nothing at all (the form says the address is invalid).
@pytest.mark.parametrize("typed, mail_from", [
    ("o'brien+tav@mail.example.test", "o'brien+tav@mail.example.test"),
    ("ann@example.test> AUTH=<dashboard@brantwell.example", None),
    ("ann lee@example.test", None),
], ids=["plain", "esmtp-parameter", "blank"])
def test_only_a_plain_typed_address_reaches_mail_from(loopback_program, server_port, typed, mail_from):
    program = loopback_program
    server = SmtpServer().start()
    try:
        send_contact_request(program, "Which address?", address=typed)
        if mail_from:
            received = server.wait_for_message()
            assert received and received.mail_from == mail_from
            assert wait_for(program.boxes_traced, 15) == [SENT]
        else:
            assert wait_for(program.boxes_traced, 15) == ["msgbox TAVDashboard: Invalid Email!"]
            program.answer("OK")
            assert program.wait_traced("msgbox TAVDashboard: Please make sure to complete form before pressing Send.")
            program.answer("OK")
            assert program.settle()
            assert server.messages == [] and server.logins == []
    finally:
        server.stop()
