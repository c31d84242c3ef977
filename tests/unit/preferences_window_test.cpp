/*
 * Drives the preferences window on top of the dashboard fixture. Each test starts the dashboard
 * with a known settings file, then opens the window through the dashboard picture's double-click.
 * Results are read from the fake's stored settings text and its write counter, from the message
 * boxes and destroy log the fake host records, and from the values in modGlobal.
 */
#include <gtest/gtest.h>

#include "app/global_state.h"
#include "support/dashboard_fixture.h"
#include "visits/frm_pref.h"

namespace {

using platform::Date;

class PreferencesWindow : public fakes::DashboardTest {
protected:
    void SetUp() override {
        // The file is written before startUp so that start-up reads these values. The text
        // expected after OK keeps this exact layout, sections and CRLF breaks included.
        os.files.files[settingsPath()] =
            "[SETTINGS]\r\nLast Store Visit = 3/1/2017\r\nRemind Me Date = 1/17/2018\r\nRemind Me In = 7\r\n"
            "Start With Windows = 1\r\nMinimize on Startup = 0\r\n\r\n[COMPANY INFO]\r\n\r\n";
        ASSERT_TRUE(startUp());
        open();
    }
    void open() {
        // Runs the handler only if the dashboard has set one, and inside dispatch like a real
        // event. Opening it again while the window is already open is tested below.
        application->dispatch([this] { if (dash().imgPref.DblClick) dash().imgPref.DblClick(); });
    }
    visits::frmPref& pref() { return ui::app().form<visits::frmPref>(); }
    // operator[] adds an empty entry when the path is missing, so a file that is not there reads
    // as an empty string.
    std::string file() { return os.files.files[settingsPath()]; }
};

TEST_F(PreferencesWindow, LoadFillsAndShowsIt) {
    EXPECT_TRUE(pref().visible());
    EXPECT_EQ(pref().chkStartWithWindows.value(), 1);
    EXPECT_EQ(pref().chkMinOnStartup.value(), 0);
    EXPECT_EQ(pref().txtRemindMeDays.text(), "7");
    EXPECT_EQ(pref().dtLastVisit.value(), Date::fromYmd(2017, 3, 1));
    // The next visit is 182 days after the last one, which both this pair of dates and the pair in
    // the OK test give.
    EXPECT_EQ(pref().dtNextVisit.value(), Date::fromYmd(2017, 8, 30));
    EXPECT_EQ(pref().dtRemindMeIn.value(), Date::fromYmd(2018, 1, 17));
    // Return presses OK and Escape presses Cancel.
    EXPECT_TRUE(pref().cmdOK.isDefault);
    EXPECT_TRUE(pref().cmdCancel.isCancel);
}

TEST_F(PreferencesWindow, OkStoresTheValuesThenSaysSaved) {
    pref().dtLastVisit.userSet(Date::fromYmd(2017, 7, 1));
    EXPECT_EQ(pref().dtNextVisit.value(), Date::fromYmd(2017, 12, 30));
    pref().chkStartWithWindows.userSet(0);
    // The spaces around the number are dropped, so the file stores 12.
    pref().txtRemindMeDays.userSet(" 12 ");
    pref().dtNextVisit.userSet(Date::fromYmd(2030, 1, 1));  // shown only, never stored
    host.click(pref().cmdOK);
    EXPECT_EQ(file(),
              "[SETTINGS]\r\nLast Store Visit = 7/1/2017\r\nRemind Me Date = 1/17/2018\r\nRemind Me In = 12\r\n"
              "Start With Windows = 0\r\nMinimize on Startup = 0\r\n\r\n[COMPANY INFO]\r\n\r\n");
    ASSERT_EQ(host.msgBoxes.size(), 1u);
    EXPECT_EQ(host.msgBoxes[0].text, "Settings Saved.");
    EXPECT_FALSE(ui::app().isLoaded<visits::frmPref>());
    // The dashboard keeps the dates read at start-up.
    EXPECT_EQ(dash().lblLastStoreVisit.caption(), "3/1/2017");
}

TEST_F(PreferencesWindow, OkRewritesTheFileEvenUnchanged) {
    // Reset after start-up so that only the write made by OK is counted.
    os.files.writes = 0;
    host.click(pref().cmdOK);
    EXPECT_EQ(os.files.writes, 1);
}

TEST_F(PreferencesWindow, CancelUnloadsFirstThenSaysNotChanged) {
    pref().txtRemindMeDays.userSet("99");
    os.files.writes = 0;
    host.log.clear();
    host.click(pref().cmdCancel);
    EXPECT_EQ(os.files.writes, 0);
    EXPECT_EQ(modGlobal::iRemindMeIn, 7);
    ASSERT_EQ(host.msgBoxes.size(), 1u);
    EXPECT_EQ(host.msgBoxes[0].text, "Settings NOT Changed.");
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log.front(), "destroy frmPref");  // gone before the message
    EXPECT_FALSE(ui::app().isLoaded<visits::frmPref>());
}

