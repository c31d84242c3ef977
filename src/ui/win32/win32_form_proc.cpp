/*
 * Window procedure of a form window and the handlers it calls. It finds its FormWindow through the
 * pointer stored in GWLP_USERDATA at WM_NCCREATE, paints through PaintForm, and sends mouse input
 * over painted controls to those controls and other mouse input to the form. It maps keyboard
 * navigation and child notifications onto the form model's OnKey, Perform and user-change calls,
 * and reports moves, sizes and window state. Handlers that run program code never call it
 * directly: each queues a lambda with app().dispatch, capturing values computed at message time.
 * The handlers share FormWindow state: the captured control, the last focused child, and the
 * focusing and applying flags.
 */
#include "ui/win32/win32_form_proc.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <optional>
#include <string>

#include "platform/win32/text_win32.h"
#include "ui/application.h"
#include "ui/mouse_events.h"
#include "ui/tray_codes.h"
#include "ui/win32/win32_dpi.h"
#include "ui/win32/win32_form_paint.h"
#include "ui/win32/win32_form_window.h"

namespace ui::win32 {

using platform::Narrow;

namespace {

// Translates the MK_ flags in wParam into the model's button bits, for moves where several buttons
// may be held.
int16_t Buttons(WPARAM wp) {
    int16_t b = 0;
    if (wp & MK_LBUTTON) b |= kLeftButton;
    if (wp & MK_RBUTTON) b |= kRightButton;
    if (wp & MK_MBUTTON) b |= kMiddleButton;
    return b;
}

// Shift is 1, Ctrl 2 and Alt 4; for example, Shift with Ctrl gives 3. The high bit of GetKeyState
// means the key is down.
int16_t ShiftState() {
    int16_t s = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000) s |= 1;
    if (GetKeyState(VK_CONTROL) & 0x8000) s |= 2;
    if (GetKeyState(VK_MENU) & 0x8000) s |= 4;
    return s;
}

// The painted control under a client point, topmost first: labels and frames above the pictures.
Control* HitTest(FormWindow& fw, POINT pt) {
    // Two reverse passes, first over labels and frames, then over images, so a label or frame wins
    // over an image at the same point, and within a pass the later control wins. Shapes and lines
    // are never hit. Hidden or disabled controls let the point fall through.
    const auto& all = fw.form->controls();
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            Control* c = *it;
            const ControlKind k = c->kind();
            const bool wanted = pass == 0 ? (k == ControlKind::Label || k == ControlKind::Frame) : k == ControlKind::Image;
            if (!wanted || !c->hostData || !Shown(*c) || !c->enabled()) continue;
            if (PtInRect(&CwOf(*c)->rect, pt)) return c;
        }
    }
    return nullptr;
}

// True when any of the five mouse handlers is set.
bool WantsMouse(const Control& c) { return c.MouseDown || c.MouseMove || c.MouseUp || c.Click || c.DblClick; }

// Mouse events on a painted control, in twips relative to the control, in the order the window
// model's MouseSequence gives them.
void MouseToControl(FormWindow& fw, Control* c, UINT msg, int16_t button, POINT pt) {
    // Button releases, and any message not matched below, count as Release.
    MouseInput input = MouseInput::Release;
    if (msg == WM_MOUSEMOVE) input = MouseInput::Move;
    else if (msg == WM_LBUTTONDBLCLK) input = MouseInput::DoublePress;
    else if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) input = MouseInput::Press;
    const RECT& r = CwOf(*c)->rect;
    // Coordinates are converted to twips relative to the control's top-left corner.
    const MouseArgs a{button, ShiftState(), fw.twips(pt.x - r.left), fw.twips(pt.y - r.top)};
    // The inside flag matters under capture, when moves and releases can arrive outside the
    // control's rectangle.
    const std::vector<MouseEvent> events = fw.mouse.on(input, button, PtInRect(&r, pt) != 0, true);
    // The event list and arguments are copied into the queued call. Only the control pointer is
    // shared.
    app().dispatch([c, events, a] { Raise(*c, events, a); });
}

