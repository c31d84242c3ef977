// Where a label's caption is drawn when it outgrows its box, as both hosts draw it.
#include <gtest/gtest.h>

#include "ui/label_fit.h"

namespace {

using ui::Alignment;
using ui::LabelBox;
using ui::LabelCaption;

TEST(LabelFit, ACaptionThatOutgrowsItsLabelGrowsAwayFromItsAlignedEdgeUpToTheWindowsEdges) {
    // A one-line label at x 100, 50 wide and 15 high, in a window 300 wide; lines are 13 high.
    struct Case {
        const char* name;
        Alignment alignment;
        int left;
        LabelCaption caption;
        LabelBox box;
    };
    const Case cases[] = {
        {"fits", Alignment::Left, 100, {40, 13, false}, {100, 50, 15, false}},
        {"left: grows to the right", Alignment::Left, 100, {78, 13, false}, {100, 80, 15, false}},
        {"left: up to the window's edge, then wraps", Alignment::Left, 100, {400, 13, false}, {100, 200, 15, true}},
        {"right: grows to the left", Alignment::Right, 100, {78, 13, false}, {70, 80, 15, false}},
        {"right: up to the window's edge, then wraps", Alignment::Right, 100, {400, 13, false}, {0, 150, 15, true}},
        {"centre: both ways", Alignment::Center, 100, {88, 13, false}, {80, 90, 15, false}},
        {"centre: pushed off the left edge", Alignment::Center, 10, {198, 13, false}, {0, 200, 15, false}},
        {"centre: pushed off the right edge", Alignment::Center, 240, {198, 13, false}, {100, 200, 15, false}},
        {"centre: wider than the window wraps in it", Alignment::Center, 100, {400, 13, false}, {0, 300, 15, true}},
        {"a caption with a line break wraps in its box", Alignment::Left, 100, {400, 13, true}, {100, 50, 15, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::FitLabel(c.left, 50, 15, c.alignment, 300, c.caption), c.box) << c.name;
    }
    // A label drawn for two lines keeps its box and wraps in it.
    EXPECT_EQ(ui::FitLabel(100, 50, 30, Alignment::Left, 300, {400, 13, false}), (LabelBox{100, 50, 30, true}));
}

TEST(LabelFit, ABoxALittleLowerThanItsLinesIsMadeAsHighAsThem) {
    // At 125 % a label 18 pixels high may get a font whose lines are 19: its last row would be
    // cut. A box that holds its lines, or is far from a whole line more, keeps its height.
    struct Case {
        int height, lineHeight, drawnHeight;
    };
    const Case cases[] = {
        {18, 19, 19},  // one line, a pixel short
        {36, 19, 38},  // two lines, two pixels short
        {19, 19, 19},  // exactly one line
        {25, 19, 25},  // room to spare
        {27, 19, 27},  // nearer one line than two: not grown to two
        {60, 19, 60},  // three lines and a little more
    };
    for (const Case& c : cases) {
        const LabelBox box = ui::FitLabel(100, 50, c.height, Alignment::Left, 300, {40, c.lineHeight, false});
        EXPECT_EQ(box.height, c.drawnHeight) << c.height << " for lines of " << c.lineHeight;
        EXPECT_EQ(box.width, 50) << c.height;
    }
}

}  // namespace
