// When a shown window paints what its timers changed, decided once for both hosts. The dashboard's
// 500 ms timer sets the uptime caption on every tick and takes a CPU reading (which moves the
// chart) on every other one; the caption's second changes on whichever tick it falls, so a
// window that painted every change at once painted twice a second. Here the caption changes of a
// tick without a reading wait for the next tick and are painted with it, at most one tick later:
// one paint a second. The window model is untouched (every caption is still set, and traced, on
// its own tick); only the host's painting of them is gathered. What the client acts on (a click,
// a key, a window shown, a message box) is not a timer tick and is painted at once.
// Measured with make bench (5 interleaved rounds): see the note in qt_host.cpp's tick handler.
#pragma once
#include <vector>

#include "ui/control.h"

namespace ui {

class PaintGathering {
public:
    // The host runs a timer tick of the window between these two; endTick returns the controls
    // whose changes are to be painted now (none while they may wait for the next tick).
    void beginTick();
    std::vector<Control*> endTick();

    // Whether the host is to hold back painting this change of c until endTick hands it back:
    // a label's caption set by a timer. A chart's change is a reading: the tick paints.
    bool holdBack(Control& c);

    // Everything held back, to be painted now (the window is destroyed, or ticks stopped).
    std::vector<Control*> takeAll();

private:
    bool inTick_ = false;
    bool reading_ = false;
    bool heldOverTick_ = false;  // something waits from an earlier tick
    std::vector<Control*> held_;
};

}  // namespace ui