void OnMouse(FormWindow& fw, UINT msg, WPARAM wp, LPARAM lp) {
    Form* f = fw.form;
    const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    int16_t button = 0;
    switch (msg) {
        case WM_MOUSEMOVE: button = Buttons(wp); break;
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: button = kLeftButton; break;
        case WM_RBUTTONDOWN: case WM_RBUTTONUP: button = kRightButton; break;
        // Only middle-button messages reach this default case from FormProc.
        default: button = kMiddleButton; break;
    }
    // A double click counts as a press, so it takes capture too.
    const bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK;
    const bool up = msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP;
    // The mouse over a painted control is that control's, even when it has no handler: the form
    // beneath sees only its own background.
    Control* target = fw.captured ? fw.captured : HitTest(fw, pt);
    if (target && !WantsMouse(*target)) return;
    if (target) {
        // Capture keeps the release coming to this window when the mouse leaves it.
        if (down) {
            fw.captured = target;
            SetCapture(fw.hwnd);
        }
        // Copied before the call, because fw may no longer exist once the handler has run.
        const HWND hwnd = fw.hwnd;
        MouseToControl(fw, target, msg, button, pt);
        // Capture ends only when no button is still held; releasing left while right is down keeps
        // it.
        if (up && (wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) {
            // The handler may have unloaded the form, and with it fw.
            if (FromHwnd(hwnd) == &fw) fw.captured = nullptr;
            if (GetCapture() == hwnd) ReleaseCapture();
        }
        return;
    }
    // The form itself receives only moves and releases over its background. Presses and double
    // clicks there raise nothing.
    const float x = fw.twips(pt.x), y = fw.twips(pt.y);
    const int16_t shift = ShiftState();
    if (msg == WM_MOUSEMOVE) app().dispatch([=] { f->Form_MouseMove(button, shift, x, y); });
    if (up) app().dispatch([=] { f->Form_MouseUp(button, shift, x, y); });
}

// Linear search by child window handle. Windows that are not a control's own window give null.
Control* ControlOfHwnd(FormWindow& fw, HWND h) {
    for (Control* c : fw.form->controls()) {
        if (c->hostData && CwOf(*c)->hwnd == h) return c;
    }
    return nullptr;
}

// The control that has the focus, also when a window inside it has it (a date picker's edit).
Control* FocusedControl(FormWindow& fw) {
    // Walks up the parents until reaching the form window. For example, a date picker's inner edit
    // has the focus, and its parent is the picker's window, found on the second step.
    for (HWND h = GetFocus(); h && h != fw.hwnd; h = GetParent(h)) {
        if (Control* c = ControlOfHwnd(fw, h)) return c;
    }
    return nullptr;
}

// The button Return would press is drawn as the default one: the focused button, else the form's
// default button.
void UpdateDefaultButton(FormWindow& fw) {
    // Asks the model what Return would do from the current focus. Only a Press outcome names a
    // default button.
    const KeyOutcome onReturn = OnKey(*fw.form, FocusedControl(fw), Key::Return);
    const Control* pressed = onReturn.act == KeyOutcome::Act::Press ? onReturn.target : nullptr;
    for (Control* c : fw.form->controls()) {
        if (c->kind() != ControlKind::Button || !c->hostData) continue;
        HWND h = CwOf(*c)->hwnd;
        const bool def = c == pressed;
        const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
        const bool isDef = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        // BM_SETSTYLE with TRUE redraws the button, so it is sent only when the style must change.
        if (def != isDef) SendMessageW(h, BM_SETSTYLE, def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

void ClickButton(Button* b) {
    if (!b) return;
    // Whether Click is set is checked when the queued call runs, not now.
    app().dispatch([b] { if (b->Click) b->Click(); });
}

HWND FirstTabStop(FormWindow& fw) {
    Control* first = FirstFocus(*fw.form);
    // Null when the model has no first focus control or its window does not exist yet.
    return first && first->hostData ? CwOf(*first)->hwnd : nullptr;
}

void FocusControl(FormWindow& fw, HWND next) {
    if (!next) return;
    // A radio button that takes the focus reports a click (BN_CLICKED): moving the focus onto
    // an option must not choose it.
    fw.focusing = true;
    SetFocus(next);
    fw.focusing = false;
    wchar_t cls[16] = {};
    GetClassNameW(next, cls, 16);
    // An edit control that takes the focus has all its text selected.
    if (lstrcmpiW(cls, L"Edit") == 0) SendMessageW(next, EM_SETSEL, 0, -1);
    // The default button follows the focus.
    UpdateDefaultButton(fw);
}

bool PerformKey(FormWindow& fw, Key key) {
    // Returns Perform's result; ModelKeyDown passes it on as whether the key was handled. When the
    // model chooses a control to focus, its window gets the focus through FocusControl.
    return Perform(OnKey(*fw.form, FocusedControl(fw), key), [&fw](Control& target) {
        if (target.hostData) FocusControl(fw, CwOf(target)->hwnd);
    });
}

void OnCommand(FormWindow& fw, WPARAM wp, LPARAM lp) {
    const int id = LOWORD(wp);
    const int code = HIWORD(wp);
    if (id == IDOK || id == IDCANCEL) {  // Enter and Escape from the dialog manager
        PerformKey(fw, id == IDOK ? Key::Return : Key::Escape);
        return;
    }
    // byId maps child control ids to controls; unknown ids are ignored.
    auto it = fw.byId.find(id);
    if (it == fw.byId.end()) return;
    Control* c = it->second;
    HWND h = reinterpret_cast<HWND>(lp);
    switch (c->kind()) {
        case ControlKind::Button:
            if (code == BN_CLICKED) ClickButton(static_cast<Button*>(c));
            // When the focus enters or leaves a button, the button that Return would press can
            // change.
            if (code == BN_SETFOCUS || code == BN_KILLFOCUS) UpdateDefaultButton(fw);
            break;
        case ControlKind::CheckBox:
            if (code == BN_CLICKED) {
                // A click checks an unchecked or greyed box and clears a checked one.
                auto* box = static_cast<CheckBox*>(c);
                // The state is read before it is set. A checked box becomes 0 and unchecked, while
                // an unchecked or greyed box becomes 1 and checked.
                const int16_t v = SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED ? 0 : 1;
                SendMessageW(h, BM_SETCHECK, v == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
                app().dispatch([box, v] { box->userSet(v); });
            }
            break;
        case ControlKind::OptionButton:
            // Ignored while FocusControl is moving the focus.
            if (code == BN_CLICKED && !fw.focusing) {
                auto* opt = static_cast<OptionButton*>(c);
                app().dispatch([opt] { opt->userSelect(); });
            }
            break;
        case ControlKind::TextBox:
            // Changes made while fw.applying is set are not reported. A change is dispatched only
            // when the text differs from the model's.
            if (code == EN_CHANGE && !fw.applying) {
                auto* box = static_cast<TextBox*>(c);
                const std::string t = Narrow(WindowText(h));
                if (t != box->text()) app().dispatch([box, t] { box->userSet(t); });
            }
            break;
        default:
            break;
    }
}

void OnNotify(FormWindow& fw, const NMHDR* hdr) {
    auto it = fw.byId.find(static_cast<int>(hdr->idFrom));
    // Notifications arriving while fw.applying is set are ignored, as are unknown ids.
    if (it == fw.byId.end() || fw.applying) return;
    Control* c = it->second;
    if (c->kind() == ControlKind::DatePicker && hdr->code == DTN_DATETIMECHANGE) {
        const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(hdr);
        // A picker without a valid date (its check box cleared) reports nothing.
        if (change->dwFlags != GDT_VALID) return;
        auto* picker = static_cast<DatePicker*>(c);
        // Only year, month and day are taken; the time fields are ignored.
        const platform::Date d = platform::Date::fromYmd(change->st.wYear, change->st.wMonth, change->st.wDay);
        if (d != picker->value()) app().dispatch([picker, d] { picker->userSet(d); });
    }
}

}  // namespace

// Returns true only when the model handled the key. Ctrl or Alt combinations, and keys not listed,
// give false.
bool ModelKeyDown(FormWindow& fw, WPARAM virtualKey) {
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    if ((GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000)) return false;
    std::optional<Key> key;
    switch (virtualKey) {
        case VK_TAB: key = shift ? Key::ShiftTab : Key::Tab; break;
        case VK_ESCAPE: key = Key::Escape; break;
        // Shifted arrows and Shift+Return are not mapped, so they give false.
        case VK_LEFT: if (!shift) key = Key::Left; break;
        case VK_UP: if (!shift) key = Key::Up; break;
        case VK_RIGHT: if (!shift) key = Key::Right; break;
        case VK_DOWN: if (!shift) key = Key::Down; break;
        case VK_RETURN: if (!shift) key = Key::Return; break;
        default: break;
    }
    return key && PerformKey(fw, *key);
}

void ReportGeometry(FormWindow& fw) {
    // Nothing is reported before the window is ready or while it is minimised, so a minimised
    // position never reaches the model.
    if (!fw.ready || IsIconic(fw.hwnd)) return;
    RECT r;
    GetWindowRect(fw.hwnd, &r);
    Form* f = fw.form;
    // The window rectangle, frame included, in screen coordinates, converted to twips.
    const float left = fw.twips(r.left), top = fw.twips(r.top);
    const float width = fw.twips(r.right - r.left), height = fw.twips(r.bottom - r.top);
    app().dispatch([=] { f->hostGeometry(left, top, width, height); });
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Stores the FormWindow passed to window creation, so this and later messages can find it
    // through FromHwnd.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* created = static_cast<FormWindow*>(cs->lpCreateParams);
        created->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    FormWindow* fw = FromHwnd(hwnd);
    // Also covers a FormWindow whose form pointer is null.
    if (!fw || !fw->form) return DefWindowProcW(hwnd, msg, wp, lp);
    Form* f = fw->form;
    Win32Host& host = *fw->host;

    // The nonzero check keeps an unregistered message id from matching message 0.
    if (host.taskbarCreated_ && msg == host.taskbarCreated_) {
        // The shell started again: the icon has to be added again.
        if (host.trayAdded_ && host.trayRecord_.owner == f) host.sendTray(NIM_ADD);
        return 0;
    }
    switch (msg) {
        case WM_ERASEBKGND:
            // Reports the background as erased. All drawing happens in WM_PAINT from the kept
            // layer, so nothing is erased first.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            // An empty update rectangle skips painting.
            if (!IsRectEmpty(&ps.rcPaint)) PaintForm(*fw, dc, ps.rcPaint);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_PRINTCLIENT: {  // themed controls draw the form behind their rounded corners
            RECT client;
            GetClientRect(hwnd, &client);
            // The whole client area is painted into the DC passed in wParam.
            PaintForm(*fw, reinterpret_cast<HDC>(wp), client);
            return 0;
        }
        case WM_CTLCOLORSTATIC: {
            Control* c = ControlOfHwnd(*fw, reinterpret_cast<HWND>(lp));
            if (c && (c->kind() == ControlKind::CheckBox || c->kind() == ControlKind::OptionButton)) {
                // Check boxes and option buttons get a null brush and transparent text, so the
                // form's painting shows behind them.
                SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
                return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
            }
            break;
        }
        case kDpiChangedMessage: {
            // Moved to a monitor with another DPI, or the scale changed: the controls, fonts,
            // pictures and chart are laid out again at the new DPI, and the window takes the
            // rectangle Windows suggests (which keeps it under the mouse while it is dragged).
            fw->dpi = HIWORD(wp);
            host.layOut(*fw);
            const RECT* suggested = reinterpret_cast<const RECT*>(lp);
            SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_CLOSE:
            // The request goes to the form model. Returning 0 keeps DefWindowProc from destroying
            // the window here.
            app().dispatch([f] { f->hostCloseRequest(); });
            return 0;
        case WM_MOVE:
            ReportGeometry(*fw);
            return 0;
        case WM_SIZE: {
            if (fw->ready) {
                // Other wParam values give Normal, but the check below leaves them unreported.
                const WindowState s = wp == SIZE_MINIMIZED   ? WindowState::Minimized
                                      : wp == SIZE_MAXIMIZED ? WindowState::Maximized
                                                             : WindowState::Normal;
                if (wp == SIZE_MINIMIZED || wp == SIZE_MAXIMIZED || wp == SIZE_RESTORED) {
                    app().dispatch([f, s] { f->hostWindowState(s); });
                }
            }
            // Size is reported after the state; when minimised, ReportGeometry returns without
            // reporting.
            ReportGeometry(*fw);
            return 0;
        }
        case WM_WINDOWPOSCHANGED: {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
            // Only for z-order changes of a visible window.
            if (!(pos->flags & SWP_NOZORDER) && IsWindowVisible(hwnd)) host.keepApplicationWindowBelow(hwnd);
            break;  // DefWindowProc sends WM_MOVE and WM_SIZE
        }
        case WM_ACTIVATE:
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND focus = GetFocus();
                // The focused child is remembered on deactivation and given back the focus on
                // activation, falling back to the first tab stop when that window no longer
                // exists.
                if (focus && IsChild(hwnd, focus)) fw->lastFocus = focus;
            } else {
                if (IsWindowVisible(hwnd)) host.keepApplicationWindowBelow(hwnd);
                HWND target = fw->lastFocus && IsWindow(fw->lastFocus) ? fw->lastFocus : FirstTabStop(*fw);
                if (target) FocusControl(*fw, target);
            }
            // Returns without DefWindowProc, so the default activation does not move the focus to
            // the form window itself.
            return 0;
        case WM_SETFOCUS: {
            HWND target = fw->lastFocus && IsWindow(fw->lastFocus) ? fw->lastFocus : FirstTabStop(*fw);
            if (target) FocusControl(*fw, target);
            return 0;
        }
        case WM_NEXTDLGCTL:  // a control to focus, or the next or previous tab stop
            // A nonzero lParam means wParam is a window handle. Otherwise a nonzero wParam means
            // the previous tab stop.
            if (lp) FocusControl(*fw, reinterpret_cast<HWND>(wp));
            else PerformKey(*fw, wp ? Key::ShiftTab : Key::Tab);
            return 0;
        case DM_GETDEFID: {
            // The default id is that of the button Return would press, with DC_HASDEFID in the
            // high word, or 0 when there is none.
            const KeyOutcome onReturn = OnKey(*f, FocusedControl(*fw), Key::Return);
            return onReturn.act == KeyOutcome::Act::Press && onReturn.target->hostData
                       ? MAKELRESULT(CwOf(*onReturn.target)->id, DC_HASDEFID)
                       : 0;
        }
        case WM_COMMAND:
            OnCommand(*fw, wp, lp);
            return 0;
        case WM_NOTIFY:
            OnNotify(*fw, reinterpret_cast<const NMHDR*>(lp));
            return 0;
        case WM_TIMER: {
            // Only the base timer id is handled, and only when the window has timers.
            if (wp == kBaseTimerId && fw->timers) fw->timers->tick();
            return 0;
        }
        case WM_MOUSEMOVE:
            // The tray icon's callback arrives at its owner as a mouse move whose lParam is the
            // mouse message: the form receives it with x = that code in pixels.
            if (host.trayAdded_ && host.trayRecord_.owner == f && host.trayRecord_.uCallbackMessage == WM_MOUSEMOVE) {
                // LOWORD(lp) is the tray's mouse message code, turned into an x value by
                // TrayCallbackX.
                const float x = TrayCallbackX(LOWORD(lp), host.twipsPerPixelX());
                // Raised with no buttons, no shift keys and y 0.
                app().dispatch([f, x] { f->Form_MouseMove(0, 0, x, 0); });
                return 0;
            }
            OnMouse(*fw, msg, wp, lp);
            return 0;
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: case WM_RBUTTONUP:
        case WM_MBUTTONDOWN: case WM_MBUTTONUP:
            OnMouse(*fw, msg, wp, lp);
            return 0;
        case WM_SETCURSOR: {
            // The hand over links; every other place gets the class's arrow.
            if (reinterpret_cast<HWND>(wp) == hwnd && LOWORD(lp) == HTCLIENT) {
                POINT pt;
                GetCursorPos(&pt);
                ScreenToClient(hwnd, &pt);
                Control* c = HitTest(*fw, pt);
                if (c && c->mousePointer == MousePointer::Hand) {
                    SetCursor(LoadCursor(nullptr, IDC_HAND));
                    // Returning TRUE stops DefWindowProc from setting the class cursor.
                    return TRUE;
                }
            }
            break;
        }
        case WM_CAPTURECHANGED:
            // lParam is the window gaining capture. Losing capture to any other window clears the
            // captured control.
            if (reinterpret_cast<HWND>(lp) != hwnd) fw->captured = nullptr;
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace ui::win32
