#include "ui/qt/qt_widgets.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "ui/application.h"
#include "ui/picture_scale.h"
#include "ui/qt/chart_line.h"

namespace ui::qt {

QFont ToQFont(const Font& f) {
    QFont q(QString::fromStdString(f.name));
    q.setPointSizeF(f.size);
    q.setBold(f.bold);
    q.setUnderline(f.underline);
    return q;
}

void DatePickerWidget::keyPressEvent(QKeyEvent* e) {
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
        const int field = currentSectionIndex() + (e->key() == Qt::Key_Right ? 1 : -1);
        if (field >= 0 && field < sectionCount()) {
            setCurrentSectionIndex(field);
            lineEdit()->setSelection(lineEdit()->cursorPosition(), static_cast<int>(sectionText(currentSection()).size()));
        }
        return e->accept();
    }
    QDateEdit::keyPressEvent(e);
}

namespace {

QString ResourceOf(const std::string& file) { return ":/assets/" + QString::fromStdString(file); }

// The drawing of a picture for a device pixel ratio as a QPixmap or QImage, marked with its own
// ratio; the 1x picture where there is no other drawing.
template <class Picture>
Picture LoadDrawing(const std::string& name, qreal devicePixelRatio) {
    const PictureDrawing drawing = PictureForScale(name, devicePixelRatio);
    Picture picture(ResourceOf(drawing.file));
    if (picture.isNull()) return Picture(ResourceOf(name));
    picture.setDevicePixelRatio(drawing.scale);
    return picture;
}

}  // namespace

QPixmap LoadPicture(const std::string& name, qreal devicePixelRatio) {
    return LoadDrawing<QPixmap>(name, devicePixelRatio);
}

QIcon IconOf(const std::string& name) {
    QIcon icon;
    for (double scale : {1.0, 1.5, 2.0}) {
        const QString file = ResourceOf(PictureForScale(name, scale).file);
        if (QFile::exists(file)) icon.addFile(file);
    }
    return icon;
}

FormWindow::FormWindow(Form& f, float twipsPerPixel) : form(f), tpp_(twipsPerPixel) {
    setMouseTracking(true);  // the form's MouseMove, over its own background
}

void FormWindow::applyTimers() {
    const int base = timers ? timers->baseInterval() : 0;
    if (base <= 0) {
        baseTimer.stop();
    } else if (!baseTimer.isActive() || baseTimer.interval() != base) {
        baseTimer.start(base);  // a running timer keeps its phase while its base stays
    }
}

// Only the part that needs painting is drawn: a label whose caption changed repaints the
// background under it, not the whole window. A stretched picture is scaled once per size.
// The picture is decoded at the first paint: a window that stays hidden (the dashboard in the
// tray, a form loaded for its timers) never holds it in memory.
// The drawing of the picture is the one made for the window's device pixel ratio, chosen again
// when the window moves to a screen with another ratio.
void FormWindow::paintEvent(QPaintEvent* e) {
    const qreal ratio = devicePixelRatioF();
    if (!backgroundLoaded_ || ratio != backgroundRatio_) {
        backgroundLoaded_ = true;
        backgroundRatio_ = ratio;
        background_ = form.picture.empty() ? QImage() : LoadDrawing<QImage>(form.picture, ratio);
        stretched_ = QImage();
    }
    if (background_.isNull()) return;
    QPainter p(this);
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (form.stretchPicture && stretched_.size() != pixels) {
        stretched_ = background_.scaled(pixels);
        stretched_.setDevicePixelRatio(ratio);
    }
    const QImage& picture = form.stretchPicture ? stretched_ : background_;
    // Each rectangle of the region on its own: a paint of the clock and of the bottom labels
    // together would otherwise convert everything between them.
    for (const QRect& part : e->region()) converted_.draw(p, picture, part);
}

// Mouse input on the form's own background (controls keep theirs, see WA_NoMousePropagation).
void FormWindow::mouseMoveEvent(QMouseEvent* e) { relayMouse(e, false); }
void FormWindow::mouseReleaseEvent(QMouseEvent* e) { relayMouse(e, true); }

