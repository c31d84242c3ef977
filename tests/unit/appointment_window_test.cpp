/*
 * Tests the appointment window opened from the dashboard: reminder arithmetic for each interval
 * option, the initial form, the switch between Send and Set Reminder, Sunday handling, the order
 * of validation messages, the exact mail body, failed sends, saving a reminder and the web link.
 * The fixture starts the program on the fake platform, calls the dashboard's Exit handler and then
 * opens the window through Schedule Appt. It clears the recorded boxes afterwards, so each test
 * sees only its own. Clicks go through host.click, and option picks run inside
 * application->dispatch.
 */
#include <gtest/gtest.h>

#include "app/global_state.h"
#include "mail/send_email.h"
#include "store_config.h"
#include "support/dashboard_fixture.h"
#include "visits/frm_appt.h"

namespace {

using platform::Date;
using platform::MailOutcome;

// Equals the fake clock's default date, so tests compare against it without setting the clock.
const Date kToday = Date::fromYmd(2017, 7, 19);  // a Wednesday
// The Sunday after kToday; kSunday + 1 is a Monday.
const Date kSunday = Date::fromYmd(2017, 7, 23);
const char* const kIncomplete = "Please make sure to complete form before pressing Send.";
const std::string kSent = std::string("Email sent to ") + store::kName + ".  A technician will respond as soon as possible.";

// One row holds the option index given to ReminderFor, the day it is asked on, and the expected
// date and day count.
struct ReminderCase {
    Date today;
    int option;
    Date date;
    int16_t days;
};

class Reminders : public ::testing::TestWithParam<ReminderCase> {};

TEST_P(Reminders, DateAndInterval) {
    const ReminderCase& c = GetParam();
    const visits::Reminder r = visits::ReminderFor(c.option, c.today);
    EXPECT_EQ(r.date, c.date);
    EXPECT_EQ(r.days, c.days);
}

// Option 1 adds a day, even across the year end; 2 adds a week; 3 adds a calendar month; 4 adds
// six months. Each result is clamped to a shorter month's last day: Jan 31 plus a month gives Feb
// 28, or Feb 29 in 2016, and Aug 31 plus six months gives Feb 28. days stays 30 or 182 whatever
// the real gap, so Jan 31 to Feb 28 is 28 days but days is 30.
INSTANTIATE_TEST_SUITE_P(
    Options, Reminders,
    ::testing::Values(ReminderCase{kToday, 1, Date::fromYmd(2017, 7, 20), 1},
                      ReminderCase{Date::fromYmd(2017, 12, 31), 1, Date::fromYmd(2018, 1, 1), 1},
                      ReminderCase{kToday, 2, Date::fromYmd(2017, 7, 26), 7},
                      ReminderCase{Date::fromYmd(2017, 1, 31), 3, Date::fromYmd(2017, 2, 28), 30},
                      ReminderCase{Date::fromYmd(2016, 1, 31), 3, Date::fromYmd(2016, 2, 29), 30},
                      ReminderCase{Date::fromYmd(2017, 12, 15), 3, Date::fromYmd(2018, 1, 15), 30},
                      ReminderCase{Date::fromYmd(2016, 8, 31), 4, Date::fromYmd(2017, 2, 28), 182},
                      ReminderCase{Date::fromYmd(2015, 8, 31), 4, Date::fromYmd(2016, 2, 29), 182},
                      ReminderCase{Date::fromYmd(2017, 3, 31), 4, Date::fromYmd(2017, 9, 30), 182}));

class AppointmentWindow : public fakes::DashboardTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(startUp());
        dash().cmdExit_Click();
        dash().cmdAppt_Click();
        host.msgBoxes.clear();
    }
    visits::frmAppt& appt() { return ui::app().form<visits::frmAppt>(); }
    // Selecting inside dispatch runs the option's handlers as a user's selection would.
    void pick(ui::OptionButton& o) { application->dispatch([&o] { o.userSelect(); }); }
    // Fills every field Send checks and picks the first remote choice. The date stays kToday, a
    // Wednesday, so the Sunday check does not refuse it.
    void fill() {
        appt().txtName.userSet("Ann Lee");
        appt().txtPhone.userSet("555 0100");
        appt().txtEmail.userSet("ann@example.test");
        appt().txtMsg.userSet("Fan is loud.");
        pick(appt().optRemote[0]);
    }
    // Only the texts of the boxes shown, in the order they appeared.
    std::vector<std::string> messages() const {
        std::vector<std::string> t;
        for (const auto& m : host.msgBoxes) t.push_back(m.text);
        return t;
    }
};

