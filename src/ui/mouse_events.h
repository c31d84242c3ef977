// The events a control raises for the mouse, decided once for both hosts in the order a Windows
// program gets them: a click is MouseDown, MouseUp, Click; a double-click is MouseDown, MouseUp,
// Click, DblClick, MouseUp: its second press raises only DblClick, and its release is no click of
// its own. A release raises Click only for the left button and only inside the control.
#pragma once
#include <cstdint>
#include <vector>

#include "ui/control.h"

namespace ui {

enum class MouseInput { Move, Press, DoublePress, Release };
enum class MouseEvent { MouseDown, MouseMove, MouseUp, Click, DblClick };

// A mouse event as the handlers receive it: button and shift codes, position in twips.
struct MouseArgs {
    int16_t button = 0, shift = 0;
    float x = 0, y = 0;
};

// The mouse sequence of one control (or one window's painted controls).
class MouseSequence {
public:
    // The events one input raises, in order. raisesClick: the host raises Click from the mouse
    // for this control (a native button raises its own).
    std::vector<MouseEvent> on(MouseInput input, int16_t button, bool inside, bool raisesClick);

private:
    bool afterDouble_ = false;  // the next left-button release ends a double-click
};

// Runs the control's handlers of those events.
void Raise(Control& c, const std::vector<MouseEvent>& events, const MouseArgs& args);

}  // namespace ui
