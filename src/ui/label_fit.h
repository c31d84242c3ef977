// Where a label's caption is drawn, decided once for both hosts. The fonts on a client's PC may
// differ a little from the ones the layout was drawn with, and some captions outgrow their
// label: a label drawn for one line whose single-line caption does not fit grows away from its
// aligned edge (a left-aligned one to the right, a right-aligned one to the left, a centred one
// both ways) as far as its window's or frame's edges, instead of being cut; if it still does not
// fit there, it wraps. A caption with line breaks, or a label drawn for several lines, wraps
// within its box as designed. A box a little lower than the whole lines it was drawn for (the
// font's height and the box's are rounded apart at 125 % or 150 %) is made as high as those
// lines, so that their last row of pixels is not cut. All in pixels of the label's window or
// frame.
#pragma once
#include "ui/geometry.h"

namespace ui {

struct LabelBox {
    int left = 0, width = 0, height = 0;
    bool wrap = false;
    bool operator==(const LabelBox&) const = default;
};

struct LabelCaption {
    int width = 0;           // the caption's width on one line
    int lineHeight = 0;      // the height of one line of it
    bool hasLineBreak = false;
};

LabelBox FitLabel(int left, int width, int height, Alignment alignment, int parentWidth, const LabelCaption& caption);

}  // namespace ui
