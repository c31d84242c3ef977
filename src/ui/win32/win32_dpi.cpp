/*
 * Finds the DPI of the system and of each window, and scales system metrics and window frames to a
 * DPI. It uses user32's per-DPI functions where the running system exports them, and otherwise
 * falls back to the screen's DPI and the unscaled calls. The functions are looked up once, on
 * first use, and every later call shares them.
 */
#include "ui/win32/win32_dpi.h"

namespace ui::win32 {

namespace {

// The per-monitor DPI functions of user32, null on systems before Windows 10 1607.
struct DpiFunctions {
    UINT(WINAPI* forWindow)(HWND) = nullptr;
    UINT(WINAPI* forSystem)() = nullptr;
    int(WINAPI* metricForDpi)(int, UINT) = nullptr;
    BOOL(WINAPI* adjustForDpi)(LPRECT, DWORD, BOOL, DWORD, UINT) = nullptr;
};

// A name that user32 does not export leaves the pointer null. That null is what every caller tests
// before use.
template <typename F>
void Find(HMODULE user32, const char* name, F& f) {
    f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

const DpiFunctions& Functions() {
    static const DpiFunctions functions = [] {
        DpiFunctions d;
        if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            Find(user32, "GetDpiForWindow", d.forWindow);
            Find(user32, "GetDpiForSystem", d.forSystem);
            Find(user32, "GetSystemMetricsForDpi", d.metricForDpi);
            Find(user32, "AdjustWindowRectExForDpi", d.adjustForDpi);
        }
        return d;
    }();
    return functions;
}

}  // namespace

int SystemDpi() {
    if (Functions().forSystem) {
        // A zero result falls through to the screen's device context.
        if (const UINT dpi = Functions().forSystem(); dpi > 0) return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    // If there is no screen context, or it reports nothing, the DPI is 96.
    return dpi > 0 ? dpi : 96;
}

int WindowDpi(HWND hwnd) {
    if (hwnd && Functions().forWindow) {
        if (const UINT dpi = Functions().forWindow(hwnd); dpi > 0) return static_cast<int>(dpi);
    }
    return SystemDpi();
}

int SystemMetricAtDpi(int index, int dpi) {
    if (Functions().metricForDpi) return Functions().metricForDpi(index, static_cast<UINT>(dpi));
    // The metric at the system DPI is scaled in proportion to the asked DPI, e.g. 16 pixels at 96
    // asked at 144 gives MulDiv(16, 144, 96) = 24.
    return MulDiv(GetSystemMetrics(index), dpi, SystemDpi());
}

void WindowRectAtDpi(RECT& r, DWORD style, DWORD exStyle, int dpi) {
    // A failed per-DPI call falls back to the frame at the system DPI. FALSE counts no menu bar.
    if (Functions().adjustForDpi && Functions().adjustForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi))) return;
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
}

}  // namespace ui::win32
