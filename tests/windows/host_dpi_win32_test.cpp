// The program's windows at the DPI of the session they run in: run by scripts/wine_dpi_tests.sh
// under Wine at 96, 120, 144 and 192 DPI (TAV_EXPECT_DPI names the one it set). Every window's
// client area and controls sit at their design size in twips at that DPI, no caption is cut,
// the pictures are drawn from the drawing made for the scale, and a change of DPI lays a window
// out again at the rectangle Windows suggests.
#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/frm_systray.h"
#include "app/frm_tools.h"
#include "mail/frm_email.h"
#include "platform/win32/text_win32.h"
#include "ui/application.h"
#include "ui/picture_scale.h"
#include "ui/win32/win32_dpi.h"
#include "ui/win32/win32_form_paint.h"
#include "ui/win32/win32_form_window.h"
#include "ui/win32/win32_host.h"
#include "ui/win32/win32_pictures.h"
#include "visits/frm_appt.h"
#include "visits/frm_pref.h"

namespace {

using ui::win32::FormWindow;

class Win32Dpi : public ::testing::Test {
protected:
    Win32Dpi() { ui::setApp(&application); }
    ui::win32::Win32Host host{GetModuleHandleW(nullptr)};
    ui::Application application{host};

    // Forms realised without their Load are not destroyed with the application (only loaded
    // ones are): their windows, whose timers would tick into the freed forms, go here.
    ~Win32Dpi() override {
        for (ui::Form* f : realized_) host.destroy(*f);
    }
    void realize(ui::Form& f) {
        host.realize(f);
        realized_.push_back(&f);
    }
    std::vector<ui::Form*> realized_;

    // The program's windows, realised as the program realises them (without their Load, which
    // starts the services they show).
    std::vector<ui::Form*> programWindows() {
        std::vector<ui::Form*> forms{&application.form<app::frmSysTray>(), &application.form<mEmail::frmEmail>(),
                                     &application.form<app::frmTools>(), &application.form<visits::frmAppt>(),
                                     &application.form<visits::frmPref>()};
        for (ui::Form* f : forms) realize(*f);
        return forms;
    }
    static FormWindow& windowOf(const ui::Form& f) { return *static_cast<FormWindow*>(f.hostData); }
};

// Twips as pixels at a DPI, as a Windows program rounds them.
int Px(float twips, int dpi) { return static_cast<int>(std::lround(twips * static_cast<float>(dpi) / 1440.0f)); }

// The pixels of a bitmap, top row first, as 0xRRGGBB.
std::vector<uint32_t> PixelsOf(HBITMAP bitmap, int width, int height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

TEST_F(Win32Dpi, TheSessionHasTheDpiTheTestAskedFor) {
    const char* expected = std::getenv("TAV_EXPECT_DPI");
    if (!expected) GTEST_SKIP() << "run by scripts/wine_dpi_tests.sh, which sets the session's DPI";
    EXPECT_EQ(ui::win32::SystemDpi(), std::atoi(expected));
    ui::Form& f = application.form<visits::frmPref>();
    realize(f);
    EXPECT_EQ(windowOf(f).dpi, std::atoi(expected));
    EXPECT_FLOAT_EQ(host.twipsPerPixelX(), 1440.0f / static_cast<float>(std::atoi(expected)));
}

// What Windows reads from the program file before it starts it: the manifest that makes each
// window draw at its monitor's DPI, and the icon at every size a scaled desktop asks for.
TEST(Win32DpiProgramFile, DeclaresPerMonitorAwarenessAndCarriesEveryIconSize) {
    HMODULE program = LoadLibraryExW(L"TAVDashboard.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr) << "run in the build folder, beside TAVDashboard.exe";
    HRSRC res = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // the process manifest
    ASSERT_NE(res, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(program, res)));
    const std::string manifest(bytes, SizeofResource(program, res));
    EXPECT_NE(manifest.find(">PerMonitorV2"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("SMI/2016/WindowsSettings"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos) << manifest;
    // The icon group's sizes, as the shell picks among them.
    HRSRC group = FindResourceW(program, L"TAV", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(program, group)));
    const WORD count = *reinterpret_cast<const WORD*>(dir + 4);
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i) sizes.push_back(dir[6 + 14 * i] ? dir[6 + 14 * i] : 256);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64}));
    FreeLibrary(program);
}

