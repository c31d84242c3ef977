#include "ui/qt/polyline_pieces.h"

#include <algorithm>
#include <cmath>

#include "ui/chart_layout.h"

namespace ui::qt {

namespace {
// Segments in a piece: measured fastest for the dashboard's 60-point chart.
constexpr int kPieceSegments = 4;

// How far a segment's pixels reach beyond the box of its end points (the window model's rule).
qreal PixelReach(qreal penWidth) { return chart::LineReach(static_cast<float>(penWidth)); }

// The pixels that segments from..to of a polyline may change.
QRect SegmentsBounds(const QPolygonF& points, int from, int to, qreal reach) {
    qreal left = points[from].x(), right = left, top = points[from].y(), bottom = top;
    for (int i = from + 1; i <= to; ++i) {
        left = std::min(left, points[i].x());
        right = std::max(right, points[i].x());
        top = std::min(top, points[i].y());
        bottom = std::max(bottom, points[i].y());
    }
    return QRectF(QPointF(left - reach, top - reach), QPointF(right + reach, bottom + reach)).toAlignedRect();
}

}  // namespace

void DrawPolylineInPieces(QPainter& p, const QPolygonF& points, const QSize& area, const QRect& exposed) {
    const int n = static_cast<int>(points.size());
    const qreal reach = PixelReach(p.pen().widthF());
    if (n < 2 * kPieceSegments + 1) {
        if (n > 0 && SegmentsBounds(points, 0, n - 1, reach).intersects(exposed)) p.drawPolyline(points);
        return;
    }
    const bool clipped = p.hasClipping();
    const QRegion outerClip = p.clipRegion();
    for (int start = 0; start < n - 1; start += kPieceSegments) {
        const int end = std::min(start + kPieceSegments, n - 1);
        // The columns this piece paints: from its first point's to its last point's.
        const int left = start == 0 ? 0 : static_cast<int>(std::floor(points[start].x()));
        const int right = end == n - 1 ? area.width() : static_cast<int>(std::floor(points[end].x()));
        if (right <= left) continue;
        // Every segment that may reach into those columns.
        int from = start, to = end;
        while (from > 0 && points[start].x() - points[from].x() < reach) --from;
        while (to < n - 1 && points[to].x() - points[end].x() < reach) ++to;
        const QRect columns(left, 0, right - left, area.height());
        if (!columns.intersects(exposed) || !SegmentsBounds(points, from, to, reach).intersects(exposed)) continue;
        if (clipped) {
            p.setClipRegion(outerClip.intersected(columns));
        } else {
            p.setClipRect(columns);
        }
        p.drawPolyline(points.constData() + from, to - from + 1);
    }
    if (clipped) p.setClipRegion(outerClip);
    else p.setClipping(false);
}

QRect PolylineBounds(const QPolygonF& points, qreal penWidth, qreal dotRadius) {
    if (points.isEmpty()) return {};
    const qreal reach = points.size() == 1 ? dotRadius + PixelReach(penWidth) : PixelReach(penWidth);
    return SegmentsBounds(points, 0, static_cast<int>(points.size()) - 1, reach);
}

}  // namespace ui::qt
