/*
 * Draws the chart's line as separate segments and gives the rectangle a line may change.
 * DrawChartLine keeps each segment whose box, widened by the pen's reach, meets exposed, and draws
 * all of them in one drawLines call with square caps. It then puts the caller's pen back.
 * PolylineBounds widens the box of all points by the same reach, with the dot's radius added for a
 * single point. Both use SegmentsBounds and the model's LineReach rule.
 */
#include "ui/qt/chart_line.h"

#include <QLineF>
#include <QPen>
#include <QVarLengthArray>
#include <algorithm>

#include "ui/chart_layout.h"

namespace ui::qt {

namespace {
// How far a segment's pixels reach beyond the box of its end points (the window model's rule).
qreal PixelReach(qreal penWidth) { return chart::LineReach(static_cast<float>(penWidth)); }

// The pixels that segments from..to of a polyline may change.
QRect SegmentsBounds(const QPolygonF& points, qsizetype from, qsizetype to, qreal reach) {
    // The box starts at points[from], so from..to must be valid indices with from <= to.
    qreal left = points[from].x(), right = left, top = points[from].y(), bottom = top;
    for (qsizetype i = from + 1; i <= to; ++i) {
        left = std::min(left, points[i].x());
        right = std::max(right, points[i].x());
        top = std::min(top, points[i].y());
        bottom = std::max(bottom, points[i].y());
    }
    // toAlignedRect rounds outwards: points at x 10 and 20 with a reach of 1.5 span 8.5..21.5 and
    // give columns 8 to 21.
    return QRectF(QPointF(left - reach, top - reach), QPointF(right + reach, bottom + reach)).toAlignedRect();
}
}  // namespace

void DrawChartLine(QPainter& p, const QPolygonF& points, const QRect& exposed) {
    const QPen pen = p.pen();
    const qreal reach = PixelReach(pen.widthF());
    QVarLengthArray<QLineF, 64> lines;
    for (qsizetype i = 1; i < points.size(); ++i) {
        // Each segment is tested on its own box, so a paint of a few rows strokes only the
        // segments near them. Fewer than two points give no segment and draw nothing.
        if (SegmentsBounds(points, i - 1, i, reach).intersects(exposed)) lines.append(QLineF(points[i - 1], points[i]));
    }
    if (lines.isEmpty()) return;
    QPen squareCaps = pen;
    squareCaps.setCapStyle(Qt::SquareCap);
    p.setPen(squareCaps);
    p.drawLines(lines.constData(), static_cast<int>(lines.size()));
    p.setPen(pen);
}

QRect PolylineBounds(const QPolygonF& points, qreal penWidth, qreal dotRadius) {
    if (points.isEmpty()) return {};
    // A single point is drawn as a dot, so its reach adds the dot's radius to the pen's reach.
    const qreal reach = points.size() == 1 ? dotRadius + PixelReach(penWidth) : PixelReach(penWidth);
    return SegmentsBounds(points, 0, points.size() - 1, reach);
}

}  // namespace ui::qt