TEST_F(PreferencesWindow, EscapeCancelsAndReturnSavesFromAnyField) {
    pref().txtRemindMeDays.userSet("99");
    host.focus(pref().txtRemindMeDays);
    host.pressKey(pref(), ui::Key::Escape);
    EXPECT_FALSE(ui::app().isLoaded<visits::frmPref>());
    EXPECT_EQ(modGlobal::iRemindMeIn, 7);
    open();
    pref().txtRemindMeDays.userSet("12");
    host.focus(pref().dtLastVisit);
    host.pressKey(pref(), ui::Key::Return);
    // Escape and Return reach the cancel and OK buttons from any focused field. The first message
    // box stays in the list because it is not cleared between the two presses.
    EXPECT_EQ(modGlobal::iRemindMeIn, 12);
    ASSERT_EQ(host.msgBoxes.size(), 2u);
    EXPECT_EQ(host.msgBoxes[0].text, "Settings NOT Changed.");
    EXPECT_EQ(host.msgBoxes[1].text, "Settings Saved.");
}

TEST_F(PreferencesWindow, TheCloseBoxDiscardsSilently) {
    pref().txtRemindMeDays.userSet("99");
    os.files.writes = 0;
    application->dispatch([this] { pref().hostCloseRequest(); });
    EXPECT_FALSE(ui::app().isLoaded<visits::frmPref>());
    EXPECT_TRUE(host.msgBoxes.empty());
    EXPECT_EQ(os.files.writes, 0);
    EXPECT_EQ(modGlobal::iRemindMeIn, 7);
}

TEST_F(PreferencesWindow, ADoubleClickWhileOpenDoesNothing) {
    pref().txtRemindMeDays.userSet("99");
    host.log.clear();
    // A second open while the window is loaded keeps the typed text and creates nothing, so the
    // log stays empty.
    open();
    EXPECT_EQ(pref().txtRemindMeDays.text(), "99");
    EXPECT_TRUE(host.log.empty());
}

TEST_F(PreferencesWindow, ADaysTextThatIsNoSixteenBitNumberIsNamedAndNothingChanges) {
    // Empty text, words, a decimal, one past each end of the 16-bit range, and a number followed
    // by other text are all refused.
    for (const char* bad : {"", "seven", "1.5", "32768", "-32769", "7 days"}) {
        host.msgBoxes.clear();
        os.files.writes = 0;
        pref().chkMinOnStartup.userSet(1);
        pref().txtRemindMeDays.userSet(bad);
        host.click(pref().cmdOK);
        ASSERT_EQ(host.msgBoxes.size(), 1u) << bad;
        EXPECT_NE(host.msgBoxes[0].text.find("Remind me in (days)"), std::string::npos);
        EXPECT_NE(host.msgBoxes[0].text.find("-32768 to 32767"), std::string::npos);
        EXPECT_EQ(os.files.writes, 0) << bad;
        // The check box is set to 1 each time, yet the global stays 0: nothing is applied when the
        // days text is refused.
        EXPECT_EQ(modGlobal::iMinimizeOnStartup, 0) << bad;
        EXPECT_TRUE(ui::app().isLoaded<visits::frmPref>());
    }
}

TEST_F(PreferencesWindow, AFailedSaveIsNotCalledSaved) {
    os.files.readOnlyFolder = true;
    pref().txtRemindMeDays.userSet("3");
    host.click(pref().cmdOK);
    ASSERT_EQ(host.msgBoxes.size(), 1u);
    EXPECT_EQ(host.msgBoxes[0].text.rfind("The settings could not be saved", 0), 0u);
    EXPECT_NE(host.msgBoxes[0].text.find(settingsPath()), std::string::npos);
    EXPECT_TRUE(ui::app().isLoaded<visits::frmPref>());
    // The new value is kept in memory for this run even though the file could not be written, and
    // the window stays open.
    EXPECT_EQ(modGlobal::iRemindMeIn, 3);  // in force for this run
}

TEST(CheckBoxValueOf, GreyedForTwoUncheckedForOthers) {
    // Settings 0, 1 and 2 are shown as they are; any other value is shown unchecked.
    const std::pair<int16_t, int16_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {32767, 0}};
    for (const auto& [setting, shown] : cases) EXPECT_EQ(visits::CheckBoxValueOf(setting), shown) << setting;
}

}  // namespace
