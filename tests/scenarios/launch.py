"""Starting the remote-support program and the tools, written once for both builds
(tests/support/driver.py): the loopback build looks for its tools in /tmp/tav-test-tools, and
stand-ins write "<their path>.ran" when they run."""
import os
import shutil

import pytest

from driver import wait_for

TOOLS = "/tmp/tav-test-tools"
CONNECT_TO_TECH = (270, 2070, 3045, 705)  # on the dashboard
LAUNCH_TOOLS = (240, 3090, 3045, 705)
IMG_CCLEANER = (1020, 480, 960, 960)  # on the tools window
IMG_MBAM = (4020, 480, 960, 960)
QUESTION = ("msgbox TAVDashboard: You must contact us before requesting remote assistance.  "
            "Have you already done so?")


@pytest.fixture
def tools_folder():
    shutil.rmtree(TOOLS, ignore_errors=True)
    os.makedirs(TOOLS)
    yield TOOLS
    shutil.rmtree(TOOLS, ignore_errors=True)


def open_dashboard(program):
    program.start()
    assert program.wait_dashboard(), "the dashboard did not show"


def support_program(program):
    return os.path.join(program.folder, "PROGRAMS", "TAV-Remote-Support" + program.program_suffix)


def test_connect_to_tech_answered_yes_starts_the_program_in_a_folder_with_spaces(loopback_program):
    program = loopback_program
    assert " " in program.folder
    stub = support_program(program)
    program.put_stub(stub)
    open_dashboard(program)
    program.click_control(program.title, CONNECT_TO_TECH)
    program.answer("Yes")
    assert wait_for(lambda: os.path.exists(stub + ".ran"), 15), "the remote-support program did not start"
    assert program.boxes_traced() == [QUESTION]


def test_connect_to_tech_without_the_program_says_it_is_missing(loopback_program):
    program = loopback_program
    open_dashboard(program)
    program.click_control(program.title, CONNECT_TO_TECH)
    program.answer("Yes")
    boxes = wait_for(lambda: program.boxes_traced()[1:], 10)
    assert boxes and boxes[0].startswith(
        "msgbox TAVDashboard: The remote-support program is missing from this computer."), boxes
    assert program.native_path(support_program(program)) in boxes[0]
    assert program.running()


def test_connect_to_tech_answered_no_opens_the_contact_window(loopback_program):
    program = loopback_program
    open_dashboard(program)
    program.click_control(program.title, CONNECT_TO_TECH)
    program.answer("No")
    assert program.wait_traced("show frmEmail: Contact Us"), "the contact window did not open"
    assert program.wait_window("Contact Us")


def test_a_tool_image_starts_its_tool_and_a_missing_tool_is_named(loopback_program, tools_folder):
    program = loopback_program
    cleaner = os.path.join(tools_folder, "cleaner" + program.program_suffix)
    program.put_stub(cleaner)
    open_dashboard(program)
    program.click_control(program.title, LAUNCH_TOOLS)
    assert program.wait_traced("show frmTools: Tools"), "the tools window did not open"
    assert program.wait_window("Tools")

    program.click_control("Tools", IMG_CCLEANER, button=3)  # any button starts it
    assert wait_for(lambda: os.path.exists(cleaner + ".ran"), 15), "the cleaning tool did not start"
    os.remove(cleaner + ".ran")
    program.click_control("Tools", IMG_CCLEANER)
    assert wait_for(lambda: os.path.exists(cleaner + ".ran"), 15), "a second click did not start it again"
    assert program.window_shown("Tools"), "starting a tool must not close the window"

    program.click_control("Tools", IMG_MBAM)  # the scanner is not there
    boxes = wait_for(program.boxes_traced, 10)
    scanner = program.native_path(os.path.join(tools_folder, "scanner" + program.program_suffix))
    assert boxes and program.scanner_name in boxes[0] and scanner in boxes[0], boxes
    program.answer("OK")
    assert program.running()
