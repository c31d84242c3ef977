/*
 * Exercises the tools window and the dashboard's action buttons through the fake host: hover
 * borders, starting the cleaner and scanner tools, the download link, and the remote-support and
 * contact actions. Both fixtures start the program first. ToolsWindow then opens frmTools, while
 * DashboardActions hides the dashboard. Each fixture clears the host log afterwards, so only the
 * test's own actions are checked. Mouse events go through application->dispatch instead of direct
 * handler calls.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/frm_tools.h"
#include "mail/frm_email.h"
#include "store_config.h"
#include "support/dashboard_fixture.h"

namespace {

class ToolsWindow : public fakes::DashboardTest {
protected:
    // Clearing the log after the window opens leaves only the test's own events in it.
    void SetUp() override {
        ASSERT_TRUE(startUp());
        dash().cmdLaunchTools_Click();
        host.log.clear();
    }
    app::frmTools& tools() { return ui::app().form<app::frmTools>(); }
    void move(ui::Control& c) {
        // A control without a MouseMove handler is skipped rather than called.
        application->dispatch([&c] { if (c.MouseMove) c.MouseMove(0, 0, 100, 100); });
    }
    // Calls the form's own MouseMove handler, which is the only move that clears the borders.
    void moveOverBackground() { application->dispatch([this] { tools().Form_MouseMove(0, 0, 10, 10); }); }
    void release(ui::Control& c, int16_t button) {
        application->dispatch([&c, button] { if (c.MouseUp) c.MouseUp(button, 0, 100, 100); });
    }
};

TEST_F(ToolsWindow, HoverBordersFollowTheMouse) {
    app::frmTools& w = tools();
    move(w.imgCcleaner);
    // borderStyle 1 marks a hovered image, 0 an image with no border.
    EXPECT_EQ(w.imgCcleaner.borderStyle(), 1);
    EXPECT_EQ(w.imgMbam.borderStyle(), 0);
    move(w.imgMbam);
    EXPECT_EQ(w.imgCcleaner.borderStyle(), 1);  // only the background clears them
    EXPECT_EQ(w.imgMbam.borderStyle(), 1);
    // Over a label the borders stay: the mouse over a control never reaches the form beneath,
    // which each host's tests check (APaintedControlKeepsTheMouseFromTheFormBeneath,
    // AControlKeepsTheMouseFromTheFormBeneath).
    moveOverBackground();
    EXPECT_EQ(w.imgCcleaner.borderStyle(), 0);
    EXPECT_EQ(w.imgMbam.borderStyle(), 0);
}

TEST_F(ToolsWindow, EveryReleaseOfAnyButtonStartsTheToolOnce) {
    // Empty files at both paths are enough for the tools to count as present.
    os.files.files[store::kCleanerPath] = "";
    os.files.files[store::kScannerPath] = "";
    release(tools().imgCcleaner, ui::kLeftButton);
    release(tools().imgCcleaner, ui::kRightButton);
    release(tools().imgMbam, ui::kMiddleButton);
    // Three releases give three starts: the right and middle buttons count as well as the left,
    // and a repeated release starts the tool again.
    ASSERT_EQ(os.processes.programs.size(), 3u);
    EXPECT_EQ(os.processes.programs[0].commandLine, store::kCleanerPath);
    EXPECT_EQ(os.processes.programs[1].commandLine, store::kCleanerPath);
    EXPECT_EQ(os.processes.programs[2].commandLine, store::kScannerPath);
    EXPECT_EQ(os.processes.programs[0].mode, platform::WindowMode::Normal);
    EXPECT_TRUE(tools().loaded());
    EXPECT_TRUE(host.msgBoxes.empty());
}

TEST_F(ToolsWindow, AMissingToolIsNamedWithWhereItWasLookedFor) {
    // Nothing is placed at the scanner's path, so the tool counts as missing.
    release(tools().imgMbam, ui::kLeftButton);
    ASSERT_EQ(host.msgBoxes.size(), 1u);
    const std::string& text = host.msgBoxes[0].text;
    EXPECT_NE(text.find(store::kScannerCaption), std::string::npos) << text;
    EXPECT_NE(text.find(store::kScannerPath), std::string::npos) << text;
    EXPECT_EQ(host.msgBoxes[0].title, "TAVDashboard");
    EXPECT_TRUE(tools().loaded());
    // The box leaves the tools window loaded and the dashboard's CPU timer running.
    EXPECT_TRUE(dash().tmrGetCPU.enabled());
}

TEST_F(ToolsWindow, TheLinkOpensTheBlueScreenViewPage) {
    // A click on the link label makes exactly one launcher request, for the page's address.
    host.click(tools().lblDLBlueScreenView);
    ASSERT_EQ(os.launcher.requests.size(), 1u);
    EXPECT_EQ(os.launcher.requests[0].file, store::kBlueScreenViewUrl);
}

// The dashboard's action buttons, as the tray menu calls them while the dashboard is hidden.
class DashboardActions : public fakes::DashboardTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(startUp());
        // Hiding the dashboard first reproduces how things stand when the tray menu is used.
        dash().cmdExit_Click();
        host.log.clear();
    }
    // Returns the position of the first matching entry, or log.size() when the entry is absent.
    size_t at(const std::string& entry) const {
        return static_cast<size_t>(std::find(host.log.begin(), host.log.end(), entry) - host.log.begin());
    }
    std::string remoteSupport() const {
        return os.files.folder + "\\PROGRAMS\\" + store::kRemoteSupportName;
    }
};

TEST_F(DashboardActions, TrayItemsShowTheDashboardThenTheirWindow) {
    struct Case {
        ui::Menu app::frmSysTray::*item;
        const char* window;
    };
    // Each case hides the dashboard again before it clicks its menu item.
    for (const Case& c : {Case{&app::frmSysTray::mnuLaunchTools, "frmTools"}, Case{&app::frmSysTray::mnuContact, "frmEmail"}}) {
        dash().cmdExit_Click();
        host.log.clear();
        host.click(dash().*c.item);
        EXPECT_TRUE(dash().visible()) << c.window;
        EXPECT_EQ(dash().windowState(), ui::WindowState::Normal);
        // at() returns the log size for a missing entry, so this comparison alone would pass if
        // the window never showed; the next check rules that out.
        EXPECT_LT(at("show frmSysTray"), at(std::string("show ") + c.window)) << c.window;
        ASSERT_NE(at(std::string("show ") + c.window), host.log.size()) << c.window;
    }
    // An open window is only brought forward: it is not loaded again.
    mEmail::frmEmail& open = ui::app().form<mEmail::frmEmail>();
    // Text typed into the open contact window must survive a second request for that window.
    open.txtName.userSet("typed");
    dash().cmdContactUs_Click();
    EXPECT_EQ(&ui::app().form<mEmail::frmEmail>(), &open);
    EXPECT_EQ(open.txtName.text(), "typed");
}

TEST_F(DashboardActions, ConnectToTechAnsweredYesStartsTheRemoteSupportProgram) {
    host.msgBoxAnswers = {ui::MsgBoxResult::Yes};
    host.click(dash().mnuConnect);
    EXPECT_TRUE(dash().visible());
    ASSERT_EQ(host.msgBoxes.size(), 1u);
    // Only a Yes answer to this question starts the program.
    EXPECT_EQ(host.msgBoxes[0].text, "You must contact us before requesting remote assistance.  Have you already done so?");
    EXPECT_EQ(host.msgBoxes[0].buttons, ui::MsgBoxButtons::YesNo);
    EXPECT_EQ(host.msgBoxes[0].icon, ui::MsgBoxIcon::None);
    ASSERT_EQ(os.launcher.requests.size(), 1u);
    const platform::ShellRequest& r = os.launcher.requests[0];
    EXPECT_EQ(r.file, remoteSupport());  // one file name, spaces and all
    EXPECT_EQ(r.verb, "open");
    EXPECT_EQ(r.showMode, 1);
    EXPECT_EQ(r.owner, 0u);
    // Answering Yes does not open the contact window.
    EXPECT_FALSE(ui::app().isLoaded<mEmail::frmEmail>());
}

TEST_F(DashboardActions, InstalledProgramStartsTheRemoteSupportProgramFromTheSupportFolder) {
    os.files.installed = true;
    // For an installed program the path starts from the support folder rather than the program
    // folder.
    os.files.support = "C:\\Users\\client\\data";
    host.msgBoxAnswers = {ui::MsgBoxResult::Yes};
    dash().cmdConnectTech_Click();
    ASSERT_EQ(os.launcher.requests.size(), 1u);
    EXPECT_EQ(os.launcher.requests[0].file, os.files.support + "\\PROGRAMS\\" + store::kRemoteSupportName);
}

TEST_F(DashboardActions, ConnectToTechAnsweredNoOpensTheContactWindow) {
    host.msgBoxAnswers = {ui::MsgBoxResult::No};
    dash().cmdConnectTech_Click();
    EXPECT_TRUE(os.launcher.requests.empty());
    EXPECT_TRUE(ui::app().isLoaded<mEmail::frmEmail>());
    EXPECT_TRUE(ui::app().form<mEmail::frmEmail>().visible());
    EXPECT_TRUE(dash().visible());
}

TEST_F(DashboardActions, AMissingRemoteSupportProgramIsReported) {
    // Only the launcher result changes between runs; each run shows the question and then a
    // report. The report always names the program's path and the store's phone number. It contains
    // the word missing for 2 and 3 but not for 11.
    for (int32_t result : {2, 3, 11}) {
        host.msgBoxes.clear();
        host.msgBoxAnswers = {ui::MsgBoxResult::Yes};
        os.launcher.result = result;
        dash().cmdConnectTech_Click();
        ASSERT_EQ(host.msgBoxes.size(), 2u) << result;
        const std::string& text = host.msgBoxes[1].text;
        EXPECT_NE(text.find(remoteSupport()), std::string::npos) << text;
        EXPECT_NE(text.find(store::kPhone), std::string::npos) << text;
        EXPECT_EQ(text.find("missing") != std::string::npos, result != 11) << text;
    }
}

}  // namespace