TEST_F(Win32Dpi, EveryWindowAndControlHasItsDesignSizeInTwipsAtTheDpi) {
    const int dpi = ui::win32::SystemDpi();
    for (ui::Form* f : programWindows()) {
        const FormWindow& fw = windowOf(*f);
        ASSERT_NE(fw.hwnd, nullptr) << f->name();
        RECT client;
        GetClientRect(fw.hwnd, &client);
        EXPECT_NEAR(client.right, f->clientWidth * dpi / 1440.0f, 1) << f->name();
        EXPECT_NEAR(client.bottom, f->clientHeight * dpi / 1440.0f, 1) << f->name();
        for (const ui::Control* c : f->controls()) {
            const auto* cw = static_cast<const ui::win32::ControlWindow*>(c->hostData);
            if (!cw || !cw->hwnd || (c->container() && c->container()->kind() == ui::ControlKind::Frame)) continue;
            RECT r;
            GetWindowRect(cw->hwnd, &r);
            MapWindowPoints(nullptr, fw.hwnd, reinterpret_cast<POINT*>(&r), 2);
            const std::string what = f->name() + "." + c->name();
            EXPECT_NEAR(r.left, c->rect.left * dpi / 1440.0f, 1) << what;
            EXPECT_NEAR(r.top, c->rect.top * dpi / 1440.0f, 1) << what;
            EXPECT_NEAR(r.right - r.left, c->rect.width * dpi / 1440.0f, 1) << what;
            EXPECT_NEAR(r.bottom - r.top, c->rect.height * dpi / 1440.0f, 1) << what;
        }
    }
}

// A caption is cut when its text needs more room than its label is given: a label laid out for
// one line must show its caption on one line, and a label's lines must fit its height; a
// button's caption must fit inside the button.
TEST_F(Win32Dpi, NoCaptionIsCutAtTheDpi) {
    for (ui::Form* f : programWindows()) {
        FormWindow& fw = windowOf(*f);
        HDC dc = GetDC(fw.hwnd);
        for (ui::Control* c : f->controls()) {
            const auto* captioned = dynamic_cast<const ui::CaptionedControl*>(c);
            if (!c->hostData || !captioned || captioned->caption().empty()) continue;
            const std::wstring text = platform::Widen(captioned->caption());
            const std::string what = f->name() + "." + c->name() + " \"" + captioned->caption() + "\"";
            HGDIOBJ old = SelectObject(dc, host.font(c->font, fw.dpi));
            if (c->kind() == ui::ControlKind::Label) {
                const ui::win32::LabelLayout lay = ui::win32::LayoutLabel(fw, dc, *static_cast<ui::Label*>(c));
                RECT need = lay.rect;
                need.bottom = need.top;
                DrawTextW(dc, text.c_str(), -1, &need, lay.format | DT_CALCRECT);
                EXPECT_LE(need.right - need.left, lay.rect.right - lay.rect.left) << what;
                EXPECT_LE(need.bottom - need.top, lay.rect.bottom - lay.rect.top) << what;
            } else if (c->kind() == ui::ControlKind::Button) {
                SIZE size{};
                GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
                const RECT& r = static_cast<const ui::win32::ControlWindow*>(c->hostData)->rect;
                EXPECT_LE(size.cx + 2 * fw.scaled(3), r.right - r.left) << what;
                EXPECT_LE(size.cy, r.bottom - r.top) << what;
            }
            SelectObject(dc, old);
        }
        ReleaseDC(fw.hwnd, dc);
    }
}

// The pixels of a decoded picture, top row first, as 0xRRGGBB (its alpha dropped: the pictures
// behind the windows are opaque).
std::vector<uint32_t> PixelsOf(Gdiplus::Bitmap& picture) {
    const UINT w = picture.GetWidth(), h = picture.GetHeight();
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    Gdiplus::BitmapData data{};
    data.Width = w;
    data.Height = h;
    data.Stride = static_cast<INT>(w * 4);
    data.PixelFormat = PixelFormat32bppARGB;
    data.Scan0 = pixels.data();
    Gdiplus::Rect all(0, 0, static_cast<INT>(w), static_cast<INT>(h));
    picture.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, PixelFormat32bppARGB, &data);
    picture.UnlockBits(&data);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 3) return false;
    }
    return true;
}

