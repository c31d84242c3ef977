// What keys do in a window, decided by the window model for both hosts.
#include <gtest/gtest.h>

#include "support/fake_host.h"
#include "ui/application.h"
#include "ui/keyboard.h"

namespace {

using ui::Key;

// A form with what keys must handle: two tab stops with the same index, an option group in a
// container whose tab order differs from its creation order, a multi-line box, default and
// cancel buttons, and tab stops that cannot take the focus.
class frmKeys : public ui::Form {
public:
    static constexpr const char* kName = "frmKeys";
    frmKeys() : ui::Form(kName) {
        const std::pair<ui::Control*, int> tabs[] = {{&txtName, 1}, {&txtSame, 1}, {&optA, 2}, {&optC, 3}, {&optB, 4},
                                                     {&txtMsg, 5},  {&cmdOK, 6},   {&cmdCancel, 7}, {&cmdHidden, 8},
                                                     {&cmdOff, 9}};
        for (const auto& [c, index] : tabs) c->tabIndex = index;
        cmdOK.isDefault = true;
        cmdCancel.isCancel = true;
        cmdHidden.setVisible(false);
        cmdOff.setEnabled(false);
        for (ui::Control* c : {static_cast<ui::Control*>(&optA), static_cast<ui::Control*>(&optB),
                               static_cast<ui::Control*>(&optC), static_cast<ui::Control*>(&cmdOK),
                               static_cast<ui::Control*>(&cmdCancel)}) {
            c->Click = [this, c] { clicks.push_back(c->name()); };
        }
    }
    ui::TextBox txtName{*this, "txtName", {}, "", false};
    ui::TextBox txtSame{*this, "txtSame", {}, "", false};
    ui::Frame fraGroup{*this, "fraGroup", {}, ""};
    ui::OptionButton optA{*this, "optA", {}, "A", &fraGroup};
    ui::OptionButton optB{*this, "optB", {}, "B", &fraGroup};
    ui::OptionButton optC{*this, "optC", {}, "C", &fraGroup};
    ui::TextBox txtMsg{*this, "txtMsg", {}, "", true};
    ui::Button cmdOK{*this, "cmdOK", {}, "OK"};
    ui::Button cmdCancel{*this, "cmdCancel", {}, "Cancel"};
    ui::Button cmdHidden{*this, "cmdHidden", {}, "Hidden"};
    ui::Button cmdOff{*this, "cmdOff", {}, "Off"};
    std::vector<std::string> clicks;
};

class Keyboard : public ::testing::Test {
protected:
    Keyboard() { ui::setApp(&application); }
    fakes::FakeHost host;
    ui::Application application{host};
    frmKeys& f() { return application.form<frmKeys>(); }

    std::string focused() {
        ui::Control* c = host.focused(f());
        return c ? c->name() : "(none)";
    }
    // The names the focus visits, one per key press.
    std::vector<std::string> walk(Key key, int presses) {
        std::vector<std::string> visited;
        for (int i = 0; i < presses; ++i) {
            host.pressKey(f(), key);
            visited.push_back(focused());
        }
        return visited;
    }
};

TEST_F(Keyboard, TabFollowsTheTabOrderWithAnOptionGroupAsOneStop) {
    f().Show();
    EXPECT_EQ(focused(), "txtName");  // the first stop, when the window shows
    // Equal indices keep the order the window made them in; the group with none selected is its
    // first option in tab order; hidden and disabled buttons are passed; the end wraps.
    EXPECT_EQ(walk(Key::Tab, 7),
              (std::vector<std::string>{"txtSame", "optA", "txtMsg", "cmdOK", "cmdCancel", "txtName", "txtSame"}));
    EXPECT_EQ(walk(Key::ShiftTab, 3), (std::vector<std::string>{"txtName", "cmdCancel", "cmdOK"}));
    EXPECT_TRUE(f().clicks.empty()) << "moving the focus selects and presses nothing";

    // A group with a selection is reached at the selected option, from both sides.
    f().optB.setValue(true);
    host.focus(f().txtMsg);
    EXPECT_EQ(walk(Key::ShiftTab, 2), (std::vector<std::string>{"optB", "txtSame"}));
    EXPECT_EQ(walk(Key::Tab, 2), (std::vector<std::string>{"optB", "txtMsg"}));
}

TEST_F(Keyboard, ArrowsMoveAndSelectWithinTheGroupInTabOrder) {
    f().Show();
    host.focus(f().optA);
    EXPECT_EQ(walk(Key::Down, 3), (std::vector<std::string>{"optC", "optB", "optA"}));  // wraps
    EXPECT_EQ(walk(Key::Up, 1), (std::vector<std::string>{"optB"}));
    EXPECT_EQ(f().clicks, (std::vector<std::string>{"optC", "optB", "optA", "optB"}));
    EXPECT_TRUE(f().optB.value());
    EXPECT_FALSE(f().optA.value());

    f().optC.setEnabled(false);
    host.focus(f().optA);
    EXPECT_EQ(walk(Key::Right, 1), (std::vector<std::string>{"optB"}));  // the disabled one is passed

    // Anywhere else the arrows are the control's own (a caret, a date's field).
    host.focus(f().txtName);
    f().clicks.clear();
    EXPECT_EQ(walk(Key::Down, 1), (std::vector<std::string>{"txtName"}));
    EXPECT_TRUE(f().clicks.empty());
}

TEST_F(Keyboard, ReturnAndEscapePressTheirButtons) {
    struct Case {
        const char* focus;
        Key key;
        const char* pressed;  // "" when the key stays with the focused control
    };
    const Case cases[] = {
        {"txtName", Key::Return, "cmdOK"},     // the default button
        {"optA", Key::Return, "cmdOK"},
        {"cmdCancel", Key::Return, "cmdCancel"},  // a focused button is pressed itself
        {"txtMsg", Key::Return, ""},           // a new line in the message
        {"txtName", Key::Escape, "cmdCancel"},
        {"txtMsg", Key::Escape, "cmdCancel"},
        {"cmdOK", Key::Escape, "cmdCancel"},
    };
    f().Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + (c.key == Key::Return ? " Return" : " Escape"));
        f().clicks.clear();
        host.focus(*f().control(c.focus));
        host.pressKey(f(), c.key);
        EXPECT_EQ(f().clicks, std::string(c.pressed).empty() ? std::vector<std::string>{}
                                                              : std::vector<std::string>{c.pressed});
    }
    // A disabled default or cancel button is not pressed by its key either.
    f().cmdOK.setEnabled(false);
    f().cmdCancel.setEnabled(false);
    f().clicks.clear();
    host.focus(f().txtName);
    host.pressKey(f(), Key::Return);
    host.pressKey(f(), Key::Escape);
    EXPECT_TRUE(f().clicks.empty());
}

}  // namespace
