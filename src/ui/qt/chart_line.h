// The chart's line on the Qt host: one antialiased line per segment.
#pragma once
#include <QPainter>
#include <QPolygonF>
#include <QRect>

namespace ui::qt {

// Draws a run of two or more points with the painter's pen, each segment as a line of its own
// with square caps, where the segment's pixels reach into exposed (the part a paint shows).
// A wide antialiased polyline goes through Qt's general stroker and its antialiasing rasteriser,
// which cost half of the shown dashboard's instructions; separate lines take the raster engine's
// own line path. Measured on this machine (December 2026, Qt 6.4), a 60-point line of the
// chart's 2-pixel pen over its 780 x 129 pixels: an idle minute 46 us as lines against 183 us as
// a polyline drawn in clipped pieces and 692 us in one call; a busy minute 96 us against 656 us
// and 2222 us. In make bench (5 interleaved rounds, one run) the shown dashboard measured 1.23 x
// conky beside 1.65 x for the same run's build with the polyline. The square caps cover each
// joint as the polyline's bevel join does; only the antialiased fringe pixels at a joint differ.
// Worth drawing as a polyline again if the stroker of a later Qt costs about what its line path
// does.
// A pixel is changed only by the segments whose reach holds it, and a paint of part of the chart
// draws every such segment, in order: it gives the very pixels of the whole line there.
void DrawChartLine(QPainter& p, const QPolygonF& points, const QRect& exposed);

// The rectangle of pixels that a line (DrawChartLine), or a dot (one point, drawn as a circle of
// dotRadius), drawn with a pen of this width may change: around its points, wide enough for the
// pen's caps and the antialiased edge. Repainting it, for the line before and after a change,
// leaves every other pixel as it is. One rectangle, not a region of one per segment: Qt's region
// union of 60 overlapping rectangles cost more than drawing the line.
QRect PolylineBounds(const QPolygonF& points, qreal penWidth, qreal dotRadius);

}  // namespace ui::qt
