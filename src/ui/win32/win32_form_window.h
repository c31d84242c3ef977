// The Win32 side of forms and controls: each form's window, the windows of its native controls
// and the rectangles of the controls painted on it; and the small lookups between the window
// model and the windows that the host's files share.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/keyboard.h"
#include "ui/mouse_events.h"
#include "ui/timer_schedule.h"
#include "ui/win32/win32_host.h"

namespace ui::win32 {

// The window class of the forms.
constexpr UINT_PTR kBaseTimerId = 1;  // the system timer of a form's timers

constexpr wchar_t kFormClass[] = L"TAVForm";

// The Win32 side of one control.
struct ControlWindow {
    HWND hwnd = nullptr;  // null for the controls painted on the form
    RECT rect{};          // in the form's client coordinates
    RECT drawn{};         // a label's text as last laid out, which may lie beside rect
    int id = 0;
};

// The Win32 side of one form.
struct FormWindow {
    Form* form = nullptr;
    Win32Host* host = nullptr;
    HWND hwnd = nullptr;
    int dpi = 96;  // the DPI the window is laid out at: its monitor's (win32_dpi.h)
    std::vector<std::unique_ptr<ControlWindow>> controls;
    std::map<int, Control*> byId;
    std::unique_ptr<TimerSchedule> timers;  // all the form's timers, on one system timer
    int timerBase = 0;                      // the interval that system timer runs at; 0: stopped
    HBITMAP layer = nullptr;  // background picture, shapes, lines and images, at client size
    SIZE layerSize{};
    HBITMAP back = nullptr;  // the frame being composed, at client size; kept between paints
    SIZE backSize{};
    Control* captured = nullptr;  // the painted control that got the mouse button press
    MouseSequence mouse;          // the events of the mouse on the painted controls
    HWND lastFocus = nullptr;
    bool ready = false;     // creation finished: geometry and state changes are reported
    bool applying = false;  // the host itself is changing a control: no user events
    bool focusing = false;  // the host is moving the focus (an option button taking it is no click)

    ~FormWindow() {
        if (layer) DeleteObject(layer);
        if (back) DeleteObject(back);
    }

    // A design length in twips as pixels of this window, rounded to the nearest (also for
    // positions left of or above the primary screen, which are negative).
    int px(float twips) const { return static_cast<int>(std::lround(twips * static_cast<float>(dpi) / 1440.0f)); }
    // Pixels of this window as twips.
    float twips(int pixels) const { return static_cast<float>(pixels) * 1440.0f / static_cast<float>(dpi); }
    // A length of 96-DPI pixels (a pen, a border) at this window's DPI, at least 1.
    int scaled(int pixels96) const { return std::max(1, MulDiv(pixels96, dpi, 96)); }
};

inline FormWindow* FromHwnd(HWND hwnd) { return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

inline bool IsFormWindow(HWND hwnd) {
    wchar_t cls[32] = {};
    return hwnd && GetClassNameW(hwnd, cls, 32) > 0 && lstrcmpW(cls, kFormClass) == 0 && FromHwnd(hwnd);
}
inline ControlWindow* CwOf(const Control& c) { return static_cast<ControlWindow*>(c.hostData); }

inline bool IsPainted(ControlKind k) {
    return k == ControlKind::Label || k == ControlKind::Image || k == ControlKind::Frame || k == ControlKind::Line ||
           k == ControlKind::Shape;
}

inline bool IsLayer(ControlKind k) { return k == ControlKind::Image || k == ControlKind::Line || k == ControlKind::Shape; }

inline std::wstring WindowText(HWND h) {
    const int n = GetWindowTextLengthW(h);
    if (n <= 0) return {};
    std::wstring t(static_cast<size_t>(n) + 1, L'\0');
    // The length above may be larger than the text; the copy's own count is exact.
    const int got = GetWindowTextW(h, t.data(), n + 1);
    t.resize(static_cast<size_t>(std::clamp(got, 0, n)));
    return t;
}

// The client position of a control's container (the form, or its frames added up).
inline RECT OffsetOf(const Control& c, const FormWindow& fw) {
    RECT o{0, 0, 0, 0};
    for (const Control* p = c.container(); p; p = p->container()) {
        if (p->kind() != ControlKind::Frame) continue;
        o.left += fw.px(p->rect.left);
        o.top += fw.px(p->rect.top);
    }
    return o;
}

}  // namespace ui::win32
