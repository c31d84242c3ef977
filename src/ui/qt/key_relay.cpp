/*
 * Turns Qt key presses into the window model's keys and lets the model act on them before the
 * watched widget does. ModelKey maps a press to a Key. KeyRelay remembers the control each watched
 * widget stands for, asks OnKey what the key means there, and hands Perform a callback that
 * focuses the target's widget.
 */
#include "ui/qt/key_relay.h"

#include <QWidget>

namespace ui::qt {

std::optional<Key> ModelKey(const QKeyEvent& e) {
    // The keypad flag is dropped, so keypad Enter and the keypad arrows count as the main keys.
    const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
    switch (e.key()) {
        case Qt::Key_Tab: return mods & Qt::ShiftModifier ? Key::ShiftTab : Key::Tab;
        case Qt::Key_Backtab: return Key::ShiftTab;
        case Qt::Key_Escape: return Key::Escape;
        default: break;
    }
    // Tab, Backtab and Escape are decided above with or without Shift; only the remaining keys
    // give way to it.
    if (mods & Qt::ShiftModifier) return std::nullopt;  // Shift+arrow selects text; Shift+Return is a line
    switch (e.key()) {
        case Qt::Key_Left: return Key::Left;
        case Qt::Key_Up: return Key::Up;
        case Qt::Key_Right: return Key::Right;
        case Qt::Key_Down: return Key::Down;
        case Qt::Key_Return:
        case Qt::Key_Enter: return Key::Return;
        default: return std::nullopt;
    }
}

KeyRelay::KeyRelay(Form& f, QObject* parent) : QObject(parent), form_(f) {}

void KeyRelay::watch(QObject* widget, Control* c) {
    controls_.insert(widget, c);
    widget->installEventFilter(this);
}

bool KeyRelay::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QObject::eventFilter(watched, e);
    const std::optional<Key> key = ModelKey(*static_cast<QKeyEvent*>(e));
    // Keys the model does not decide go on to the widget untouched.
    if (!key) return false;
    // value() gives null for the window, which was watched with a null control.
    const KeyOutcome outcome = OnKey(form_, controls_.value(watched), *key);
    // Whether the press is consumed is Perform's answer; focus moved here is marked as tab focus.
    return Perform(outcome, [](Control& target) {
        if (auto* w = static_cast<QWidget*>(target.hostData)) w->setFocus(Qt::TabFocusReason);
    });
}

}  // namespace ui::qt
