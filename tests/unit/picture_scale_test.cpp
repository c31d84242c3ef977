// Which drawing of a picture a window at a given scale uses, as both hosts choose it.
#include <gtest/gtest.h>

#include "ui/picture_scale.h"

namespace {

using ui::PictureDrawing;

TEST(PictureScale, AWindowDrawsTheSmallestDrawingWithAtLeastItsPixels) {
    struct Case {
        double scale;
        PictureDrawing drawing;
    };
    const Case cases[] = {
        {0.0, {"logo.png", 1.0}},  // no scale known: as designed
        {1.0, {"logo.png", 1.0}},
        {1.005, {"logo.png", 1.0}},  // a ratio a hair above 1 from a screen's reported size
        {1.25, {"logo@1.5x.png", 1.5}},  // 120 DPI: brought down, not blown up
        {1.5, {"logo@1.5x.png", 1.5}},
        {1.75, {"logo@2x.png", 2.0}},
        {2.0, {"logo@2x.png", 2.0}},
        {3.0, {"logo@2x.png", 2.0}},  // beyond 200 %: the largest there is
    };
    for (const Case& c : cases) EXPECT_EQ(ui::PictureForScale("logo.png", c.scale), c.drawing) << c.scale;
}

TEST(PictureScale, TheScaleOfAWindowIsItsDpiOverNinetySix) {
    EXPECT_DOUBLE_EQ(ui::ScaleOfDpi(96), 1.0);
    EXPECT_DOUBLE_EQ(ui::ScaleOfDpi(144), 1.5);
    EXPECT_DOUBLE_EQ(ui::ScaleOfDpi(192), 2.0);
    EXPECT_DOUBLE_EQ(ui::ScaleOfDpi(0), 1.0);
}

}  // namespace