void FormWindow::relayMouse(QMouseEvent* e, bool released) {
    const MouseArgs a = MouseArgsOf(e, released, tpp_);
    Form* f = &form;
    app().dispatch([f, a, released] {
        if (released) f->Form_MouseUp(a.button, a.shift, a.x, a.y);
        else f->Form_MouseMove(a.button, a.shift, a.x, a.y);
    });
}

// A close request is the form's unload request; the form decides what happens.
void FormWindow::closeEvent(QCloseEvent* e) {
    e->ignore();
    Form* f = &form;
    app().dispatch([f] { f->hostCloseRequest(); });
}

void FormWindow::reportGeometry() {
    const QRect g = frameGeometry();
    Form* f = &form;
    const float t = tpp_;
    app().dispatch([=] { f->hostGeometry(g.x() * t, g.y() * t, g.width() * t, g.height() * t); });
}

void FormWindow::moveEvent(QMoveEvent*) { reportGeometry(); }

void FormWindow::resizeEvent(QResizeEvent*) { reportGeometry(); }

void FormWindow::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates s = windowState();
        const WindowState state = s & Qt::WindowMinimized   ? WindowState::Minimized
                                  : s & Qt::WindowMaximized ? WindowState::Maximized
                                                            : WindowState::Normal;
        Form* f = &form;
        app().dispatch([f, state] { f->hostWindowState(state); });
    }
    QWidget::changeEvent(e);
}

MouseArgs MouseArgsOf(const QMouseEvent* me, bool singleButton, float tpp) {
    MouseArgs a;
    const Qt::MouseButtons held = singleButton ? Qt::MouseButtons(me->button()) : me->buttons();
    if (held & Qt::LeftButton) a.button |= kLeftButton;
    if (held & Qt::RightButton) a.button |= kRightButton;
    if (held & Qt::MiddleButton) a.button |= kMiddleButton;
    if (me->modifiers() & Qt::ShiftModifier) a.shift |= 1;
    if (me->modifiers() & Qt::ControlModifier) a.shift |= 2;
    if (me->modifiers() & Qt::AltModifier) a.shift |= 4;
    a.x = static_cast<float>(me->position().x()) * tpp;
    a.y = static_cast<float>(me->position().y()) * tpp;
    return a;
}

MouseRelay::MouseRelay(Control& c, float twipsPerPixel, bool clicks)
    : QObject(nullptr), control_(c), tpp_(twipsPerPixel), clicks_(clicks) {}

bool MouseRelay::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove &&
        t != QEvent::MouseButtonDblClick) {
        return QObject::eventFilter(watched, e);
    }
    const auto* me = static_cast<QMouseEvent*>(e);
    const MouseArgs a = MouseArgsOf(me, t != QEvent::MouseMove, tpp_);
    const MouseInput input = t == QEvent::MouseMove             ? MouseInput::Move
                             : t == QEvent::MouseButtonPress    ? MouseInput::Press
                             : t == QEvent::MouseButtonDblClick ? MouseInput::DoublePress
                                                                : MouseInput::Release;
    const bool inside = static_cast<QWidget*>(watched)->rect().contains(me->position().toPoint());
    const std::vector<MouseEvent> events = sequence_.on(input, a.button, inside, clicks_);
    Control* c = &control_;
    app().dispatch([c, events, a] { Raise(*c, events, a); });
    return false;
}

LineWidget::LineWidget(const Line& line, QPointF from, QPointF to, QWidget* parent)
    : QWidget(parent), color_(line.color.r, line.color.g, line.color.b), from_(from), to_(to) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(color_, 1));
    p.drawLine(from_, to_);
}

ShapeWidget::ShapeWidget(const Shape& shape, QWidget* parent) : QWidget(parent), shape_(shape) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Color& b = shape_.borderColor;
    p.setPen(QPen(QColor(b.r, b.g, b.b), 1));
    if (shape_.fillColor) {
        const Color& f = *shape_.fillColor;
        p.setBrush(QColor(f.r, f.g, f.b, 200));
    }
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

