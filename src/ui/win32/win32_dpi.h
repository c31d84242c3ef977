// The DPI a window is drawn at. The program declares itself aware of each monitor's DPI (its
// manifest), so Windows no longer stretches it: each window lays itself out at its own DPI and
// again when it moves to a monitor with another DPI (WM_DPICHANGED). The per-window functions
// exist from Windows 10 1607 on and are looked up at run time; before that, every window has
// the system DPI.
#pragma once
#include <windows.h>

namespace ui::win32 {

// The message a window gets when its DPI changes (winuser.h declares it for Windows 8.1 on).
constexpr UINT kDpiChangedMessage = 0x02E0;

// The DPI of the primary monitor at log-on, which message boxes, the tray and Screen use.
int SystemDpi();

// The DPI of a window: its monitor's where the system has per-window DPI, else the system DPI.
int WindowDpi(HWND hwnd);

// A system metric (SM_CXSMICON, SM_CXICON, ...) at a DPI.
int SystemMetricAtDpi(int index, int dpi);

// The window rectangle around a client rectangle at a DPI (the frame and caption grow with it).
void WindowRectAtDpi(RECT& r, DWORD style, DWORD exStyle, int dpi);

}  // namespace ui::win32
