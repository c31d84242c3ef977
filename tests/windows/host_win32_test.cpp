// The Win32 host on the real Win32 API (run under Wine or on Windows): pictures from the
// resources, the chart's plotted runs, and forms realised as windows with their events.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <objidl.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <gdiplus.h>

#include "platform/win32/instance_windows_win32.h"
#include "ui/application.h"
#include "ui/timer_menu.h"
#include "ui/win32/win32_chart.h"
#include "ui/win32/win32_form_window.h"
#include "ui/win32/win32_host.h"
#include "ui/win32/win32_pictures.h"

namespace {

// A form whose buttons are declared B, A, C but given tab indexes A=0, B=1, C=2, so the tab-order
// test follows tabIndex rather than declaration order. It holds a check box and a progress bar
// placed inside a frame, a label and an image that log mouse events, and a label with no handlers
// at all. Form_Unload always cancels, so a close request leaves the window in place.
class frmProbe : public ui::Form {
public:
    static constexpr const char* kName = "frmProbe";
    frmProbe() : ui::Form(kName) {
        clientWidth = 6000;
        clientHeight = 4500;
        cmdB.tabIndex = 1;
        cmdA.tabIndex = 0;
        cmdC.tabIndex = 2;
        cmdA.Click = [this] { clicks.push_back("cmdA"); };
        cmdB.Click = [this] { clicks.push_back("cmdB"); };
        cmdC.Click = [this] { clicks.push_back("cmdC"); };
        chk.Click = [this] { clicks.push_back("chk " + std::to_string(chk.value())); };
        // Records the button and the coordinates of each MouseDown on lbl, which the twips test
        // checks.
        lbl.MouseDown = [this](int16_t b, int16_t, float x, float y) { mouse.push_back({b, x, y}); };
    }
    ui::Button cmdB{*this, "cmdB", {300, 1200, 1500, 450}, "B"};
    ui::Button cmdA{*this, "cmdA", {300, 300, 1500, 450}, "A"};
    ui::Button cmdC{*this, "cmdC", {300, 2100, 1500, 450}, "C"};
    ui::Frame fra{*this, "fra", {2400, 600, 3000, 2400}, "Frame"};
    // Its rectangle is relative to fra; ControlsSitAtTheirDesignPlaceInsideTheirFrames expects it
    // at 2400+150, 600+450 in the form.
    ui::CheckBox chk{*this, "chk", {150, 450, 1800, 300}, "Check", &fra};
    ui::ProgressBar pb{*this, "pb", {150, 1200, 2400, 300}, &fra};
    ui::Label lbl{*this, "lbl", {300, 3300, 1500, 300}, "Label"};
    ui::Image img{*this, "img", {2400, 3300, 600, 600}, "tav.png"};
    // Has no handlers; the mouse-move test points at it to show that a painted control withholds
    // the move from the form even when nothing handles it there.
    ui::Label plain{*this, "plain", {3300, 3300, 1500, 300}, "No handlers"};
    std::vector<std::string> imgEvents;
    // The handlers are attached only when this is called, which the double-click test does before
    // Load.
    void logImage() {
        img.MouseDown = [this](int16_t, int16_t, float, float) { imgEvents.push_back("MouseDown"); };
        img.MouseUp = [this](int16_t, int16_t, float, float) { imgEvents.push_back("MouseUp"); };
        img.Click = [this] { imgEvents.push_back("Click"); };
        img.DblClick = [this] { imgEvents.push_back("DblClick"); };
    }

