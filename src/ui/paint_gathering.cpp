/*
 * Gathers one window's label repaints across timer ticks. holdBack collects label changes made
 * during a tick, and endTick hands them back at once if a chart changed in that tick, or otherwise
 * after one more tick.
 */
#include "ui/paint_gathering.h"

#include <algorithm>
#include <utility>

namespace ui {

void PaintGathering::beginTick() {
    inTick_ = true;
    reading_ = false;
}

std::vector<Control*> PaintGathering::endTick() {
    inTick_ = false;
    if (held_.empty()) return {};
    if (!reading_ && !heldOverTick_) {
        // This flag makes the next endTick release the labels even without a reading.
        heldOverTick_ = true;  // waits for the next tick, and no longer
        return {};
    }
    return takeAll();
}

bool PaintGathering::holdBack(Control& c) {
    if (!inTick_) return false;
    if (c.kind() == ControlKind::Chart) reading_ = true;
    if (c.kind() != ControlKind::Label) return false;
    if (std::find(held_.begin(), held_.end(), &c) == held_.end()) held_.push_back(&c);
    return true;
}

std::vector<Control*> PaintGathering::takeAll() {
    heldOverTick_ = false;
    return std::exchange(held_, {});
}

}  // namespace ui