// The visit labels are copied from the dashboard. The first Remind Me option leaves Set Reminder
// disabled and Send enabled.
TEST_F(AppointmentWindow, OpensOverTheDashboardFromScheduleAppt) {
    EXPECT_TRUE(dash().visible());
    EXPECT_TRUE(appt().visible());
    EXPECT_EQ(appt().caption(), "Setup Appointment");
    EXPECT_EQ(appt().dtAppt.value(), kToday);
    EXPECT_EQ(appt().txtApptTime.text(), "9am-6pm");
    EXPECT_EQ(appt().lblLastStoreVisit.caption(), dash().lblLastStoreVisit.caption());
    EXPECT_EQ(appt().lblNextStoreVisit.caption(), dash().lblNextStoreVisit.caption());
    EXPECT_TRUE(appt().optRemindMe[0].value());
    EXPECT_FALSE(appt().cmdRemind.enabled());
    EXPECT_TRUE(appt().cmdSend.enabled());
}

// Only option 0 enables Send; option 1 enables Set Reminder instead.
TEST_F(AppointmentWindow, OnlyOneOfSendAndSetReminderIsAvailable) {
    pick(appt().optRemindMe[1]);
    EXPECT_TRUE(appt().cmdRemind.enabled());
    EXPECT_FALSE(appt().cmdSend.enabled());
    pick(appt().optRemindMe[0]);
    EXPECT_FALSE(appt().cmdRemind.enabled());
    EXPECT_TRUE(appt().cmdSend.enabled());
}

// The time box follows the date. A Sunday overwrites the typed "10am" with "(Closed)", and the
// next day restores the opening hours rather than the typed value.
TEST_F(AppointmentWindow, SundaysAreClosedWhateverTheLanguage) {
    appt().txtApptTime.userSet("10am");
    appt().dtAppt.userSet(kSunday);
    EXPECT_EQ(appt().txtApptTime.text(), "(Closed)");
    appt().dtAppt.userSet(kSunday + 1);
    EXPECT_EQ(appt().txtApptTime.text(), "9am-6pm");
}

using AppointmentOnASunday = fakes::DashboardTest;

// The clock moves before start-up, so the window's initial date is already a Sunday.
TEST_F(AppointmentOnASunday, TheInitialDateSaysClosed) {
    os.clock.time.date = kSunday;
    ASSERT_TRUE(startUp());
    dash().cmdAppt_Click();
    EXPECT_EQ(ui::app().form<visits::frmAppt>().txtApptTime.text(), "(Closed)");
}

// name labels the test instance. messages lists the boxes expected in order, and every case ends
// with the incomplete-form box.
struct SendCheck {
    const char* name;
    const char* fullName;
    const char* phone;
    const char* email;
    bool sunday;
    const char* time;
    int remote;  // -1: none picked
    std::vector<std::string> messages;
};

class AppointmentChecks : public AppointmentWindow, public ::testing::WithParamInterface<SendCheck> {};

// Whatever check fails, nothing is mailed and the window stays loaded.
TEST_P(AppointmentChecks, MessagesInOrderAndNothingSent) {
    const SendCheck& c = GetParam();
    appt().txtName.userSet(c.fullName);
    appt().txtPhone.userSet(c.phone);
    appt().txtEmail.userSet(c.email);
    if (c.sunday) appt().dtAppt.userSet(kSunday);
    appt().txtApptTime.userSet(c.time);
    if (c.remote >= 0) pick(appt().optRemote[static_cast<size_t>(c.remote)]);
    host.click(appt().cmdSend);
    EXPECT_EQ(messages(), c.messages);
    EXPECT_TRUE(os.mail.sent.empty());
    EXPECT_TRUE(appt().loaded());
}