    struct Mouse {
        int16_t button;
        float x, y;
    };
    std::vector<std::string> clicks;
    std::vector<Mouse> mouse;
    std::vector<float> moves;
    int unloadRequests = 0;
    void Form_MouseMove(int16_t, int16_t, float x, float) override { moves.push_back(x); }
    void Form_Unload(int16_t& cancel) override {
        ++unloadRequests;
        // Setting cancel to 1 refuses the unload, so the window survives WM_CLOSE.
        cancel = 1;
    }
};

class frmTimer : public ui::Form {
public:
    static constexpr const char* kName = "frmTimer";
    // The two-argument timer is enabled from the start, so it ticks as soon as the form loads,
    // every 10 ms.
    frmTimer() : ui::Form(kName) { tmr.Tick = [this] { ++ticks; }; }
    ui::Timer tmr{*this, "tmr", 10};
    int ticks = 0;
};

class Win32HostTest : public ::testing::Test {
protected:
    Win32HostTest() { ui::setApp(&application); }
    ui::win32::Win32Host host{GetModuleHandleW(nullptr)};
    ui::Application application{host};

    // Finds the form's first direct child whose window text equals the control's caption. It
    // returns nullptr for a control without a caption, or whose window text no longer matches, so
    // two controls with one caption would be confused.
    HWND childOf(const ui::Control& c) {
        HWND form = ui::win32::Win32Host::windowOf(c.form());
        for (HWND h = GetWindow(form, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
            char text[64] = {};
            GetWindowTextA(h, text, sizeof text);
            const auto* captioned = dynamic_cast<const ui::CaptionedControl*>(&c);
            if (captioned && captioned->caption() == text) return h;
        }
        return nullptr;
    }
    // Twips as pixels of a window at the system DPI, which every window has here (one monitor).
    int px(float twips) const { return static_cast<int>(std::lround(twips / host.twipsPerPixelX())); }
    RECT clientRectOf(HWND child) {
        RECT r;
        GetWindowRect(child, &r);
        // Passing 2 treats the RECT as two POINTs, turning screen coordinates into the parent's
        // client coordinates.
        MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
};

TEST(Win32Pictures, EveryPictureOfTheFormsLoadsFromTheResources) {
    // Keeps GDI+ running while the pictures are decoded.
    ui::win32::GdiplusSession gdiplus;
    struct Case {
        const char* name;
        UINT width, height;
    };
    const Case cases[] = {{"logo.png", 310, 38},        {"preferences.png", 24, 24}, {"background.png", 800, 551},
                          {"tav.png", 64, 64},          {"contact.png", 800, 400},   {"appointment.png", 1009, 415},
                          {"tools.png", 400, 220},      {"cleaner.png", 64, 64},     {"scanner.png", 64, 64}};
    for (const Case& c : cases) {
        Gdiplus::Bitmap* b = ui::win32::LoadPicture(c.name);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->GetWidth(), c.width) << c.name;
        EXPECT_EQ(b->GetHeight(), c.height) << c.name;
    }
    // An unknown name yields nullptr rather than an empty picture.
    EXPECT_EQ(ui::win32::LoadPicture("missing.png"), nullptr);
    for (int size : {16, 32}) EXPECT_NE(ui::win32::LoadIconPicture("tav.png", size), nullptr) << size;
}

class frmChartProbe : public ui::Form {
public:
    static constexpr const char* kName = "frmChartProbe";
    frmChartProbe() : ui::Form(kName) {
        clientWidth = 12300;
        clientHeight = 2400;
    }
    // Sixty points in a chart filling most of a 12300 by 2400 twip window.
    ui::Chart chart{*this, "chart", {60, 60, 11895, 1935}, 60};
};

// The chart's pixels as WM_PRINTCLIENT paints them, top row first.
std::vector<uint32_t> ChartPixels(HWND chart, int& width, int& height) {
    RECT client;
    GetClientRect(chart, &client);
    width = client.right;
    height = client.bottom;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 of the vector is the chart's top row.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    // WM_PRINTCLIENT draws the client area into the memory DC regardless of what is on screen, so
    // the pixels are exactly what the chart's painting produces.
    SendMessageW(chart, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
    // GDI may batch drawing, so it is flushed before the DIB's bits are read.
    GdiFlush();
    // Copied before the DIB is deleted, since bits points into it.
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + width * height);
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The axis labels show beside the grid's lines: five blocks of text in the strip left of the
// plot (a font the drawing cannot find drew none under Wine).
TEST_F(Win32HostTest, AChartShowsItsAxisLabels) {
    frmChartProbe& f = application.form<frmChartProbe>();
    f.Show();
    HWND chart = FindWindowExW(ui::win32::Win32Host::windowOf(f), nullptr, L"TAVChart", nullptr);
    ASSERT_NE(chart, nullptr);
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = ChartPixels(chart, width, height);
    // The top-left pixel is taken as the background; any other colour in the leftmost 16 columns
    // counts as text.
    const uint32_t background = pixels[0];
    int blocks = 0;
    bool inBlock = false;
    for (int y = 0; y < height; ++y) {
        bool ink = false;
        for (int x = 0; x < 16; ++x) ink = ink || pixels[static_cast<size_t>(y * width + x)] != background;
        // A block begins on each inked row that follows a clean one, so each label's rows count
        // once.
        if (ink && !inBlock) ++blocks;
        inBlock = ink;
    }
    // One label per grid line, which gives one more label than there are rows between the lines.
    EXPECT_EQ(blocks, ui::chart::kRows + 1);
}

// A change of the points asks for a repaint of every pixel it changes, and on an idle machine
// of a low band only, not the whole chart.
TEST_F(Win32HostTest, AChartRepaintsThePixelsItsNewPointsChange) {
    frmChartProbe& f = application.form<frmChartProbe>();
    f.Show();
    HWND chart = FindWindowExW(ui::win32::Win32Host::windowOf(f), nullptr, L"TAVChart", nullptr);
    ASSERT_NE(chart, nullptr);
    using Points = std::function<std::optional<double>(int)>;
    auto set = [&f](const Points& value) {
        // Writes every row from 1 to pointCount, selecting each with setRow before setData.
        for (int row = 1; row <= f.chart.pointCount(); ++row) {
            f.chart.setRow(row);
            f.chart.setData(value(row));
        }
    };
    // idle stays between 0 and 2, and idleLater moves it along by one row; busy alternates 90 and
    // 10; gap leaves rows 21 to 29 empty; lone has only row 40.
    const Points idle = [](int row) { return std::optional<double>(row % 3); };
    const Points idleLater = [](int row) { return std::optional<double>((row + 1) % 3); };
    const Points busy = [](int row) { return std::optional<double>(row % 2 ? 90.0 : 10.0); };
    const Points gap = [](int row) { return row > 20 && row < 30 ? std::nullopt : std::optional<double>(50); };
    const Points lone = [](int row) { return row == 40 ? std::optional<double>(75) : std::nullopt; };
    struct Case {
        const char* name;
        Points before, after;
        bool lowBand;  // only a band along the bottom is repainted
    };
    const Case cases[] = {
        {"idle, a second later", idle, idleLater, true},
        {"idle to busy", idle, busy, false},
        {"busy to idle", busy, idle, false},
        {"a gap opens", busy, gap, false},
        {"a lone point", gap, lone, false},
        {"a lone point to a line", lone, idle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(c.before);
        // RDW_UPDATENOW paints at once and empties the update region, so after the change that
        // region holds only what the change invalidated.
        RedrawWindow(chart, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // on screen, as a user sees it
        int w = 0, h = 0;
        const std::vector<uint32_t> before = ChartPixels(chart, w, h);
        set(c.after);
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        // FALSE leaves the region pending without erasing it; ChartPixels still paints the new
        // points into its own bitmap.
        GetUpdateRgn(chart, update, FALSE);
        RECT box{};
        GetRgnBox(update, &box);
        const std::vector<uint32_t> after = ChartPixels(chart, w, h);
        int changed = 0, outside = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (before[y * w + x] == after[y * w + x]) continue;
                ++changed;
                // A changed pixel outside the invalidated region would stay stale on screen.
                if (!PtInRegion(update, x, y)) ++outside;
            }
        }
        DeleteObject(update);
        EXPECT_GT(changed, 0);
        EXPECT_EQ(outside, 0) << "of " << changed << " changed pixels";
        if (c.lowBand) {
            // Values between 0 and 2 sit at the bottom of the plot, so their repaint box must stay
            // under a third of the height.
            EXPECT_LT(box.bottom - box.top, h / 3) << "repainted rows " << box.top << " to " << box.bottom;
        }
    }
}

TEST_F(Win32HostTest, ControlsSitAtTheirDesignPlaceInsideTheirFrames) {
    frmProbe& f = application.form<frmProbe>();
    // Load realizes the window and its child controls.
    f.Load();
    HWND form = ui::win32::Win32Host::windowOf(f);
    ASSERT_NE(form, nullptr);
    RECT client;
    GetClientRect(form, &client);
    EXPECT_EQ(client.right, px(6000));
    EXPECT_EQ(client.bottom, px(4500));
    struct Case {
        const ui::CaptionedControl* control;
        float left, top;
    };
    // The check box's window is a direct child of the form, since childOf searches only the form's
    // children, and it sits at the frame's offset plus its own.
    const Case cases[] = {{&f.cmdA, 300, 300}, {&f.cmdB, 300, 1200}, {&f.chk, 2400 + 150, 600 + 450}};
    for (const Case& c : cases) {
        HWND h = childOf(*c.control);
        ASSERT_NE(h, nullptr) << c.control->name();
        const RECT r = clientRectOf(h);
        EXPECT_EQ(r.left, px(c.left)) << c.control->name();
        EXPECT_EQ(r.top, px(c.top)) << c.control->name();
        EXPECT_EQ(r.right - r.left, px(c.control->rect.width)) << c.control->name();
    }
}

TEST_F(Win32HostTest, TabOrderFollowsTheTabIndex) {
    frmProbe& f = application.form<frmProbe>();
    f.Load();
    HWND form = ui::win32::Win32Host::windowOf(f);
    std::vector<HWND> order;
    // Starting from nullptr gives the first tab stop; three steps cover the three buttons.
    HWND h = GetNextDlgTabItem(form, nullptr, FALSE);
    for (int i = 0; i < 3 && h; ++i, h = GetNextDlgTabItem(form, h, FALSE)) order.push_back(h);
    EXPECT_EQ(order, (std::vector<HWND>{childOf(f.cmdA), childOf(f.cmdB), childOf(f.cmdC)}));
    // Going backwards from the first stop wraps to the last one.
    EXPECT_EQ(GetNextDlgTabItem(form, childOf(f.cmdA), TRUE), childOf(f.cmdC));  // Shift+Tab wraps
}

// The keys the window model decides reach it through the message loop, and what it decides is
// what the window does; typing and Return in a multi-line box stay the box's own.
class frmKeys : public ui::Form {
public:
    static constexpr const char* kName = "frmKeys";
    frmKeys() : ui::Form(kName) {
        clientWidth = 6000;
        clientHeight = 4500;
        int tab = 0;
        // Tab indexes follow this list's order, not the order the members are declared in.
        for (ui::Control* c : std::initializer_list<ui::Control*>{&txtName, &optA, &optB, &txtMsg, &cmdSend, &cmdClose}) {
            c->tabIndex = tab++;
        }
        // Return with no button focused clicks cmdSend, and Escape clicks cmdClose.
        cmdSend.isDefault = true;
        cmdClose.isCancel = true;
        optA.Click = [this] { events.push_back("optA"); };
        optB.Click = [this] { events.push_back("optB"); };
        cmdSend.Click = [this] { events.push_back("cmdSend"); };
        cmdClose.Click = [this] { events.push_back("cmdClose"); };
    }
    ui::TextBox txtName{*this, "txtName", {300, 300, 2400, 330}, "", false};
    ui::Frame fraChoice{*this, "fraChoice", {300, 700, 2400, 800}, ""};
    ui::OptionButton optA{*this, "optA", {60, 60, 2200, 315}, "Remote", &fraChoice};
    ui::OptionButton optB{*this, "optB", {60, 400, 2200, 315}, "Store", &fraChoice};
    ui::TextBox txtMsg{*this, "txtMsg", {300, 1600, 2400, 1200}, "", true};
    ui::Button cmdSend{*this, "cmdSend", {300, 3000, 1200, 400}, "Send"};
    ui::Button cmdClose{*this, "cmdClose", {1600, 3000, 1200, 400}, "Close"};
    std::vector<std::string> events;
};

TEST_F(Win32HostTest, KeysFollowTheWindowModel) {
    frmKeys& f = application.form<frmKeys>();
    f.Show();
    HWND form = ui::win32::Win32Host::windowOf(f);
    SetForegroundWindow(form);
    SetActiveWindow(form);
    // Lets activation settle, which puts the focus on the first tab stop, txtName, as the
    // assertion expects.
    host.doEvents();
    auto hwnd = [](const ui::Control& c) { return ui::win32::CwOf(c)->hwnd; };
    // A key-down with repeat count 1, then the matching key-up, whose lParam sets the
    // previous-state and transition bits as a real key release does; doEvents runs the message
    // loop that decides where the key goes.
    auto key = [&](WPARAM vk) {
        PostMessageW(GetFocus(), WM_KEYDOWN, vk, 1);
        PostMessageW(GetFocus(), WM_KEYUP, vk, 0xC0000001);
        host.doEvents();
    };
    auto type = [&](wchar_t ch) {
        PostMessageW(GetFocus(), WM_CHAR, ch, 1);
        host.doEvents();
    };
    ASSERT_EQ(GetFocus(), hwnd(f.txtName));
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), hwnd(f.optA)) << "the group with none selected is reached at its first option";
    EXPECT_FALSE(f.optA.value()) << "taking the focus chooses nothing";
    key(VK_DOWN);
    EXPECT_EQ(GetFocus(), hwnd(f.optB));
    EXPECT_TRUE(f.optB.value());
    EXPECT_EQ(SendMessageW(hwnd(f.optB), BM_GETCHECK, 0, 0), BST_CHECKED);
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), hwnd(f.txtMsg));
    type(L'a');
    key(VK_RETURN);  // a new line, not Send
    key(VK_TAB);     // leaves the message, typing no tab
    EXPECT_EQ(f.txtMsg.text(), "a\r\n");
    EXPECT_EQ(GetFocus(), hwnd(f.cmdSend));
    // Return on the focused cmdSend clicks it; Return in the name box goes to the default button,
    // and Escape to the cancel button, which gives the expected list.
    key(VK_RETURN);  // the focused button
    f.txtName.userSet("");
    SetFocus(hwnd(f.txtName));
    key(VK_RETURN);  // in the name: the default button
    key(VK_ESCAPE);
    EXPECT_EQ(f.events, (std::vector<std::string>{"optB", "cmdSend", "cmdSend", "cmdClose"}));
}

