// When a window paints what its timers changed: a tick's caption changes wait for the next reading.
#include <gtest/gtest.h>

#include "support/fake_host.h"
#include "ui/application.h"
#include "ui/paint_gathering.h"

namespace {

class frmTicks : public ui::Form {
public:
    static constexpr const char* kName = "frmTicks";
    frmTicks() : ui::Form(kName) {}
    ui::Label lblUptime{*this, "lblUptime", {}, ""};
    ui::Label lblCpu{*this, "lblCpu", {}, ""};
    ui::Chart chart{*this, "chart", {}, 60};
};

class PaintGatheringTest : public ::testing::Test {
protected:
    PaintGatheringTest() { ui::setApp(&application); }
    fakes::FakeHost host;
    ui::Application application{host};
    frmTicks& f = application.form<frmTicks>();
    ui::PaintGathering paints;

    // One tick that changes these controls; what it paints at its end.
    std::vector<ui::Control*> tick(std::initializer_list<ui::Control*> changed) {
        paints.beginTick();
        for (ui::Control* c : changed) paints.holdBack(*c);
        return paints.endTick();
    }
};

using Painted = std::vector<ui::Control*>;

TEST_F(PaintGatheringTest, ACaptionChangedWithoutAReadingIsPaintedWithTheNextReading) {
    EXPECT_EQ(tick({&f.lblUptime}), Painted{});  // the second changed on the tick without a reading
    EXPECT_EQ(tick({&f.lblUptime, &f.chart, &f.lblCpu}), (Painted{&f.lblUptime, &f.lblCpu}));
    EXPECT_EQ(tick({}), Painted{});
    EXPECT_EQ(tick({&f.lblUptime, &f.chart}), Painted{&f.lblUptime});  // the second changed with the reading
}

TEST_F(PaintGatheringTest, NothingWaitsLongerThanOneTick) {
    EXPECT_EQ(tick({&f.lblUptime}), Painted{});
    EXPECT_EQ(tick({&f.lblUptime}), Painted{&f.lblUptime});  // no reading came (the sampler skipped one)
    EXPECT_EQ(tick({&f.lblCpu}), Painted{});
    EXPECT_EQ(paints.takeAll(), Painted{&f.lblCpu});
    EXPECT_EQ(paints.takeAll(), Painted{});
}

TEST_F(PaintGatheringTest, ChangesOutsideATickArePaintedAtOnce) {
    EXPECT_FALSE(paints.holdBack(f.lblUptime));  // a click's, a key's
    paints.beginTick();
    EXPECT_TRUE(paints.holdBack(f.lblUptime));
    EXPECT_FALSE(paints.holdBack(f.chart));  // a reading is painted with the tick
}

}  // namespace
