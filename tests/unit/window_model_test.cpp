/*
 * Unit tests of the window model against a fake host, whose log records what reaches the window
 * system. Each form type is reached through application.form<T>(), which returns the same instance
 * until the form is unloaded. The tests check that a form loads once, and that a form unloaded
 * inside a dispatched handler stays usable until that handler returns and then starts over. They
 * also check the rules that option buttons, timers and charts keep, and that dispatch contains a
 * handler's exception. A second suite feeds ui::MouseSequence a window system's inputs and checks
 * which model events each input raises.
 */
#include <gtest/gtest.h>

#include "support/fake_host.h"
#include "ui/application.h"
#include "ui/mouse_events.h"
#include "ui/timer_menu.h"

namespace {

// A secondary window that is discarded when it closes.
class frmTest : public ui::Form {
public:
    static constexpr const char* kName = "frmTest";
    frmTest() : ui::Form(kName) {}
    ui::Frame fraA{*this, "fraA", {0, 0, 1000, 1000}, "A"};
    // opt1 and opt2 name fraA as their container, and opt3 names none, so they form two separate
    // option groups; OptionButtonsAreGroupedByContainer relies on this split.
    ui::OptionButton opt1{*this, "opt1", {}, "1", &fraA};
    ui::OptionButton opt2{*this, "opt2", {}, "2", &fraA};
    ui::OptionButton opt3{*this, "opt3", {}, "3"};
    // Built with false, which DisabledTimerDoesNotTick shows leaves the timer disabled until
    // setEnabled(true).
    ui::Timer tmr{*this, "tmr", 100, false};
    ui::TextBox txt{*this, "txt", {}, "initial", false};
    // Sixty points, addressed as rows 1 to 60.
    ui::Chart chart{*this, "chart", {}, 60};
    // Counts Form_Load calls, so repeated Show and Load calls can be checked to load only once.
    int loads = 0;
    void Form_Load() override { ++loads; }
};

class WindowModel : public ::testing::Test {
protected:
    // The fixture's members are built before this body runs, so the application exists when it is
    // installed, before any test body asks for a form.
    WindowModel() { ui::setApp(&application); }
    fakes::FakeHost host;
    ui::Application application{host};
};

TEST_F(WindowModel, EachWindowExistsOnceAndLoadsOnce) {
    frmTest& a = application.form<frmTest>();
    EXPECT_EQ(&a, &application.form<frmTest>());
    a.Show();
    a.Load();
    a.Show();
    EXPECT_EQ(a.loads, 1);
    // realize appears once, at the first Show; the explicit Load between the two Shows adds no
    // entry and no second Form_Load.
    EXPECT_EQ(host.log, (std::vector<std::string>{"realize frmTest", "show frmTest", "show frmTest"}));
}

TEST_F(WindowModel, UnloadedWindowStartsFromItsInitialState) {
    // Unloading inside a dispatched handler: the form stays alive until the handler returns, and
    // afterwards form<frmTest>() builds a fresh one whose text is the constructor's "initial"
    // again.
    application.dispatch([&] {
        frmTest& f = application.form<frmTest>();
        f.Show();
        f.txt.setText("typed");
        EXPECT_TRUE(f.Unload());
        // Still alive while the handler that unloaded it runs.
        EXPECT_EQ(f.txt.text(), "typed");
    });
    EXPECT_FALSE(application.isLoaded<frmTest>());
    EXPECT_EQ(application.form<frmTest>().txt.text(), "initial");
}

TEST_F(WindowModel, OptionButtonsAreGroupedByContainer) {
    frmTest& f = application.form<frmTest>();
    // opt3 is in the other group, so selecting opt1 and then opt2 clears opt1 but leaves opt3 set.
    f.opt3.setValue(true);
    f.opt1.setValue(true);
    f.opt2.userSelect();
    EXPECT_FALSE(f.opt1.value());
    EXPECT_TRUE(f.opt2.value());
    EXPECT_TRUE(f.opt3.value());
}

TEST_F(WindowModel, DisabledTimerDoesNotTick) {
    frmTest& f = application.form<frmTest>();
    int ticks = 0;
    f.tmr.Tick = [&] { ++ticks; };
    // The timer is still disabled, so this fire does not reach Tick; only the fire after
    // setEnabled(true) counts, giving 1.
    f.tmr.fire();
    f.tmr.setEnabled(true);
    f.tmr.fire();
    EXPECT_EQ(ticks, 1);
}

TEST_F(WindowModel, ChartRowsAreNumberedFromOne) {
    frmTest& f = application.form<frmTest>();
    f.chart.setRow(60);
    f.chart.setData(42.5);
    f.chart.setRow(61);  // out of range: the selection stays
    f.chart.setData(std::nullopt);
    EXPECT_EQ(f.chart.point(60), std::nullopt);
    f.chart.setRow(1);
    f.chart.setData(7);
    EXPECT_EQ(f.chart.point(1), 7);
    EXPECT_EQ(f.chart.point(2), std::nullopt);
}

TEST_F(WindowModel, HandlerErrorsDoNotEscape) {
    bool after = false;
    // dispatch contains the exception, so the next dispatch still runs and sets after.
    application.dispatch([] { throw std::runtime_error("broken"); });
    application.dispatch([&] { after = true; });
    EXPECT_TRUE(after);
}

}  // namespace

namespace {

TEST(MouseSequence, RaisesTheEventsOfAWindowsProgramInOrder) {
    using ui::MouseEvent;
    using ui::MouseInput;
    using Events = std::vector<MouseEvent>;
    // raisesClick false stands for a native button that raises its own Click, so its release
    // yields MouseUp only. A release outside the control, a right button and the release after a
    // double-press also yield MouseUp without Click. A right-button double-press comes out as a
    // plain MouseDown.
    const Events click{MouseEvent::MouseUp, MouseEvent::Click};
    const Events up{MouseEvent::MouseUp};
    const Events down{MouseEvent::MouseDown};
    struct Step {
        MouseInput input;
        int16_t button;
        bool inside;
        Events raised;
    };
    struct Case {
        const char* name;
        bool raisesClick;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a click", true, {{MouseInput::Press, ui::kLeftButton, true, down}, {MouseInput::Release, ui::kLeftButton, true, click}}},
        {"a double-click, then a click", true,
         {{MouseInput::Press, ui::kLeftButton, true, down},
          {MouseInput::Release, ui::kLeftButton, true, click},
          {MouseInput::DoublePress, ui::kLeftButton, true, {MouseEvent::DblClick}},
          {MouseInput::Release, ui::kLeftButton, true, up},
          {MouseInput::Press, ui::kLeftButton, true, down},
          {MouseInput::Release, ui::kLeftButton, true, click}}},
        {"released outside", true, {{MouseInput::Press, ui::kLeftButton, true, down}, {MouseInput::Release, ui::kLeftButton, false, up}}},
        {"the right button", true,
         {{MouseInput::Press, ui::kRightButton, true, down},
          {MouseInput::Release, ui::kRightButton, true, up},
          {MouseInput::DoublePress, ui::kRightButton, true, down}}},
        {"a native button raises its own click", false,
         {{MouseInput::Press, ui::kLeftButton, true, down}, {MouseInput::Release, ui::kLeftButton, true, up}}},
        {"a move", true, {{MouseInput::Move, 0, true, {MouseEvent::MouseMove}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sequence for each case, so one case's last press cannot turn the next case's
        // first press into a double-click.
        ui::MouseSequence sequence;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            EXPECT_EQ(sequence.on(s.input, s.button, s.inside, c.raisesClick), s.raised) << "step " << i;
        }
    }
}

}  // namespace
