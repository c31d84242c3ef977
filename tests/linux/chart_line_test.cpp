// The chart's line: drawn as separate segments it keeps the polyline's shape, a paint of a
// part gives the very pixels of the whole line there, and its region holds all of its pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "qt_application.h"
#include "ui/qt/chart_line.h"

namespace {

struct Case {
    const char* name;
    QSize size;
    qreal penWidth;
    std::function<double(int)> value;  // 0 to 1 for point i
    int points = 60;
    QRect userClip = {};  // empty: none
    QRect exposed = {};   // the part a paint shows (its clip); empty: the whole picture
    bool drawsInside = true;  // whether the line reaches into that part at all
};

QPolygonF Points(const Case& c) {
    QPolygonF pts;
    const double left = 35, right = c.size.width() - 6, top = 6, bottom = c.size.height() - 6;
    for (int i = 0; i < c.points; ++i) {
        const double share = c.points > 1 ? static_cast<double>(i) / (c.points - 1) : 0.5;
        pts << QPointF(left + (right - left) * share, bottom - (bottom - top) * c.value(i));
    }
    return pts;
}

QImage Draw(const Case& c, const std::function<void(QPainter&, const QPolygonF&)>& draw) {
    QImage img(c.size, QImage::Format_RGB32);
    img.fill(QColor(250, 251, 253));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 50, 168), c.penWidth));
    // A widget's paint is clipped to its exposed part by the system, beneath the painter's clip.
    if (!c.exposed.isEmpty()) p.setClipRect(c.exposed);
    if (!c.userClip.isEmpty()) p.setClipRect(c.userClip, c.exposed.isEmpty() ? Qt::ReplaceClip : Qt::IntersectClip);
    draw(p, Points(c));
    EXPECT_EQ(p.hasClipping(), !c.userClip.isEmpty() || !c.exposed.isEmpty()) << c.name << ": the painter's clip was not restored";
    return img;
}

QRect Exposed(const Case& c) { return c.exposed.isEmpty() ? QRect(QPoint(0, 0), c.size) : c.exposed; }

double Noise(int i, unsigned seed, double amplitude) {
    std::mt19937 rng(seed + static_cast<unsigned>(i) * 7919u);
    return amplitude * (rng() % 1000) / 1000.0;
}

void MakeApplication() { tav_test::EnsureQtApplication(); }

const QSize kChart(793, 129);

std::vector<Case> Cases() {
    return {
        {"a busy minute", kChart, 2, [](int i) { return Noise(i, 1, 1.0); }},
        {"an idle minute", kChart, 2, [](int i) { return Noise(i, 2, 0.03); }},
        {"a flat line", kChart, 2, [](int) { return 0.25; }},
        {"0 and 100 in turn", kChart, 2, [](int i) { return i % 2 ? 1.0 : 0.0; }},
        {"one spike", kChart, 2, [](int i) { return i == 31 ? 1.0 : 0.02; }},
        {"points closer than the pen's reach", QSize(120, 129), 2, [](int i) { return Noise(i, 3, 1.0); }},
        {"a wide pen", kChart, 7, [](int i) { return Noise(i, 4, 1.0); }},
        {"a few points", kChart, 2, [](int i) { return Noise(i, 5, 1.0); }, 8},
        {"two points", kChart, 2, [](int i) { return Noise(i, 6, 1.0); }, 2},
        {"points on whole pixel columns", QSize(95, 129), 2, [](int i) { return Noise(i, 7, 1.0); }, 55},
        {"inside a clip of the caller's", kChart, 2, [](int i) { return Noise(i, 8, 1.0); }, 60, QRect(100, 20, 333, 90)},
        {"a paint of a few columns", kChart, 2, [](int i) { return Noise(i, 9, 1.0); }, 60, {}, QRect(301, 0, 37, 129)},
        {"a paint of a few rows", kChart, 2, [](int i) { return Noise(i, 10, 1.0); }, 60, {}, QRect(0, 61, 793, 3)},
        {"a paint of the row at a flat line's lower edge", kChart, 2, [](int) { return 0.5; }, 60, {}, QRect(0, 65, 793, 1)},
        {"a paint of one pixel", kChart, 2, [](int i) { return 0.5 + Noise(i, 11, 0.02); }, 60, {}, QRect(400, 64, 1, 1)},
        {"a paint of the rows just below an idle line", kChart, 2, [](int i) { return Noise(i, 12, 0.01); }, 60, {},
         QRect(0, 127, 793, 2), false},
        {"a paint of a few rows of a short line", kChart, 2, [](int i) { return Noise(i, 13, 1.0); }, 8, {},
         QRect(0, 40, 793, 4)},
        {"a paint below a short line", kChart, 2, [](int i) { return 0.9 + Noise(i, 14, 0.1); }, 8, {},
         QRect(0, 100, 793, 29), false},
    };
}

