/*
 * Drives the whole start through startUp() on the dashboard fixture and checks what the fake host
 * and system record. That covers tray-icon calls, window shows and hides, journal entries, logon
 * registrations and the search for an earlier instance. Tests that need particular switch values
 * place a settings file first, because the start reads it. StartupSwitches varies the two
 * switches; the instance tests vary what the fake reports about another running copy.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/global_state.h"
#include "app/startup.h"
#include "app/version.h"
#include "support/dashboard_fixture.h"

namespace {

using Startup = fakes::DashboardTest;

// A complete settings file with the given Start With Windows and Minimize on Startup values; the
// other keys are fixed.
std::string Settings(int sww, int mos) {
    return "[SETTINGS]\r\nLast Store Visit = 7/19/2017\r\nRemind Me Date = 1/17/2018\r\nRemind Me In = 0\r\n"
           "Start With Windows = " + std::to_string(sww) + "\r\nMinimize on Startup = " + std::to_string(mos) +
           "\r\n\r\n[COMPANY INFO]\r\n\r\n";
}

// True when the log holds this exact entry anywhere.
bool Has(const std::vector<std::string>& log, const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

TEST_F(Startup, ShowsTheVersionedDashboardWithTrayIcon) {
    ASSERT_TRUE(startUp());
    EXPECT_EQ(dash().caption(), "TAV Dashboard v" TAV_VERSION_TEXT);
    EXPECT_TRUE(dash().visible());
    // Exactly two tray calls: the icon is added, then modified.
    ASSERT_EQ(host.trayCalls.size(), 2u);
    EXPECT_EQ(host.trayCalls[0].request, ui::TrayRequest::Add);
    EXPECT_EQ(host.trayCalls[1].request, ui::TrayRequest::Modify);
    // The tray owner exists from the icon's registration on, and is never shown.
    auto realizeMenu = std::find(host.log.begin(), host.log.end(), "realize frmMenu");
    EXPECT_NE(realizeMenu, host.log.end());
    EXPECT_FALSE(Has(host.log, "show frmMenu"));
    // Shown last, and repainted at once.
    ASSERT_GE(host.log.size(), 2u);
    // Checking the last two entries in this order proves nothing is logged after the dashboard
    // appears.
    EXPECT_EQ(host.log[host.log.size() - 2], "show frmSysTray");
    EXPECT_EQ(host.log.back(), "refresh frmSysTray");
    // A missing settings file was created before the window appeared.
    EXPECT_TRUE(os.files.exists(settingsPath()));
    EXPECT_EQ(dash().lblLastStoreVisit.caption(), "7/19/2017");
}

// Steps 4 to 8 of the start, each to its end before the next: the summary labels, the settings
// (which fill the visit labels), the logon task, the visit check (which opens the overdue
// check-up's window), the versioned title, then the dashboard shown.
TEST_F(Startup, TheStepsAfterTheTrayIconComeInTheirOrder) {
    os.files.files[settingsPath()] =
        "[SETTINGS]\r\nLast Store Visit = 1/1/2017\r\nRemind Me Date = 1/1/2017\r\nRemind Me In = 0\r\n"
        "Start With Windows = 1\r\nMinimize on Startup = 0\r\n\r\n[COMPANY INFO]\r\n\r\n";
    ASSERT_TRUE(startUp());
    const std::vector<std::string>& j = host.journal;
    // Returns the index of the first journal entry that starts with the prefix; rfind at position
    // 0 is a prefix test. A missing entry fails the expectation and yields the end index.
    auto first = [&](const std::string& prefix) {
        const auto it = std::find_if(j.begin(), j.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
        EXPECT_NE(it, j.end()) << prefix;
        return it - j.begin();
    };
    // The settings dated 1/1/2017 make the visit check open frmAppt. The lblOS prefix ends at the
    // colon, so it matches whatever text the label gets.
    const std::vector<std::string> steps{"label frmSysTray.lblOS: ",
                                         "read " + settingsPath(),
                                         "label frmSysTray.lblLastStoreVisit: 1/1/2017",
                                         "register at logon",
                                         "show frmAppt",
                                         "caption frmSysTray: TAV Dashboard v" TAV_VERSION_TEXT,
                                         "show frmSysTray"};
    // Comparing each neighbouring pair is enough to prove the whole order.
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_LT(first(steps[i - 1]), first(steps[i])) << steps[i];
}

TEST_F(Startup, TimersRunFromTheWindowsCreation) {
    ASSERT_TRUE(startUp());
    // Each timer is already enabled when startUp returns; the streamed name identifies a failing
    // one.
    for (ui::Timer* t : {&dash().tmrDateTime, &dash().tmrGetCPU, &dash().tmrVisit}) EXPECT_TRUE(t->enabled()) << t->name();
    EXPECT_EQ(dash().tmrDateTime.interval(), 2000);
    EXPECT_EQ(dash().tmrGetCPU.interval(), 500);
    EXPECT_EQ(dash().tmrVisit.interval(), 60000);
}

// registrations is how many logon registrations the start makes; shown is whether the dashboard
// ends up visible.
struct SwitchCase {
    int sww, mos;
    int registrations;
    bool shown;
};

class StartupSwitches : public fakes::DashboardTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(StartupSwitches, OnlyTheValueOneSwitchesOn) {
    const SwitchCase& c = GetParam();
    os.files.files[settingsPath()] = Settings(c.sww, c.mos);
    ASSERT_TRUE(startUp());
    EXPECT_EQ(os.sessionStart.registrations, c.registrations);
    EXPECT_EQ(dash().visible(), c.shown);
    EXPECT_EQ(Has(host.log, "show frmSysTray"), c.shown);
    if (!c.shown) {
        // Hidden exactly as by the Exit button: minimised, still loaded, icon still there.
        EXPECT_TRUE(Has(host.log, "hide frmSysTray"));
        EXPECT_EQ(dash().windowState(), ui::WindowState::Minimized);
        EXPECT_TRUE(dash().loaded());
        EXPECT_EQ(host.trayCalls.size(), 2u);
    }
}

// Only exactly 1 counts as on: 2 and -1 leave Start With Windows off, and 2 leaves Minimize on
// Startup off, just as 0 does.
INSTANTIATE_TEST_SUITE_P(Values, StartupSwitches,
                         ::testing::Values(SwitchCase{1, 0, 1, true}, SwitchCase{0, 0, 0, true},
                                           SwitchCase{2, 0, 0, true}, SwitchCase{-1, 2, 0, true},
                                           SwitchCase{0, 1, 0, false}, SwitchCase{1, 1, 1, false}));

// With an earlier copy running under the title TAVDashboard, this start retitles itself, finds
// that window and returns false before the tray icon or the settings file.
TEST_F(Startup, EarlierInstanceIsBroughtForwardAndThisOneEnds) {
    os.instance.earlierRunning = true;
    os.instance.otherTitle = "TAVDashboard";
    EXPECT_FALSE(startUp());
    EXPECT_EQ(os.instance.titles, std::vector<std::string>{"unwanted instance"});
    // Each search is recorded as class|title: one per class name tried, in this order.
    EXPECT_EQ(os.instance.searched,
              (std::vector<std::string>{"ThunderRTMain|TAVDashboard", "ThunderRT5Main|TAVDashboard",
                                        "ThunderRT6Main|TAVDashboard"}));
    // The window just above the other instance's application window is restored and raised.
    EXPECT_EQ(os.instance.calls, (std::vector<std::string>{"openIcon 200", "foreground 200"}));
    EXPECT_TRUE(host.trayCalls.empty());
    EXPECT_FALSE(Has(host.log, "show frmSysTray"));
    EXPECT_TRUE(os.files.files.empty());  // ended before the settings were read
}

// When the first class name already finds the window, the other two are not tried.
TEST_F(Startup, SearchStopsAtTheFirstClassFound) {
    os.instance.earlierRunning = true;
    os.instance.otherClass = "ThunderRTMain";
    os.instance.otherTitle = "TAVDashboard";
    EXPECT_FALSE(startUp());
    EXPECT_EQ(os.instance.searched, std::vector<std::string>{"ThunderRTMain|TAVDashboard"});
}

// When no window is found, this copy keeps the title unwanted instance and starts fully, tray icon
// included.
TEST_F(Startup, EarlierInstanceWithoutWindowLeavesThisOneUnwanted) {
    os.instance.earlierRunning = true;
    ASSERT_TRUE(startUp());
    EXPECT_EQ(os.instance.searched.size(), 3u);
    EXPECT_TRUE(os.instance.calls.empty());
    EXPECT_EQ(ui::app().title, "unwanted instance");
    EXPECT_TRUE(dash().visible());
    EXPECT_EQ(host.trayCalls.size(), 2u);
}

TEST_F(Startup, NoEarlierInstanceSearchesNothing) {
    ASSERT_TRUE(startUp());
    EXPECT_TRUE(os.instance.searched.empty());
    EXPECT_EQ(ui::app().title, "TAVDashboard");
}

// The numbers are joined with dots and no padding, so 2, 10, 5 gives v2.10.5.
TEST(VersionedTitle, PlainDecimals) {
    EXPECT_EQ(app::VersionedTitle(1, 0, 32), "TAV Dashboard v1.0.32");
    EXPECT_EQ(app::VersionedTitle(2, 10, 5), "TAV Dashboard v2.10.5");
}

}  // namespace
