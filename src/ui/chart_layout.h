// How a chart is drawn, decided once for both hosts, in the pixels of the chart's own window:
// the plot area inside the axis labels, the grid, the labels from the chart's minimum to its
// maximum, where each point lies, and which pixels the line may cover (what a change of the
// points repaints). The hosts measure the label text in their font and draw.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ui/geometry.h"

namespace ui::chart {

struct Point {
    float x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// A box of pixels, right and bottom excluded.
struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Box&) const = default;
};

inline constexpr float kPenWidth = 2;
inline constexpr float kDotRadius = 2.5f;  // a lone point, which has no line to show it
inline constexpr int kColumns = 6;         // the grid's vertical lines divide the width in six
inline constexpr int kRows = 4;            // and its labelled lines the height in four
inline constexpr float kLabelPoints = 7;   // the labels' font size, in the chart's font
inline constexpr Color kBackground{250, 251, 253}, kGridLine{225, 228, 235}, kBorder{170, 176, 190},
    kLabel{100, 106, 120}, kLine{40, 50, 168};

// The labels of the grid's lines from the bottom up: the minimum to the maximum in kRows steps,
// rounded to whole numbers ("0%", "25%", ... "100%").
std::vector<std::string> AxisLabels(double minimum, double maximum);

// The plot area of a chart window of this size whose widest label is labelWidth and whose label
// line is labelHeight pixels: the labels to its left, half a label line above and below it so
// that the top and bottom labels fit. A window too small for that plots over all of it. The
// margins are 96-DPI pixels times scale (the window's DPI / 96), as the labels' font is.
Box PlotArea(float width, float height, float labelWidth, float labelHeight, float scale = 1);

// The grid's lines: x of vertical line i (0 to kColumns), y of labelled line i (0, the bottom,
// to kRows).
float ColumnX(const Box& plot, int i);
float RowY(const Box& plot, int i);

// The runs of consecutive filled points, oldest at the left edge and newest at the right, each
// value clamped to [minimum, maximum]; an empty point leaves a gap.
std::vector<std::vector<Point>> Runs(const std::vector<std::optional<double>>& points, double minimum, double maximum,
                                     const Box& plot);

// How far the pixels of a line drawn with this pen reach beyond its points: half the pen each
// side, a cap's corner a little further, a pixel of antialiasing and one for rounding.
float LineReach(float penWidth);

// The pixels a run may change: one box per segment, or the dot's box for a lone point; drawn
// with the pen and dot times scale.
std::vector<Box> RunBoxes(const std::vector<Point>& run, float scale = 1);

}  // namespace ui::chart