int Differing(const QImage& a, const QImage& b, QPoint* first) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y) && differing++ == 0) *first = QPoint(x, y);
        }
    }
    return differing;
}

// A paint of part of the chart draws only the segments that reach into it, with the pixels the
// whole line has there.
TEST(ChartLine, APaintOfAPartShowsTheWholeLinesPixels) {
    MakeApplication();
    for (const Case& c : Cases()) {
        const QImage whole = Draw(c, [&c](QPainter& p, const QPolygonF& pts) {
            ui::qt::DrawChartLine(p, pts, QRect(QPoint(0, 0), c.size));
        });
        const QImage part = Draw(c, [&c](QPainter& p, const QPolygonF& pts) { ui::qt::DrawChartLine(p, pts, Exposed(c)); });
        QPoint first(-1, -1);
        EXPECT_EQ(Differing(whole, part, &first), 0) << c.name << ": first at " << first.x() << "," << first.y();
        // The line was drawn at all (a fixture that draws nothing would pass the comparison), or
        // it does not reach into the exposed part, as the fixture means.
        EXPECT_EQ(whole != Draw(c, [](QPainter&, const QPolygonF&) {}), c.drawsInside) << c.name;
    }
}

// The segments keep the shape of the polyline of the same points and pen. Along a segment the
// two differ only as two rasterisers antialias an edge, by a fraction of the line's contrast;
// around a point, where the polyline joins two segments and the lines overlap their caps, by
// more. A segment missing, misplaced or drawn with another width differs by the whole contrast.
TEST(ChartLine, HasThePolylinesShape) {
    MakeApplication();
    const int contrast = 250 - 40;  // the fixture's background against its pen, in red
    for (Case c : Cases()) {
        c.exposed = {};
        c.userClip = {};
        const QImage polyline = Draw(c, [](QPainter& p, const QPolygonF& pts) { p.drawPolyline(pts); });
        const QImage lines = Draw(c, [&c](QPainter& p, const QPolygonF& pts) {
            ui::qt::DrawChartLine(p, pts, QRect(QPoint(0, 0), c.size));
        });
        const QPolygonF pts = Points(c);
        const qreal nearby = c.penWidth + 1.5;
        int away = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < lines.height(); ++y) {
            for (int x = 0; x < lines.width(); ++x) {
                const int difference = std::abs(qRed(lines.pixel(x, y)) - qRed(polyline.pixel(x, y)));
                if (difference <= contrast / 3) continue;
                const QPointF centre(x + 0.5, y + 0.5);
                const bool atAPoint = std::any_of(pts.begin(), pts.end(), [&](const QPointF& pt) {
                    return QLineF(pt, centre).length() <= nearby;
                });
                if (!atAPoint && away++ == 0) first = QPoint(x, y);
            }
        }
        EXPECT_EQ(away, 0) << c.name << ": first at " << first.x() << "," << first.y();
    }
}

// Every pixel that drawing the line (or a lone point's dot) changes lies in its region.
TEST(ChartLine, RegionHoldsEveryPixelTheLineChanges) {
    MakeApplication();
    std::vector<Case> cases = Cases();
    cases.push_back({"a lone point", kChart, 2, [](int) { return 0.5; }, 1});
    cases.push_back({"a lone point at the top", kChart, 2, [](int) { return 1.0; }, 1});
    for (Case& c : cases) {
        c.exposed = {};  // the whole line, wherever a paint would show it
        const auto draw = [&c](QPainter& p, const QPolygonF& pts) {
            p.setBrush(p.pen().color());
            if (pts.size() == 1) p.drawEllipse(pts.front(), 2, 2);
            else ui::qt::DrawChartLine(p, pts, QRect(0, 0, p.device()->width(), p.device()->height()));
        };
        const QImage line = Draw(c, draw);
        const QImage background = Draw(c, [](QPainter&, const QPolygonF&) {});
        const QRect region = ui::qt::PolylineBounds(Points(c), c.penWidth, 2);
        int changed = 0, outside = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < line.height(); ++y) {
            for (int x = 0; x < line.width(); ++x) {
                if (line.pixel(x, y) == background.pixel(x, y)) continue;
                ++changed;
                if (!region.contains(QPoint(x, y)) && outside++ == 0) first = QPoint(x, y);
            }
        }
        EXPECT_GT(changed, 0) << c.name;
        EXPECT_EQ(outside, 0) << c.name << ": first at " << first.x() << "," << first.y();
        // Along an idle minute's line the region is a low band, not the whole picture.
        if (c.name == std::string("an idle minute")) {
            const long area = static_cast<long>(region.width()) * region.height();
            EXPECT_LT(area, static_cast<long>(c.size.width()) * c.size.height() / 4) << c.name;
        }
    }
}

}  // namespace