// At 100 %, 150 % and 200 % a window's background is its picture's drawing for that scale, pixel
// for pixel (a 1x picture blown up differs at every edge it has); between them, the next larger
// drawing is brought down, which no pixel check pins.
TEST_F(Win32Dpi, BackgroundsAreTheDrawingMadeForTheScalePixelForPixel) {
    const int dpi = ui::win32::SystemDpi();
    if (dpi != 96 && dpi != 144 && dpi != 192) GTEST_SKIP() << "between the drawings' scales";
    int checked = 0;
    for (ui::Form* f : programWindows()) {
        if (f->picture.empty()) continue;
        FormWindow& fw = windowOf(*f);
        RECT client;
        GetClientRect(fw.hwnd, &client);
        HDC dc = GetDC(fw.hwnd);
        SendMessageW(fw.hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        ReleaseDC(fw.hwnd, dc);
        ASSERT_NE(fw.layer, nullptr) << f->name();
        const std::vector<uint32_t> shown = PixelsOf(fw.layer, client.right, client.bottom);
        const ui::PictureDrawing drawing = ui::PictureForScale(f->picture, ui::ScaleOfDpi(dpi));
        Gdiplus::Bitmap* picture = ui::win32::LoadPicture(drawing.file);
        ASSERT_NE(picture, nullptr) << drawing.file;
        const std::vector<uint32_t> drawn = PixelsOf(*picture);
        const int w = std::min<int>(client.right, static_cast<int>(picture->GetWidth()));
        const int h = std::min<int>(client.bottom, static_cast<int>(picture->GetHeight()));
        // The controls drawn on the same layer (images, lines, shapes) are left out.
        std::vector<RECT> over;
        for (const ui::Control* c : f->controls()) {
            if (const auto* cw = static_cast<const ui::win32::ControlWindow*>(c->hostData)) over.push_back(cw->rect);
            if (c->kind() == ui::ControlKind::Line) {
                const auto* l = static_cast<const ui::Line*>(c);
                over.push_back(RECT{fw.px(std::min(l->x1, l->x2)), fw.px(std::min(l->y1, l->y2)),
                                    fw.px(std::max(l->x1, l->x2)) + 1, fw.px(std::max(l->y1, l->y2)) + 1});
            }
        }
        int differ = 0, compared = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const POINT p{x, y};
                bool covered = false;
                for (RECT r : over) {
                    InflateRect(&r, 2, 2);
                    covered = covered || PtInRect(&r, p);
                }
                if (covered) continue;
                ++compared;
                differ += !Near(shown[static_cast<size_t>(y * client.right + x)], drawn[static_cast<size_t>(y) * picture->GetWidth() + x]);
            }
        }
        EXPECT_GT(compared, w * h / 8) << f->name();  // the dashboard shows a fifth between its frames
        EXPECT_EQ(differ, 0) << f->name() << " at " << dpi << " DPI against " << drawing.file;
        ++checked;
    }
    EXPECT_EQ(checked, 4);  // the dashboard, contact, tools and appointment windows
}

TEST_F(Win32Dpi, AChangeOfDpiLaysTheDashboardOutAgainAtTheSuggestedRectangle) {
    ui::Form& f = application.form<app::frmSysTray>();
    realize(f);
    host.show(f);
    FormWindow& fw = windowOf(f);
    const int to = fw.dpi == 96 ? 144 : 96;
    // What Windows suggests: the window at the new DPI, where it was.
    RECT suggested{30, 40, 30 + Px(f.clientWidth, to), 40 + Px(f.clientHeight, to)};
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(fw.hwnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(fw.hwnd, GWL_EXSTYLE));
    ui::win32::WindowRectAtDpi(suggested, style, exStyle, to);
    SendMessageW(fw.hwnd, ui::win32::kDpiChangedMessage, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    host.doEvents();

    RECT now;
    GetWindowRect(fw.hwnd, &now);
    EXPECT_EQ(now.left, suggested.left);
    EXPECT_EQ(now.top, suggested.top);
    EXPECT_EQ(now.right, suggested.right);
    EXPECT_EQ(now.bottom, suggested.bottom);
    EXPECT_EQ(fw.dpi, to);
    // The controls and their fonts at the new DPI.
    for (const ui::Control* c : f.controls()) {
        const auto* cw = static_cast<const ui::win32::ControlWindow*>(c->hostData);
        if (!cw || !cw->hwnd || (c->container() && c->container()->kind() == ui::ControlKind::Frame)) continue;
        RECT r;
        GetWindowRect(cw->hwnd, &r);
        MapWindowPoints(nullptr, fw.hwnd, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, Px(c->rect.left, to)) << c->name();
        EXPECT_EQ(r.right - r.left, Px(c->rect.left + c->rect.width, to) - Px(c->rect.left, to)) << c->name();
        // The controls that show text in the form's fonts (the chart draws its own labels).
        if (c->kind() == ui::ControlKind::Chart || c->kind() == ui::ControlKind::ProgressBar) continue;
        LOGFONTW lf{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(cw->hwnd, WM_GETFONT, 0, 0)), sizeof lf, &lf);
        EXPECT_EQ(lf.lfHeight, -static_cast<int>(c->font.size * static_cast<float>(to) / 72.0f + 0.5f)) << c->name();
    }
    // The model hears the new geometry in twips of the new DPI: the design size again.
    EXPECT_NEAR(f.width(), static_cast<float>(now.right - now.left) * 1440.0f / static_cast<float>(to), 0.5f);
    // The picture layer is drawn again at the new client size. (Wine keeps the frame at the
    // session's DPI, so the client area is the suggested rectangle less that frame.)
    HDC dc = GetDC(fw.hwnd);
    SendMessageW(fw.hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    ReleaseDC(fw.hwnd, dc);
    RECT client;
    GetClientRect(fw.hwnd, &client);
    EXPECT_EQ(fw.layerSize.cx, client.right);
    EXPECT_EQ(fw.layerSize.cy, client.bottom);
}

}  // namespace
