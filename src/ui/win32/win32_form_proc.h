// The window procedure of the forms: painting, closing, geometry and window state, keyboard
// navigation as the window model decides it (Tab, Shift+Tab, arrows, Enter, Escape), the commands and
// notifications of the native controls, the mouse on the painted controls and on the form,
// timers, and the tray icon's callback.
#pragma once
#include <windows.h>

namespace ui::win32 {

struct FormWindow;

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Hands a key press in a form to the window model when it is one of the keys the model decides
// (Tab, Shift+Tab, arrows, Return, Escape) and carries out what it decides. Returns false when
// the key is left to the focused control and the dialog manager.
bool ModelKeyDown(FormWindow& fw, WPARAM virtualKey);

// Reports the window's position and size to its form, in twips (not before creation has
// finished, nor while minimised).
void ReportGeometry(FormWindow& fw);

}  // namespace ui::win32
