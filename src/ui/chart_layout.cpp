/*
 * Computes a chart's geometry in its window's pixels: the axis labels, the plot area inside them,
 * the grid lines, the points of each run of values, and the boxes each run's drawing may touch.
 * PlotArea's box feeds ColumnX, RowY and Runs, and each run from Runs feeds RunBoxes.
 */
#include "ui/chart_layout.h"

#include <algorithm>
#include <cmath>

namespace ui::chart {

std::vector<std::string> AxisLabels(double minimum, double maximum) {
    std::vector<std::string> labels;
    for (int i = 0; i <= kRows; ++i) {
        // With minimum 0 and maximum 100, i = 1 gives 25, so the label is "25%".
        const double value = minimum + (maximum - minimum) * i / kRows;
        labels.push_back(std::to_string(static_cast<long long>(std::llround(value))) + "%");
    }
    return labels;
}

Box PlotArea(float width, float height, float labelWidth, float labelHeight, float scale) {
    const float margin = std::round(6 * scale), gap = std::round(scale);
    const float half = std::ceil(labelHeight / 2) + gap;
    const Box plot{std::ceil(labelWidth) + margin, half, width - margin, height - half};
    // A plot less than 2 pixels wide or high falls back to the whole window.
    if (plot.right - plot.left < 2 || plot.bottom - plot.top < 2) return {0, 0, width, height};
    return plot;
}

float ColumnX(const Box& plot, int i) { return plot.left + (plot.right - plot.left) * static_cast<float>(i) / kColumns; }

float RowY(const Box& plot, int i) { return plot.bottom - (plot.bottom - plot.top) * static_cast<float>(i) / kRows; }

std::vector<std::vector<Point>> Runs(const std::vector<std::optional<double>>& points, double minimum, double maximum,
                                     const Box& plot) {
    std::vector<std::vector<Point>> runs;
    const size_t n = points.size();
    // The clamp needs low <= high even when minimum > maximum; a span of 1 avoids dividing by zero
    // when maximum <= minimum.
    const double low = std::min(minimum, maximum), high = std::max(minimum, maximum);
    const double span = maximum > minimum ? maximum - minimum : 1.0;
    bool inRun = false;
    for (size_t i = 0; i < n; ++i) {
        if (!points[i]) {
            inRun = false;
            continue;
        }
        const double v = std::clamp(*points[i], low, high);
        // With 5 points, i = 2 lies halfway across (fx = 0.5); a single point sits at the left
        // edge.
        const double fx = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
        const Point p{static_cast<float>(plot.left + fx * (plot.right - plot.left)),
                      static_cast<float>(plot.bottom - (v - minimum) / span * (plot.bottom - plot.top))};
        if (!inRun) runs.emplace_back();
        runs.back().push_back(p);
        inRun = true;
    }
    return runs;
}

// A 2-pixel pen reaches ceil(2) + 2 = 4 pixels beyond its points.
float LineReach(float penWidth) { return std::ceil(std::max(1.0f, penWidth)) + 2; }

std::vector<Box> RunBoxes(const std::vector<Point>& run, float scale) {
    const float reach = LineReach(kPenWidth * scale);
    std::vector<Box> boxes;
    // A lone point has no segment, so its dot radius plus the reach sets its box.
    if (run.size() == 1) {
        const float r = kDotRadius * scale + reach;
        boxes.push_back({run[0].x - r, run[0].y - r, run[0].x + r, run[0].y + r});
    }
    for (size_t i = 1; i < run.size(); ++i) {
        // Each segment's box is the bounding box of its two ends, grown by the reach on every
        // side.
        boxes.push_back({std::min(run[i - 1].x, run[i].x) - reach, std::min(run[i - 1].y, run[i].y) - reach,
                         std::max(run[i - 1].x, run[i].x) + reach, std::max(run[i - 1].y, run[i].y) + reach});
    }
    return boxes;
}

}  // namespace ui::chart