// Once the address is invalid, no Sunday box appears: InvalidBeforeSunday has a Sunday date yet
// expects only the email box. NoRemoteChoice picks no remote option, and that alone must block
// Send.
INSTANTIATE_TEST_SUITE_P(
    Checks, AppointmentChecks,
    ::testing::Values(SendCheck{"NoName", "", "555", "a@b.c", false, "9am", 0, {kIncomplete}},
                      SendCheck{"NoPhone", "Ann", "", "a@b.c", false, "9am", 0, {kIncomplete}},
                      SendCheck{"NoEmail", "Ann", "555", "", false, "9am", 0, {kIncomplete}},
                      SendCheck{"NoDot", "Ann", "555", "a@b", false, "9am", 0, {"Invalid Email!", kIncomplete}},
                      SendCheck{"NoAt", "Ann", "555", "a.b", false, "9am", 0, {"Invalid Email!", kIncomplete}},
                      SendCheck{"Sunday", "Ann", "555", "a@b.c", true, "(Closed)", 0,
                                {"Sorry, we are closed on Sundays.", kIncomplete}},
                      SendCheck{"NoTime", "Ann", "555", "a@b.c", false, "", 0, {kIncomplete}},
                      SendCheck{"NoRemoteChoice", "Ann", "555", "a@b.c", false, "9am", -1, {kIncomplete}},
                      SendCheck{"InvalidBeforeSunday", "Ann", "555", "ab", true, "9am", 0,
                                {"Invalid Email!", kIncomplete}}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets every dashboard label the request copies, so the body can be compared whole. 7/24/2017 is a
// Monday, and the second remote choice gives "No".
TEST_F(AppointmentWindow, TheRequestCarriesTwentyTwoLines) {
    dash().lblOS.setCaption("OS");
    dash().lblCPU.setCaption("CPU");
    dash().lblMemory.setCaption("MEM");
    dash().lblHDD.setText("C: 1\r\nD: 2");
    dash().lblCPUAvg.setCaption("AVG");
    dash().lblSysUptime.setCaption("UP");
    fill();
    appt().dtAppt.userSet(Date::fromYmd(2017, 7, 24));
    pick(appt().optRemote[1]);
    bool disabledMeanwhile = false, disabledUnderTheBox = false;
    // onSend runs while the fake mail is sending and records Send's state at that moment.
    os.mail.onSend = [&] { disabledMeanwhile = !appt().cmdSend.enabled(); };
    // A box blocks only its own window: under it, Send must not take a second click.
    host.onMsgBox = [&] { disabledUnderTheBox = !appt().cmdSend.enabled(); };
    host.click(appt().cmdSend);
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(disabledUnderTheBox);
    ASSERT_EQ(os.mail.sent.size(), 1u);
    const std::string& bytes = os.mail.sent[0].bytes;
    EXPECT_NE(bytes.find("Subject: Check-up Appointment from TAV Dashboard\r\n"), std::string::npos);
    EXPECT_EQ(os.mail.sent[0].from, "ann@example.test");
    // The body is everything after the first blank line, which ends the headers. The date follows
    // the clock's month/day/year format.
    EXPECT_EQ(bytes.substr(bytes.find("\r\n\r\n") + 4),
              "Ann Lee\r\n555 0100\r\n\r\nFan is loud.\r\n\r\nOS\r\n\r\nCPU\r\n\r\nMEM\r\n\r\nC: 1\r\nD: 2\r\n\r\n"
              "AVG\r\n\r\nUP\r\n\r\nPreferred Check-up Date: 7/24/2017\r\nPreferred Check-up Time: 9am-6pm\r\n"
              "Customer would like us to remote in first for initial status?: No\r\n\r\n"
              "PLEASE CONTACT CUSTOMER VIA EMAIL OR PHONE TO VERIFY APPOINTMENT DATE/TIME\r\n");
    EXPECT_EQ(messages(), (std::vector<std::string>{kSent}));
    // A successful send unloads the window.
    EXPECT_FALSE(ui::app().isLoaded<visits::frmAppt>());
    EXPECT_EQ(modGlobal::dLastStoreVisit, kToday);  // sending changes no date
}

TEST_F(AppointmentWindow, RemoteAssistanceAnswersYes) {
    fill();
    host.click(appt().cmdSend);
    ASSERT_EQ(os.mail.sent.size(), 1u);
    EXPECT_NE(os.mail.sent[0].bytes.find("remote in first for initial status?: Yes\r\n"), std::string::npos);
}

TEST_F(AppointmentWindow, AFailedSendSaysSoAndKeepsTheRequest) {
    // Both failures must keep Send disabled under the box and enable it again afterwards. A
    // rejected sender gets its own message; other failures get mEmail::NotSentMessage's text.
    // Boxes are cleared on each turn so each outcome is checked alone, and the typed message must
    // survive.
    for (MailOutcome o : {MailOutcome::CouldNotConnect, MailOutcome::SenderRejected}) {
        host.msgBoxes.clear();
        os.mail.outcome = o;
        fill();
        std::vector<bool> enabledUnderTheBox;
        host.onMsgBox = [&] { enabledUnderTheBox.push_back(appt().cmdSend.enabled()); };
        host.click(appt().cmdSend);
        EXPECT_EQ(enabledUnderTheBox, std::vector<bool>{false}) << "Send comes back after the box";
        const std::string expected = o == MailOutcome::SenderRejected ? "Please enter a valid email address."
                                                                      : mEmail::NotSentMessage(o);
        EXPECT_EQ(messages(), (std::vector<std::string>{expected}));
        EXPECT_TRUE(appt().loaded());
        EXPECT_TRUE(appt().cmdSend.enabled());
        EXPECT_EQ(appt().txtMsg.text(), "Fan is loud.");
    }
}

// The Exit handler is called again first, yet Set Reminder must still show the dashboard in the
// Normal state. Option 2 on kToday gives 7/26/2017 and 7 days, as in the Reminders table. writes
// is reset so that exactly one settings write is counted.
TEST_F(AppointmentWindow, SetReminderStoresItAndShowsTheDashboard) {
    dash().cmdExit_Click();
    pick(appt().optRemindMe[2]);  // Next Week
    os.files.writes = 0;
    host.click(appt().cmdRemind);
    EXPECT_EQ(modGlobal::dRemindMeDate, kToday + 7);
    EXPECT_EQ(modGlobal::iRemindMeIn, 7);
    EXPECT_EQ(os.files.writes, 1);
    const std::string& file = os.files.files[settingsPath()];
    EXPECT_NE(file.find("Remind Me Date = 7/26/2017\r\nRemind Me In = 7\r\n"), std::string::npos) << file;
    EXPECT_EQ(messages(), (std::vector<std::string>{"A reminder has been set, thank you."}));
    EXPECT_TRUE(dash().visible());
    EXPECT_EQ(dash().windowState(), ui::WindowState::Normal);
    EXPECT_FALSE(ui::app().isLoaded<visits::frmAppt>());
}

TEST_F(AppointmentWindow, SetReminderWithSetupApptNowStoresNothing) {
    os.files.writes = 0;
    // cmdRemind is disabled while option 0 is picked, so the handler is called directly inside
    // dispatch. It must still refuse and write nothing.
    application->dispatch([this] { appt().cmdRemind_Click(); });
    EXPECT_EQ(messages(), (std::vector<std::string>{"Please fill out form on right side and click Send."}));
    EXPECT_EQ(os.files.writes, 0);
    EXPECT_TRUE(appt().loaded());
}

TEST_F(AppointmentWindow, AReminderThatCannotBeSavedIsNotCalledSet) {
    // readOnlyFolder makes every write fail. The only box must start with the not-saved text, and
    // iRemindMeIn still takes option 1's value of 1 although nothing was stored.
    os.files.readOnlyFolder = true;
    pick(appt().optRemindMe[1]);
    host.click(appt().cmdRemind);
    ASSERT_EQ(host.msgBoxes.size(), 1u);
    EXPECT_EQ(host.msgBoxes[0].text.rfind("The settings could not be saved", 0), 0u) << host.msgBoxes[0].text;
    EXPECT_TRUE(appt().loaded());
    EXPECT_EQ(modGlobal::iRemindMeIn, 1);  // in force for this run
}

TEST_F(AppointmentWindow, TheWebAddressOpensTheHomePage) {
    // The label click goes to the shell launcher with the store's home page as the file to open.
    host.click(appt().lblWWW);
    ASSERT_EQ(os.launcher.requests.size(), 1u);
    EXPECT_EQ(os.launcher.requests[0].file, store::kHomePageUrl);
}

}  // namespace
