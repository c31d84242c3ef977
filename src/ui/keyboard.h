// What a key press does in a window, decided once for every host, as a Windows dialog does it:
// Tab and Shift+Tab follow the tab order and leave every control, multi-line text boxes too; the
// option buttons of one container are one tab stop (the selected one, or the first when none is)
// and the arrow keys move and select within them; Return presses the focused button, else the
// window's default button (a multi-line text box keeps it for a new line); Escape presses the
// cancel button. The host tells which control has the focus and carries out the outcome; keys
// the outcome leaves alone (typing, arrows in a text box or a date picker, Space) stay the
// native control's.
#pragma once
#include <functional>
#include <vector>

#include "ui/form.h"

namespace ui {

enum class Key { Tab, ShiftTab, Left, Up, Right, Down, Return, Escape };

struct KeyOutcome {
    enum class Act {
        None,    // the key is the focused control's own
        Focus,   // move the focus to target
        Select,  // move the focus to target, an option button, and select it as a click would
        Press,   // press target, a button, as a click would
    };
    Act act = Act::None;
    Control* target = nullptr;
};

// Shown unless the control or one of the frames it lies in is hidden.
bool Shown(const Control& c);

// The controls that take the focus by Tab, in tab order (equal indices keep the order in which
// the window made them), whether or not they can take it now.
std::vector<Control*> TabOrder(const Form& f);

// The control that takes the focus when the window gets it and none had it before.
Control* FirstFocus(const Form& f);

KeyOutcome OnKey(const Form& f, const Control* focused, Key key);

// Carries out an outcome: focus moves the host's focus (it runs first, so that the handlers
// see the focus where the user put it); a selection or a press then runs the control's events,
// as a click would. Returns false when the key is left to the focused control.
bool Perform(const KeyOutcome& outcome, const std::function<void(Control&)>& focus);

}  // namespace ui