TEST_F(Win32HostTest, UserActionsReachTheHandlersAndModelChangesReachTheControls) {
    frmProbe& f = application.form<frmProbe>();
    f.Load();
    // BM_CLICK presses the buttons; doEvents then delivers the notifications, and the check box's
    // Click already reads the new value 1.
    SendMessageW(childOf(f.cmdB), BM_CLICK, 0, 0);
    SendMessageW(childOf(f.chk), BM_CLICK, 0, 0);
    host.doEvents();
    EXPECT_EQ(f.clicks, (std::vector<std::string>{"cmdB", "chk 1"}));
    EXPECT_EQ(f.chk.value(), 1);

    // No doEvents follows the model's changes: they must reach the controls at once.
    f.chk.setValue(0);
    EXPECT_EQ(SendMessageW(childOf(f.chk), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    f.cmdC.setEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(childOf(f.cmdC)));
    f.cmdA.setCaption("Renamed");
    // childOf looks for the new caption, so this holds only if the window's text changed with the
    // caption.
    EXPECT_NE(childOf(f.cmdA), nullptr);
    f.pb.setMax(182);
    f.pb.setValue(91);
    // The progress bar has no caption, so it is found by its window class.
    HWND pb = FindWindowExW(ui::win32::Win32Host::windowOf(f), nullptr, PROGRESS_CLASSW, nullptr);
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(SendMessageW(pb, PBM_GETPOS, 0, 0), 91);
    // With FALSE, PBM_GETRANGE returns the upper limit, which setMax set to 182.
    EXPECT_EQ(SendMessageW(pb, PBM_GETRANGE, FALSE, 0), 182);
}

TEST_F(Win32HostTest, MouseOnAPaintedLabelComesInTwipsRelativeToTheLabel) {
    frmProbe& f = application.form<frmProbe>();
    f.Load();
    HWND form = ui::win32::Win32Host::windowOf(f);
    // Ten and four pixels inside lbl's top-left corner; the label is painted on the form, so the
    // form receives the messages and hands them to the label in twips relative to the label.
    const int x = px(300) + 10, y = px(3300) + 4;
    SendMessageW(form, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(form, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    SendMessageW(form, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
    SendMessageW(form, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
    // Only MouseDown is logged, so four messages give two entries, left then right.
    ASSERT_EQ(f.mouse.size(), 2u);
    EXPECT_EQ(f.mouse[0].button, ui::kLeftButton);
    EXPECT_EQ(f.mouse[1].button, ui::kRightButton);
    EXPECT_FLOAT_EQ(f.mouse[0].x, 10 * host.twipsPerPixelX());
    EXPECT_FLOAT_EQ(f.mouse[0].y, 4 * host.twipsPerPixelY());
}

TEST_F(Win32HostTest, ADoubleClickRaisesItsEventsInTheOrderOfAWindowsProgram) {
    frmProbe& f = application.form<frmProbe>();
    f.logImage();
    f.Load();
    HWND form = ui::win32::Win32Host::windowOf(f);
    // Five pixels inside the image at 2400, 3300 twips.
    const LPARAM at = MAKELPARAM(px(2400) + 5, px(3300) + 5);
    // What the window system sends for a double-click.
    SendMessageW(form, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(form, WM_LBUTTONUP, 0, at);
    SendMessageW(form, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(form, WM_LBUTTONUP, 0, at);
    // A single click after it is a click again.
    SendMessageW(form, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(form, WM_LBUTTONUP, 0, at);
    // The double-click message replaces the second MouseDown and Click with DblClick, and the
    // release after it raises MouseUp alone.
    EXPECT_EQ(f.imgEvents, (std::vector<std::string>{"MouseDown", "MouseUp", "Click", "DblClick", "MouseUp", "MouseDown",
                                                      "MouseUp", "Click"}));
}

TEST_F(Win32HostTest, APaintedControlKeepsTheMouseFromTheFormBeneath) {
    frmProbe& f = application.form<frmProbe>();
    f.Load();
    HWND form = ui::win32::Win32Host::windowOf(f);
    // Over the plain label, which has no handlers: the form still hears no move.
    SendMessageW(form, WM_MOUSEMOVE, 0, MAKELPARAM(px(3300) + 5, px(3300) + 5));  // over the label
    EXPECT_TRUE(f.moves.empty());
    SendMessageW(form, WM_MOUSEMOVE, 0, MAKELPARAM(px(5000), px(300)));  // the background
    // Over the background the form hears the move with x converted from pixels to twips.
    EXPECT_EQ(f.moves, (std::vector<float>{px(5000) * host.twipsPerPixelX()}));
}

TEST_F(Win32HostTest, TrayCallbackReachesTheOwnerAsAMouseMoveCarryingTheMessageCode) {
    frmProbe& f = application.form<frmProbe>();
    f.Load();
    ui::TrayIcon record;
    record.cbSize = 88;
    record.owner = &f;
    record.uID = 1;
    record.uFlags = 7;
    // Tray callbacks arrive as WM_MOUSEMOVE to the owner, carrying the tray message in lParam.
    record.uCallbackMessage = WM_MOUSEMOVE;
    record.icon = "tav.png";
    // Fourteen bytes copy the thirteen-character tip and its terminating zero.
    std::memcpy(record.szTip, "TAV Dashboard", 14);
    host.trayIcon(ui::TrayRequest::Add, record);
    HWND form = ui::win32::Win32Host::windowOf(f);
    // wParam carries the icon's id, 1, as the shell's callbacks do; the model reports the lParam
    // code as the x coordinate in pixels.
    for (LPARAM code : {WM_RBUTTONUP, WM_LBUTTONDBLCLK}) SendMessageW(form, WM_MOUSEMOVE, 1, code);
    host.trayIcon(ui::TrayRequest::Delete, record);
    // 0x205 and 0x203 are the values of WM_RBUTTONUP and WM_LBUTTONDBLCLK, each scaled to twips
    // like any x coordinate.
    EXPECT_EQ(f.moves, (std::vector<float>{0x205 * host.twipsPerPixelX(), 0x203 * host.twipsPerPixelX()}));
}

TEST_F(Win32HostTest, CloseBoxIsAnUnloadRequestAndWindowStateIsReported) {
    frmProbe& f = application.form<frmProbe>();
    f.Show();
    HWND form = ui::win32::Win32Host::windowOf(f);
    // The close box becomes an unload request; Form_Unload cancels it, so the window still exists.
    SendMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(f.unloadRequests, 1);
    EXPECT_TRUE(IsWindow(form));
    ShowWindow(form, SW_MINIMIZE);
    // Lets the size messages reach the model before its window state is read.
    host.doEvents();
    EXPECT_EQ(f.windowState(), ui::WindowState::Minimized);
    ShowWindow(form, SW_RESTORE);
    host.doEvents();
    EXPECT_EQ(f.windowState(), ui::WindowState::Normal);
}

TEST_F(Win32HostTest, MovesOfTheCodeMoveTheWindowAndTheWindowReportsItsGeometry) {
    frmProbe& f = application.form<frmProbe>();
    f.Show();
    HWND form = ui::win32::Win32Host::windowOf(f);
    // A move of 40 by 30 pixels, given in twips; the window's outer rectangle follows at once.
    f.move(host.twipsPerPixelX() * 40, host.twipsPerPixelY() * 30);
    RECT r;
    GetWindowRect(form, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    SetWindowPos(form, nullptr, 70, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // A move made by the window system reaches the model only after doEvents runs the loop.
    host.doEvents();
    EXPECT_FLOAT_EQ(f.left(), 70 * host.twipsPerPixelX());
    EXPECT_FLOAT_EQ(f.top(), 50 * host.twipsPerPixelY());
    EXPECT_FLOAT_EQ(f.width(), static_cast<float>(r.right - r.left) * host.twipsPerPixelX());
}

TEST_F(Win32HostTest, ApplicationWindowLiesJustBelowTheShownFormAndNotBelowAHiddenOne) {
    // A name of the test's own, so the application window cannot clash with one of a running
    // program.
    platform::InstanceWindowsWin32 instance("TAVDashboard-host-test");
    host.setApplicationWindow(instance.applicationWindow());
    frmProbe& f = application.form<frmProbe>();
    f.Show();
    HWND form = ui::win32::Win32Host::windowOf(f);
    // GW_HWNDPREV is the window just above in z-order; once the form is hidden, the application
    // window no longer sits under it.
    EXPECT_EQ(GetWindow(instance.applicationWindow(), GW_HWNDPREV), form);
    f.Hide();
    EXPECT_NE(GetWindow(instance.applicationWindow(), GW_HWNDPREV), form);
    f.Show();
    EXPECT_EQ(GetWindow(instance.applicationWindow(), GW_HWNDPREV), form);
    // Cleared before the instance's window goes away at the end of the scope.
    host.setApplicationWindow(nullptr);
}

TEST_F(Win32HostTest, TimersTickThroughTheMessageLoop) {
    frmTimer& f = application.form<frmTimer>();
    f.Load();
    MSG m;
    while (f.ticks < 2 && GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    f.tmr.setEnabled(false);
    const int ticks = f.ticks;
    host.doEvents();
    // Once the timer is disabled, doEvents delivers no further tick, even from a timer message
    // already queued.
    EXPECT_EQ(f.ticks, ticks);
    EXPECT_GE(ticks, 2);
}

}  // namespace
