/*
 * Computes a label's box and whether it wraps. The height is first rounded to whole lines. A label
 * drawn for one line whose single-line caption is too wide then grows according to its alignment,
 * bounded by its parent's width.
 */
#include "ui/label_fit.h"

#include <algorithm>

namespace ui {

LabelBox FitLabel(int left, int width, int height, Alignment alignment, int parentWidth, const LabelCaption& caption) {
    // Whether the label was drawn for one line is judged before the height is rounded up.
    const bool oneLineDesign = height < 2 * caption.lineHeight;
    if (caption.lineHeight > 0) {
        // With lineHeight 16 and height 30, (30+8)/16 = 2 lines, so the height becomes 32.
        const int lines = std::max(1, (height + caption.lineHeight / 2) / caption.lineHeight);
        height = std::max(height, lines * caption.lineHeight);
    }
    if (!oneLineDesign || caption.hasLineBreak) return {left, width, height, true};
    const int needed = caption.width + 2;  // a pixel each side, as the text is drawn
    if (needed <= width) return {left, width, height, false};
    const int right = left + width;
    int grown = width, grownLeft = left;
    switch (alignment) {
        case Alignment::Left:
            grown = std::clamp(parentWidth - left, width, needed);
            break;
        case Alignment::Right:
            grown = std::clamp(right, width, needed);
            grownLeft = right - grown;
            break;
        case Alignment::Center:
            grown = std::clamp(parentWidth, width, needed);
            // The label grows by half the growth each way. It is clamped so its right edge stays
            // within parentWidth and its left edge goes no lower than min(0, left).
            grownLeft = std::clamp(left - (grown - width) / 2, std::min(0, left), parentWidth - grown);
            break;
    }
    return {grownLeft, grown, height, needed > grown};
}

}  // namespace ui
