// How a chart is drawn, as both hosts draw it.
#include <gtest/gtest.h>

#include "ui/chart_layout.h"

namespace {

using ui::chart::Box;
using ui::chart::Point;

TEST(ChartLayout, RunsGoOldestLeftToNewestRightWithGapsAtEmptyPoints) {
    const Box plot{10, 0, 110, 100};  // 100 pixels wide and high
    using P = std::optional<double>;
    struct Case {
        const char* name;
        std::vector<P> points;
        std::vector<std::vector<Point>> runs;
    };
    const Case cases[] = {
        {"all empty", {P{}, P{}, P{}}, {}},
        {"one run", {P{0}, P{50}, P{100}}, {{{10, 100}, {60, 50}, {110, 0}}}},
        {"a gap splits the line", {P{25}, P{}, P{75}}, {{{10, 75}}, {{110, 25}}}},
        {"values outside the range are clamped", {P{-5}, P{}, P{}, P{}, P{150}}, {{{10, 100}}, {{110, 0}}}},
        {"two runs", {P{}, P{20}, P{40}, P{}, P{60}}, {{{35, 80}, {60, 60}}, {{110, 40}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::chart::Runs(c.points, 0, 100, plot), c.runs);
    }
}

TEST(ChartLayout, AxisLabelsGoFromTheMinimumToTheMaximum) {
    struct Case {
        double minimum, maximum;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {0, 100, {"0%", "25%", "50%", "75%", "100%"}},
        {0, 50, {"0%", "13%", "25%", "38%", "50%"}},  // halves round away from zero
        {20, 60, {"20%", "30%", "40%", "50%", "60%"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::chart::AxisLabels(c.minimum, c.maximum), c.labels) << c.maximum;
}

TEST(ChartLayout, ThePlotLeavesRoomForTheLabels) {
    // The dashboard's chart at 96 DPI with labels 24 x 12 pixels: the labels to the left, half a
    // label line above the top line and below the bottom one.
    const Box plot = ui::chart::PlotArea(400, 150, 24, 12);
    EXPECT_EQ(plot, (Box{30, 7, 394, 143}));
    EXPECT_FLOAT_EQ(ui::chart::RowY(plot, 0), 143);
    EXPECT_FLOAT_EQ(ui::chart::RowY(plot, ui::chart::kRows), 7);
    EXPECT_FLOAT_EQ(ui::chart::ColumnX(plot, ui::chart::kColumns), 394);
    // Too small for labels: the line uses the whole window.
    EXPECT_EQ(ui::chart::PlotArea(20, 10, 24, 12), (Box{0, 0, 20, 10}));
    // The same chart at 144 DPI: window, labels and margins all half as large again.
    EXPECT_EQ(ui::chart::PlotArea(600, 225, 36, 18, 1.5f), (Box{45, 11, 591, 214}));
}

TEST(ChartLayout, TheBoxesOfARunCoverItsLineAtTheWindowsScale) {
    // A lone point's dot, and a segment: the pen and the dot grow with the scale, and so must
    // the pixels a change repaints, or a 200 % screen keeps the line's old edges.
    const std::vector<ui::chart::Point> dot{{100, 50}};
    const std::vector<ui::chart::Point> segment{{100, 50}, {110, 40}};
    EXPECT_EQ(ui::chart::RunBoxes(dot), (std::vector<Box>{{93.5f, 43.5f, 106.5f, 56.5f}}));
    EXPECT_EQ(ui::chart::RunBoxes(dot, 2), (std::vector<Box>{{89, 39, 111, 61}}));
    EXPECT_EQ(ui::chart::RunBoxes(segment), (std::vector<Box>{{96, 36, 114, 54}}));
    EXPECT_EQ(ui::chart::RunBoxes(segment, 2), (std::vector<Box>{{94, 34, 116, 56}}));
}

}  // namespace
