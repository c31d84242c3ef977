/*
 * Exercises the dashboard window and its tray icon after start-up through the fake host's log of
 * window actions and its record of tray calls. The fixture clears the log once start-up is done,
 * so logged() only sees what a test itself caused. Tests cover how the exit paths hide or end the
 * program, the tray record and menu, which tray callback codes show the window or pop up the menu,
 * turning a tray coordinate back into a code, dragging by the header, the clock's texts and the
 * visit counter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/frm_menu.h"
#include "app/global_state.h"
#include "app/startup.h"
#include "support/dashboard_fixture.h"

namespace {

class Dashboard : public fakes::DashboardTest {
protected:
    // Clearing here keeps start-up's own show and foreground entries from satisfying later checks.
    void SetUp() override { ASSERT_TRUE(startUp()); host.log.clear(); }
    bool logged(const std::string& entry) const {
        return std::find(host.log.begin(), host.log.end(), entry) != host.log.end();
    }
};

TEST_F(Dashboard, ExitButtonAndCloseBoxOnlyHide) {
    // The unary plus turns both captureless lambdas into plain function pointers, so they share
    // one type in the list. Each pass shows the window first so hiding can be seen.
    for (auto request : {+[](app::frmSysTray& d) { d.cmdExit_Click(); }, +[](app::frmSysTray& d) { d.hostCloseRequest(); }}) {
        dash().Show();
        request(dash());
        EXPECT_FALSE(dash().visible());
        EXPECT_TRUE(dash().loaded());
        EXPECT_EQ(dash().windowState(), ui::WindowState::Minimized);
        EXPECT_TRUE(dash().tmrGetCPU.enabled());
        EXPECT_EQ(host.trayCalls.size(), 2u);  // the icon stays
        EXPECT_FALSE(logged("destroy frmSysTray"));
    }
}

// The popup hook clicks the last item, Exit. The fake host throws ProcessEnded at the end, and the
// log must show the window hidden before end 0.
TEST_F(Dashboard, TrayExitDeletesTheIconThenEnds) {
    host.onPopup = [](ui::Menu& menu) { menu.items().back()->Click(); };
    EXPECT_THROW(host.trayCallback(app::WM_RBUTTONUP), fakes::ProcessEnded);
    ASSERT_EQ(host.trayCalls.size(), 3u);
    const fakes::TrayCall& del = host.trayCalls.back();
    EXPECT_EQ(del.request, ui::TrayRequest::Delete);
    // The delete call names the same icon as the first add: all 64 tip bytes and the owner must
    // match.
    EXPECT_EQ(std::memcmp(&del.record.szTip, &host.trayCalls[0].record.szTip, 64), 0);
    EXPECT_EQ(del.record.owner, host.trayCalls[0].record.owner);
    const auto hide = std::find(host.log.begin(), host.log.end(), "hide frmSysTray");
    const auto end = std::find(host.log.begin(), host.log.end(), "end 0");
    ASSERT_NE(end, host.log.end());
    EXPECT_LT(hide, end);
}

// The icon belongs to the hidden frmMenu form, not to the dashboard.
TEST_F(Dashboard, TrayRecord) {
    const ui::TrayIcon& nid = host.trayCalls[0].record;
    EXPECT_EQ(nid.cbSize, 88u);
    EXPECT_EQ(nid.owner, ui::app().find("frmMenu"));
    EXPECT_EQ(nid.uID, 1u);
    EXPECT_EQ(nid.uFlags, 7u);
    EXPECT_EQ(nid.uCallbackMessage, 0x200u);
    EXPECT_EQ(nid.icon, dash().icon);
    std::string tip(nid.szTip, sizeof nid.szTip);
    // The tip is the 13-character name, a NUL, then 50 spaces filling the 64-byte buffer.
    EXPECT_EQ(tip, std::string("TAV Dashboard") + '\0' + std::string(64 - 14, ' '));
}

TEST_F(Dashboard, TrayMenuItemsInOrder) {
    std::vector<std::string> captions;
    for (ui::Menu* item : dash().Menu.items()) captions.push_back(item->caption());
    EXPECT_EQ(captions, (std::vector<std::string>{"Show Dashboard", "-", "Contact TAV", "Connect to Tech", "Launch Tools",
                                                  "Schedule Appt", "-", "Exit"}));
}

struct TrayCodeCase {
    int code;
    bool shows;
    bool popsUp;
};

class TrayCallback : public Dashboard, public ::testing::WithParamInterface<TrayCodeCase> {};

// Hiding first makes showing observable. Foreground is logged whenever the window shows or the
// menu pops up, and never otherwise.
TEST_P(TrayCallback, ActsOnThreeCodesOnly) {
    const TrayCodeCase& c = GetParam();
    dash().cmdExit_Click();
    host.log.clear();
    host.trayCallback(c.code);
    EXPECT_EQ(dash().visible(), c.shows);
    EXPECT_EQ(logged("show frmSysTray"), c.shows);
    if (c.shows) {
        EXPECT_EQ(dash().windowState(), ui::WindowState::Normal);
    }
    EXPECT_EQ(logged("popup Menu by frmMenu"), c.popsUp);
    EXPECT_EQ(logged("foreground frmSysTray"), c.shows || c.popsUp);
}

// Only 0x202 and 0x203 show the window and only 0x205 pops up the menu; the other codes do
// nothing.
INSTANTIATE_TEST_SUITE_P(Codes, TrayCallback,
                         ::testing::Values(TrayCodeCase{0x202, true, false}, TrayCodeCase{0x203, true, false},
                                           TrayCodeCase{0x205, false, true}, TrayCodeCase{0x200, false, false},
                                           TrayCodeCase{0x201, false, false}, TrayCodeCase{0x204, false, false},
                                           TrayCodeCase{0x206, false, false}, TrayCodeCase{0x208, false, false}));

// The code is x divided by tpp, rounded to the nearest integer with ties to even. For example,
// 0x203 * 15 + 7 is 0x203 plus 7/15, which rounds down, and 514.5 gives 514 while 515.5 gives 516.
TEST(TrayMessageCode, CoordinateBackToCode) {
    struct Case {
        float x, tpp;
        int32_t code;
    };
    const Case cases[] = {
        {0x202 * 15.0f, 15, 0x202}, {0x205 * 12.0f, 12, 0x205},  // 120 dpi
        {0x203 * 15.0f + 7, 15, 0x203},                           // rounds to the nearest
        {514.5f * 15.0f, 15, 514},  {515.5f * 15.0f, 15, 516},    // ties to even
        {0x202, 1, 0x202},                                        // a scale of pixels
    };
    for (const Case& c : cases) EXPECT_EQ(app::TrayMessageCode(c.x, c.tpp), c.code) << c.x << " / " << c.tpp;
}

// A right-button release on the owner pops up the menu; a left-button release does nothing.
TEST_F(Dashboard, RightButtonUpOnTheHiddenOwnerPopsUpTheMenu) {
    ui::Form& owner = *ui::app().find("frmMenu");
    owner.Form_MouseUp(ui::kLeftButton, 0, 0, 0);
    EXPECT_FALSE(logged("popup Menu by frmMenu"));
    owner.Form_MouseUp(ui::kRightButton, 0, 0, 0);
    EXPECT_TRUE(logged("popup Menu by frmMenu"));
}

// Unlike the tray's show codes, the menu item restores and shows the window without logging
// foreground.
TEST_F(Dashboard, ShowDashboardRestoresWithoutForcingForeground) {
    dash().cmdExit_Click();
    host.log.clear();
    dash().mnuShowDash_Click();
    EXPECT_TRUE(dash().visible());
    EXPECT_EQ(dash().windowState(), ui::WindowState::Normal);
    EXPECT_FALSE(logged("foreground frmSysTray"));
}

struct DragCase {
    const char* name;
    ui::WindowState state;
    float width, height;  // the window before the drag
    int16_t downButton;
    float downX, downY, moveX, moveY;
    float left, top, endWidth, endHeight;  // expected afterwards
};

class HeaderDrag : public Dashboard, public ::testing::WithParamInterface<DragCase> {};

// The window starts at left 1000 and top 2000 and moves by the pointer's offset from where the
// button went down. With the left button, 450 - 300 gives left 1150 and 40 - 100 gives top 1940.
TEST_P(HeaderDrag, Moves) {
    const DragCase& c = GetParam();
    host.screenW = 16000;
    host.screenH = 12000;
    dash().hostGeometry(1000, 2000, c.width, c.height);
    dash().hostWindowState(c.state);
    dash().lblHeader_MouseDown(c.downButton, 0, c.downX, c.downY);
    dash().lblHeader_MouseMove(c.downButton, 0, c.moveX, c.moveY);
    EXPECT_FLOAT_EQ(dash().left(), c.left);
    EXPECT_FLOAT_EQ(dash().top(), c.top);
    EXPECT_FLOAT_EQ(dash().width(), c.endWidth);
    EXPECT_FLOAT_EQ(dash().height(), c.endHeight);
}

// A window the size of the 16000 by 12000 screen first shrinks to three quarters of it, 12000 by
// 9000, and then moves: 10 right gives left 1010, while top stays at 2000.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderDrag,
    ::testing::Values(
        DragCase{"LeftButtonMoves", ui::WindowState::Normal, 12240, 8900, 1, 300, 100, 450, 40, 1150, 1940, 12240, 8900},
        DragCase{"RightButtonDoesNot", ui::WindowState::Normal, 12240, 8900, 2, 300, 100, 450, 40, 1000, 2000, 12240, 8900},
        DragCase{"MaximisedDoesNot", ui::WindowState::Maximized, 12240, 8900, 1, 300, 100, 450, 40, 1000, 2000, 12240, 8900},
        DragCase{"ScreenWideShrinksFirst", ui::WindowState::Normal, 16000, 12000, 1, 300, 100, 310, 100, 1010, 2000, 12000,
                 9000}),
    [](const auto& info) { return std::string(info.param.name); });

// Releasing the right button still ends a left-button drag, so the later move leaves left at 1000.
TEST_F(Dashboard, ReleaseOfAnyButtonEndsTheDrag) {
    dash().hostGeometry(1000, 2000, 12240, 8900);
    dash().lblHeader_MouseDown(ui::kLeftButton, 0, 300, 100);
    dash().lblHeader_MouseUp(ui::kRightButton, 0, 300, 100);
    dash().lblHeader_MouseMove(ui::kLeftButton, 0, 900, 100);
    EXPECT_FLOAT_EQ(dash().left(), 1000);
    EXPECT_EQ(modGlobal::bDragging, modGlobal::kFalse);
}

// Hour 0 reads 12 AM and hour 12 reads 12 PM. Hours have no leading zero and minutes always have
// two digits.
TEST(ClockTimeText, TwelveHourClock) {
    const std::tuple<int, int, const char*> cases[] = {
        {0, 5, "12:05 AM"}, {9, 7, "9:07 AM"}, {11, 59, "11:59 AM"}, {12, 0, "12:00 PM"}, {13, 30, "1:30 PM"}, {23, 59, "11:59 PM"}};
    for (const auto& [h, m, text] : cases) EXPECT_EQ(app::ClockTimeText(h, m), text);
}

// The labels keep their design texts until tmrDateTime first ticks. The date then shows as
// month/day/year with no leading zeros.
TEST_F(Dashboard, ClockShowsTheDesignTextsUntilItsFirstTick) {
    EXPECT_EQ(dash().lblDate.caption(), "8/16/2016");
    EXPECT_EQ(dash().lblTime.caption(), "12:00 PM");
    os.clock.time = platform::LocalTime{platform::Date::fromYmd(2026, 12, 10), 0, 41, 12};
    host.tick(dash().tmrDateTime);
    EXPECT_EQ(dash().lblDate.caption(), "12/10/2026");
    EXPECT_EQ(dash().lblTime.caption(), "12:41 AM");
}

// The count keeps 239 ticks and wraps to 0 on the 240th.
TEST_F(Dashboard, VisitTimerCountsToTwoHundredForty) {
    host.tick(dash().tmrVisit, 239);
    EXPECT_EQ(dash().iMin, 239);
    host.tick(dash().tmrVisit);
    EXPECT_EQ(dash().iMin, 0);
}

}  // namespace
