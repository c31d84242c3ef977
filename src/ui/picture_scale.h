// Which drawing of a picture a window uses, decided once for both hosts. Every picture is drawn
// at 1x ("logo.png"), 1.5x ("logo@1.5x.png") and 2x ("logo@2x.png"); a window draws the
// smallest one that has at least as many pixels as it shows (brought down, never blown up),
// and the 2x one beyond 200 %. A picture's design size is its 1x size in pixels at 96 DPI.
#pragma once
#include <string>

namespace ui {

struct PictureDrawing {
    std::string file;    // the resource's name
    double scale = 1.0;  // its pixels per 1x pixel
    bool operator==(const PictureDrawing&) const = default;
};

// The drawing of picture (its 1x name) for a window at scale (its DPI / 96, or Qt's device
// pixel ratio).
PictureDrawing PictureForScale(const std::string& picture, double scale);

// The scale of a window at dpi.
inline double ScaleOfDpi(int dpi) { return dpi > 0 ? dpi / 96.0 : 1.0; }

}  // namespace ui