ChartWidget::ChartWidget(const Chart& chart, QWidget* parent) : QWidget(parent), chart_(chart) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // the grid covers every pixel
}

QColor ToQColor(const Color& c) { return QColor(c.r, c.g, c.b); }

QFont ChartWidget::labelFont() const {
    QFont small = font();
    small.setPointSizeF(chart::kLabelPoints);
    return small;
}

// The axis labels are measured once per size, not for every point of every paint.
const chart::Box& ChartWidget::plotArea() const {
    if (areaFor_ != size()) {
        const QFontMetrics metrics(labelFont());
        int widest = 0;
        for (const std::string& label : chart::AxisLabels(chart_.minimum, chart_.maximum)) {
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(label)));
        }
        area_ = chart::PlotArea(static_cast<float>(width()), static_cast<float>(height()), static_cast<float>(widest),
                                static_cast<float>(metrics.height()));
        areaFor_ = size();
    }
    return area_;
}

void ChartWidget::resizeEvent(QResizeEvent*) {
    drawGrid();
    update();  // the points move with the size
}

// The background, grid and axis labels change only with the size, so they are drawn once.
void ChartWidget::drawGrid() {
    grid_ = QPixmap(size());
    grid_.fill(ToQColor(chart::kBackground));
    QPainter p(&grid_);
    const chart::Box& plot = plotArea();
    const QRectF area(QPointF(plot.left, plot.top), QPointF(plot.right, plot.bottom));
    p.setFont(labelFont());
    p.setPen(ToQColor(chart::kGridLine));
    for (int i = 0; i <= chart::kColumns; ++i) {
        const qreal x = chart::ColumnX(plot, i);
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    const std::vector<std::string> labels = chart::AxisLabels(chart_.minimum, chart_.maximum);
    const int lineHeight = p.fontMetrics().height();
    for (int i = 0; i <= chart::kRows; ++i) {
        const qreal y = chart::RowY(plot, i);
        p.setPen(ToQColor(chart::kGridLine));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        p.setPen(ToQColor(chart::kLabel));
        p.drawText(QRectF(0, y - lineHeight, area.left() - 4, 2 * lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromStdString(labels[static_cast<size_t>(i)]));
    }
    p.setPen(ToQColor(chart::kBorder));
    p.drawRect(area);
}

// The chart's filled points as runs: empty points leave gaps instead of being bridged.
std::vector<QPolygonF> ChartWidget::runs() const {
    std::vector<QPolygonF> result;
    for (const auto& run : chart::Runs(chart_.points(), chart_.minimum, chart_.maximum, plotArea())) {
        QPolygonF polygon;
        for (const chart::Point& pt : run) polygon.append(QPointF(pt.x, pt.y));
        result.push_back(std::move(polygon));
    }
    return result;
}

QRect ChartWidget::lineBounds() const {
    QRect bounds;
    for (const QPolygonF& run : runs()) bounds |= PolylineBounds(run, chart::kPenWidth, chart::kDotRadius);
    return bounds;
}

// Only the rectangle around the line as it was and as it is now is repainted: on an idle
// machine the line runs along the bottom, and the rest of the grid is neither drawn nor sent to
// the display again. One rectangle keeps the painter's clip simple and the display's requests
// few.
void ChartWidget::scheduleUpdate() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        update((painted_ | lineBounds()).boundingRect());
    });
}

// One polyline per run of filled points; a lone point shows as a dot.
void ChartWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    if (grid_.size() != size()) drawGrid();
    p.drawPixmap(0, 0, grid_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ToQColor(chart::kLine), chart::kPenWidth));
    p.setBrush(ToQColor(chart::kLine));
    QRect line;
    for (const QPolygonF& run : runs()) {
        if (run.size() == 1) p.drawEllipse(run.front(), chart::kDotRadius, chart::kDotRadius);
        else DrawChartLine(p, run, e->rect());
        line |= PolylineBounds(run, chart::kPenWidth, chart::kDotRadius);
    }
    // On screen now: the line inside the part just painted, and outside it whatever an earlier
    // paint left there.
    painted_ = (painted_ - e->region()) | line;
}

}  // namespace ui::qt
