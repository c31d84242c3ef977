// Realising a form: its window, its native controls (buttons, check and option buttons, text
// boxes, the date picker, the progress bar, the chart) and its timers; and applying the state of
// the window model's controls to them.
#include "ui/win32/win32_host.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/text_win32.h"
#include "ui/win32/win32_chart.h"
#include "ui/win32/win32_dpi.h"
#include "ui/win32/win32_form_paint.h"
#include "ui/win32/win32_form_proc.h"
#include "ui/win32/win32_form_window.h"
#include "ui/win32/win32_pictures.h"

namespace ui::win32 {

using platform::Widen;

namespace {

constexpr int kFirstControlId = 1000;

SYSTEMTIME ToSystemTime(platform::Date d) {
    int y, m, day;
    d.toYmd(y, m, day);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(day);
    return st;
}

// A control's rectangle in its form's client area at the window's DPI.
RECT DesignRect(const Control& c, const FormWindow& fw) {
    const RECT origin = OffsetOf(c, fw);
    return RECT{origin.left + fw.px(c.rect.left), origin.top + fw.px(c.rect.top),
                origin.left + fw.px(c.rect.left + c.rect.width), origin.top + fw.px(c.rect.top + c.rect.height)};
}

// The window size of a form's design client area at the window's DPI.
SIZE WindowSizeOf(const FormWindow& fw, DWORD style, DWORD exStyle) {
    RECT r{0, 0, fw.px(fw.form->clientWidth), fw.px(fw.form->clientHeight)};
    WindowRectAtDpi(r, style, exStyle, fw.dpi);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Starts, restarts or stops the form's system timer when the base interval changed; while it
// stays, a running timer keeps its phase.
void ApplyBaseTimer(FormWindow& fw) {
    const int base = fw.timers ? fw.timers->baseInterval() : 0;
    if (base == fw.timerBase || !fw.hwnd) return;
    if (base > 0) SetTimer(fw.hwnd, kBaseTimerId, static_cast<UINT>(base), nullptr);
    else KillTimer(fw.hwnd, kBaseTimerId);
    fw.timerBase = base;
}

}  // namespace

void Win32Host::realize(Form& f) {
    auto* fw = new FormWindow;
    fw->form = &f;
    fw->host = this;
    f.hostData = fw;

    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    if (f.hasMaximizeBox) style |= WS_MAXIMIZEBOX;
    if (f.resizable) style |= WS_THICKFRAME;
    const DWORD exStyle = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
    // Laid out first at the system DPI, which the window has on the primary monitor.
    fw->dpi = SystemDpi();
    const SIZE size = WindowSizeOf(*fw, style, exStyle);
    const int w = size.cx, h = size.cy;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
    if (f.centered) {
        RECT work;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        x = work.left + (work.right - work.left - w) / 2;
        y = work.top + (work.bottom - work.top - h) / 2;
    }
    CreateWindowExW(exStyle, kFormClass, Widen(f.caption()).c_str(), style, x, y, w, h, nullptr, nullptr, instance_, fw);
    HWND hwnd = fw->hwnd;
    if (!hwnd) return;
    // A window that opened on a monitor with another DPI takes that monitor's size before its
    // controls are made at it.
    if (const int dpi = WindowDpi(hwnd); dpi != fw->dpi) {
        fw->dpi = dpi;
        const SIZE sized = WindowSizeOf(*fw, style, exStyle);
        SetWindowPos(hwnd, nullptr, 0, 0, sized.cx, sized.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    setIcons(*fw);

    int nextId = kFirstControlId;
    std::vector<Timer*> timers;
    for (Control* c : f.controls()) {
        if (c->kind() == ControlKind::Menu) continue;  // menus are built when they pop up
        if (c->kind() == ControlKind::Timer) {
            timers.push_back(static_cast<Timer*>(c));
            c->hostData = nullptr;  // no window of its own: the form's schedule runs it
            continue;
        }
        auto cw = std::make_unique<ControlWindow>();
        cw->rect = DesignRect(*c, *fw);
        cw->id = nextId++;
        c->hostData = cw.get();
        fw->byId[cw->id] = c;
        if (!IsPainted(c->kind())) {
            const wchar_t* cls = L"BUTTON";
            DWORD cs = WS_CHILD | WS_CLIPSIBLINGS;
            DWORD ex = 0;
            switch (c->kind()) {
                case ControlKind::Button:
                    cs |= (static_cast<Button*>(c)->isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY;
                    break;
                case ControlKind::CheckBox: cs |= BS_3STATE; break;  // the click is handled by the host
                case ControlKind::OptionButton: cs |= BS_RADIOBUTTON; break;
                case ControlKind::TextBox: {
                    auto* box = static_cast<TextBox*>(c);
                    cls = L"EDIT";
                    ex = WS_EX_CLIENTEDGE;
                    cs |= box->multiLine ? (ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL) : ES_AUTOHSCROLL;
                    if (c->alignment == Alignment::Center) cs |= ES_CENTER;
                    if (c->alignment == Alignment::Right) cs |= ES_RIGHT;
                    if (box->locked) cs |= ES_READONLY;
                    break;
                }
                case ControlKind::DatePicker:
                    cls = DATETIMEPICK_CLASSW;
                    cs |= DTS_SHORTDATEFORMAT;
                    break;
                case ControlKind::ProgressBar: cls = PROGRESS_CLASSW; break;
                case ControlKind::Chart: cls = L"TAVChart"; break;
                default: break;
            }
            if (c->tabIndex >= 0) cs |= WS_TABSTOP;
            cw->hwnd = CreateWindowExW(ex, cls, L"", cs, cw->rect.left, cw->rect.top, cw->rect.right - cw->rect.left,
                                       cw->rect.bottom - cw->rect.top, hwnd,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(cw->id)), instance_,
                                       c->kind() == ControlKind::Chart ? static_cast<void*>(c) : nullptr);
            if (cw->hwnd) SendMessageW(cw->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font(c->font, fw->dpi)), FALSE);
            if (cw->hwnd && c->kind() == ControlKind::Chart) SetChartDpi(cw->hwnd, fw->dpi);
        }
        fw->controls.push_back(std::move(cw));
        applyControl(*c);
    }
    // Tab goes through the window model; the children's z-order and groups follow the same tab
    // order, for what the dialog manager still does (the default button's look) and for
    // accessibility tools, which walk the children in z-order.
    HWND after = HWND_TOP;
    const Control* previous = nullptr;
    for (Control* c : TabOrder(f)) {
        HWND child = CwOf(*c) ? CwOf(*c)->hwnd : nullptr;
        if (!child) continue;
        SetWindowPos(child, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = child;
        // The option buttons of one container form a group; every other control starts a group
        // of its own.
        const bool sameGroup = previous && c->kind() == ControlKind::OptionButton &&
                               previous->kind() == ControlKind::OptionButton && previous->container() == c->container();
        if (!sameGroup) SetWindowLongPtrW(child, GWL_STYLE, GetWindowLongPtrW(child, GWL_STYLE) | WS_GROUP);
        previous = c;
    }
    fw->timers = std::make_unique<TimerSchedule>(timers);
    ApplyBaseTimer(*fw);
    fw->ready = true;
    ReportGeometry(*fw);
}

void Win32Host::setIcons(FormWindow& fw) {
    const std::string& icon = fw.form->icon;
    if (icon.empty()) return;
    SendMessageW(fw.hwnd, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadIconPicture(icon, SystemMetricAtDpi(SM_CXICON, fw.dpi))));
    SendMessageW(fw.hwnd, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadIconPicture(icon, SystemMetricAtDpi(SM_CXSMICON, fw.dpi))));
}

void Win32Host::layOut(FormWindow& fw) {
    for (Control* c : fw.form->controls()) {
        ControlWindow* cw = CwOf(*c);  // null for timers and menus
        if (!cw) continue;
        cw->rect = DesignRect(*c, fw);
        cw->drawn = cw->rect;
        if (!cw->hwnd) continue;
        SetWindowPos(cw->hwnd, nullptr, cw->rect.left, cw->rect.top, cw->rect.right - cw->rect.left,
                     cw->rect.bottom - cw->rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(cw->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font(c->font, fw.dpi)), FALSE);
        if (c->kind() == ControlKind::Chart) SetChartDpi(cw->hwnd, fw.dpi);
    }
    // The background, pictures and shapes are drawn again at the new size.
    if (fw.layer) DeleteObject(fw.layer);
    fw.layer = nullptr;
    setIcons(fw);
    RedrawWindow(fw.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void Win32Host::applyTimer(Timer& t) {
    auto* fw = static_cast<FormWindow*>(t.form().hostData);
    if (!fw || !fw->timers) return;
    fw->timers->timerChanged(t);
    ApplyBaseTimer(*fw);
}

void Win32Host::applyControl(Control& c) {
    if (c.kind() == ControlKind::Timer) {
        applyTimer(static_cast<Timer&>(c));
        return;
    }
    ControlWindow* cw = CwOf(c);
    auto* fw = static_cast<FormWindow*>(c.form().hostData);
    if (!cw || !fw || !fw->hwnd) return;
    if (!cw->hwnd) {
        // Painted controls: repaint where they are (labels may have grown to the right).
        RECT r = cw->rect;
        if (c.kind() == ControlKind::Label && IsWindowVisible(fw->hwnd)) {
            // A caption that does not fit its box is drawn beside it (LayoutLabel): the text as
            // it was and as it will be are repainted. (A hidden window is painted whole when it
            // shows: the dashboard in the tray measures nothing.)
            HDC dc = GetDC(fw->hwnd);
            HGDIOBJ oldFont = SelectObject(dc, font(c.font, fw->dpi));
            const RECT now = LayoutLabel(*fw, dc, static_cast<Label&>(c)).rect;
            SelectObject(dc, oldFont);
            ReleaseDC(fw->hwnd, dc);
            UnionRect(&r, &r, &now);
            UnionRect(&r, &r, &cw->drawn);
            cw->drawn = now;
        }
        if (IsLayer(c.kind()) && fw->layer) {
            DeleteObject(fw->layer);
            fw->layer = nullptr;
            GetClientRect(fw->hwnd, &r);
        }
        if (c.kind() == ControlKind::Frame) {
            // A frame's visibility or state applies to what it contains.
            for (Control* inner : c.form().controls()) {
                if (inner->container() == &c && inner != &c && inner->hostData && CwOf(*inner)->hwnd) {
                    ShowWindow(CwOf(*inner)->hwnd, Shown(*inner) ? SW_SHOWNA : SW_HIDE);
                }
            }
        }
        InvalidateRect(fw->hwnd, &r, FALSE);
        return;
    }
    HWND h = cw->hwnd;
    fw->applying = true;
    EnableWindow(h, c.enabled());
    switch (c.kind()) {
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::OptionButton: {
            const std::wstring text = Widen(static_cast<CaptionedControl&>(c).caption());
            if (WindowText(h) != text) SetWindowTextW(h, text.c_str());
            if (c.kind() == ControlKind::CheckBox) {
                const int16_t v = static_cast<CheckBox&>(c).value();
                SendMessageW(h, BM_SETCHECK, v == 1 ? BST_CHECKED : v == 2 ? BST_INDETERMINATE : BST_UNCHECKED, 0);
            }
            if (c.kind() == ControlKind::OptionButton) {
                SendMessageW(h, BM_SETCHECK, static_cast<OptionButton&>(c).value() ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            break;
        }
        case ControlKind::TextBox: {
            auto& box = static_cast<TextBox&>(c);
            const std::wstring text = Widen(box.text());
            if (WindowText(h) != text) SetWindowTextW(h, text.c_str());
            SendMessageW(h, EM_SETREADONLY, box.locked ? TRUE : FALSE, 0);
            break;
        }
        case ControlKind::DatePicker: {
            SYSTEMTIME st = ToSystemTime(static_cast<DatePicker&>(c).value());
            SendMessageW(h, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
            break;
        }
        case ControlKind::ProgressBar: {
            auto& p = static_cast<ProgressBar&>(c);
            SendMessageW(h, PBM_SETRANGE32, static_cast<WPARAM>(p.min()), static_cast<LPARAM>(p.max()));
            SendMessageW(h, PBM_SETPOS, static_cast<WPARAM>(p.value()), 0);
            break;
        }
        case ControlKind::Chart:
            InvalidateChartLine(h);
            break;
        default:
            break;
    }
    const bool shown = Shown(c);
    if ((IsWindowVisible(h) != 0) != shown || !(GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE) == shown) {
        ShowWindow(h, shown ? SW_SHOWNA : SW_HIDE);
    }
    fw->applying = false;
}

}  // namespace ui::win32
