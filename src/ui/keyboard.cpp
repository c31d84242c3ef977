/*
 * Decides what Tab, the arrows, Return and Escape do in a form, using only its controls, and then
 * carries out the result. TabOrder sorts the controls by tabIndex, and Stops reduces that to the
 * reachable stops, one per option group. Tab and Arrow step cyclically through the stops or
 * through one group, and ButtonOf finds the default or cancel button. OnKey chooses among these,
 * and Perform moves the focus through the host's callback, then runs a selection or press inside
 * app().dispatch.
 */
#include "ui/keyboard.h"

#include <algorithm>

#include "ui/application.h"

namespace ui {

namespace {

// A control is reachable only when it is enabled and it and all its containers are visible.
bool Reachable(const Control& c) { return c.enabled() && Shown(c); }

bool IsOption(const Control* c) { return c && c->kind() == ControlKind::OptionButton; }

bool SameGroup(const Control& a, const Control& b) {
    // The group is the option buttons sharing a container pointer, so options with no container
    // form one group together.
    return IsOption(&a) && IsOption(&b) && a.container() == b.container();
}

// The options of c's group that can take the focus, in tab order.
std::vector<Control*> GroupOf(const std::vector<Control*>& order, const Control& c) {
    std::vector<Control*> group;
    for (Control* o : order) {
        if (SameGroup(*o, c) && Reachable(*o)) group.push_back(o);
    }
    return group;
}

// The tab stops as Tab visits them: each control that can take the focus, and for an option
// group the selected option, or the first when none is selected, in the place of its first option.
std::vector<Control*> Stops(const Form& f) {
    const std::vector<Control*> order = TabOrder(f);
    std::vector<Control*> stops;
    for (Control* c : order) {
        if (!Reachable(*c)) continue;
        if (!IsOption(c)) {
            stops.push_back(c);
            continue;
        }
        const std::vector<Control*> group = GroupOf(order, *c);
        // c is reachable, so the group holds at least c. Only the group's first reachable option
        // adds the stop, so the group appears once.
        if (group.front() != c) continue;  // the group already has its stop
        auto selected = std::find_if(group.begin(), group.end(),
                                     [](Control* o) { return static_cast<OptionButton*>(o)->value(); });
        stops.push_back(selected != group.end() ? *selected : group.front());
    }
    return stops;
}

KeyOutcome Tab(const Form& f, const Control* focused, bool backwards) {
    const std::vector<Control*> stops = Stops(f);
    if (stops.empty()) return {};
    // Where the focus is now: its own stop, or its group's.
    auto here = std::find_if(stops.begin(), stops.end(), [focused](Control* s) {
        // Focus on an unselected option of a group still matches that group's stop.
        return s == focused || (focused && SameGroup(*s, *focused));
    });
    // With no focus, or focus outside every stop, Tab goes to the first stop and Shift+Tab to the
    // last.
    if (here == stops.end()) return {KeyOutcome::Act::Focus, backwards ? stops.back() : stops.front()};
    const auto n = static_cast<std::ptrdiff_t>(stops.size());
    const std::ptrdiff_t at = here - stops.begin();
    // Adding n-1 instead of subtracting 1 keeps the operand non-negative. With n = 3, forward from
    // 2 gives (2+1)%3 = 0, and backward from 0 gives (0+2)%3 = 2.
    return {KeyOutcome::Act::Focus, stops[static_cast<size_t>((at + (backwards ? n - 1 : 1)) % n)]};
}

KeyOutcome Arrow(const Form& f, const Control* focused, bool backwards) {
    if (!IsOption(focused)) return {};
    const std::vector<Control*> group = GroupOf(TabOrder(f), *focused);
    auto here = std::find(group.begin(), group.end(), focused);
    // An unreachable focused option is not in the group, and a group of one has nowhere to move,
    // so both leave the key alone.
    if (here == group.end() || group.size() < 2) return {};
    const auto n = static_cast<std::ptrdiff_t>(group.size());
    const std::ptrdiff_t at = here - group.begin();
    return {KeyOutcome::Act::Select, group[static_cast<size_t>((at + (backwards ? n - 1 : 1)) % n)]};
}

Control* ButtonOf(const Form& f, bool cancel) {
    for (Control* c : f.controls()) {
        if (c->kind() != ControlKind::Button || !Reachable(*c)) continue;
        const auto* b = static_cast<const Button*>(c);
        // The first reachable button in the form's control order that carries the flag wins.
        if (cancel ? b->isCancel : b->isDefault) return c;
    }
    return nullptr;
}

}  // namespace

bool Shown(const Control& c) {
    // Walks up through the containers, and any hidden one hides the control.
    for (const Control* p = &c; p; p = p->container()) {
        if (!p->visible()) return false;
    }
    return true;
}

std::vector<Control*> TabOrder(const Form& f) {
    std::vector<Control*> order;
    for (Control* c : f.controls()) {
        // A negative tabIndex keeps the control out of the tab order.
        if (c->tabIndex >= 0) order.push_back(c);
    }
    std::stable_sort(order.begin(), order.end(), [](const Control* a, const Control* b) { return a->tabIndex < b->tabIndex; });
    return order;
}

Control* FirstFocus(const Form& f) {
    const std::vector<Control*> stops = Stops(f);
    return stops.empty() ? nullptr : stops.front();
}

KeyOutcome OnKey(const Form& f, const Control* focused, Key key) {
    switch (key) {
        case Key::Tab:
        case Key::ShiftTab:
            return Tab(f, focused, key == Key::ShiftTab);
        case Key::Left:
        case Key::Up:
        case Key::Right:
        case Key::Down:
            return Arrow(f, focused, key == Key::Left || key == Key::Up);
        case Key::Return: {
            if (focused && focused->kind() == ControlKind::Button) {
                // KeyOutcome holds a non-const pointer, so the const is cast away.
                return {KeyOutcome::Act::Press, const_cast<Control*>(focused)};
            }
            if (focused && focused->kind() == ControlKind::TextBox && static_cast<const TextBox*>(focused)->multiLine) {
                return {};
            }
            Control* def = ButtonOf(f, false);
            return def ? KeyOutcome{KeyOutcome::Act::Press, def} : KeyOutcome{};
        }
        case Key::Escape: {
            Control* cancel = ButtonOf(f, true);
            return cancel ? KeyOutcome{KeyOutcome::Act::Press, cancel} : KeyOutcome{};
        }
    }
    return {};
}

bool Perform(const KeyOutcome& outcome, const std::function<void(Control&)>& focus) {
    Control* target = outcome.target;
    // Returns false when nothing is to be done or there is no target.
    if (outcome.act == KeyOutcome::Act::None || !target) return false;
    focus(*target);
    if (outcome.act == KeyOutcome::Act::Select) {
        auto* option = static_cast<OptionButton*>(target);
        // Handlers run through dispatch, so an exception they throw is caught there and forms they
        // discard outlive them.
        app().dispatch([option] { option->userSelect(); });
    } else if (outcome.act == KeyOutcome::Act::Press) {
        app().dispatch([target] { if (target->Click) target->Click(); });
    }
    return true;
}

}  // namespace ui
