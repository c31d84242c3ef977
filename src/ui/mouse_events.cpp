/*
 * Turns raw mouse input into a control's events and runs its handlers. MouseSequence::on keeps one
 * flag across calls: a left double-press sets it, so the release that follows raises only MouseUp.
 * Raise then calls each handler present, in order.
 */
#include "ui/mouse_events.h"

#include "ui/geometry.h"

namespace ui {

std::vector<MouseEvent> MouseSequence::on(MouseInput input, int16_t button, bool inside, bool raisesClick) {
    const bool left = button == kLeftButton;
    switch (input) {
        case MouseInput::Move:
            return {MouseEvent::MouseMove};
        case MouseInput::Press:
            // A new left press clears the flag, so an earlier double-press cannot suppress this
            // press's click.
            if (left) afterDouble_ = false;
            return {MouseEvent::MouseDown};
        case MouseInput::DoublePress:
            // A double-press of any other button counts as an ordinary press.
            if (!left) return {MouseEvent::MouseDown};
            afterDouble_ = true;
            return {MouseEvent::DblClick};
        case MouseInput::Release: {
            const bool endsDouble = left && afterDouble_;
            if (left) afterDouble_ = false;
            // Click needs all four: the left button, a release inside the control, a host-raised
            // click, and not the end of a double-click.
            if (left && inside && raisesClick && !endsDouble) return {MouseEvent::MouseUp, MouseEvent::Click};
            return {MouseEvent::MouseUp};
        }
    }
    return {};
}

void Raise(Control& c, const std::vector<MouseEvent>& events, const MouseArgs& a) {
    for (MouseEvent e : events) {
        switch (e) {
            case MouseEvent::MouseDown:
                if (c.MouseDown) c.MouseDown(a.button, a.shift, a.x, a.y);
                break;
            case MouseEvent::MouseMove:
                if (c.MouseMove) c.MouseMove(a.button, a.shift, a.x, a.y);
                break;
            case MouseEvent::MouseUp:
                if (c.MouseUp) c.MouseUp(a.button, a.shift, a.x, a.y);
                break;
            case MouseEvent::Click:
                if (c.Click) c.Click();
                break;
            case MouseEvent::DblClick:
                if (c.DblClick) c.DblClick();
                break;
        }
    }
}

}  // namespace ui
