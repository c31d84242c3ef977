// The Qt widgets that stand for forms and for the controls that Qt has no widget for.
#pragma once
#include <QDateEdit>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/chart_layout.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/mouse_events.h"
#include "ui/qt/converted_parts.h"
#include "ui/timer_schedule.h"

namespace ui::qt {

// Option buttons and check boxes take a click anywhere in their rectangle, as a Windows button
// control does; Qt's own take it only on the mark and the caption's text, so a click right of a
// short caption did nothing.
template <class QtButton>
class WholeAreaButton : public QtButton {
public:
    using QtButton::QtButton;

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// A date picker whose Left and Right keys move between the day, month and year fields, as a
// Windows date picker's do (a Qt date edit moves its caret a character, and walks its fields with
// Tab, which here leaves the picker). The field it moves to is selected, so typing replaces it.
class DatePickerWidget : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// A form's top-level window: paints the background picture and turns window-system
// requests into form events.
class FormWindow : public QWidget {
public:
    FormWindow(Form& f, float twipsPerPixel);
    Form& form;

    // The form's timers, on one system timer at their base interval.
    std::unique_ptr<TimerSchedule> timers;
    QTimer baseTimer;
    // Starts, restarts or stops the system timer after the base interval may have changed.
    void applyTimers();

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void reportGeometry();
    void relayMouse(QMouseEvent* e, bool released);
    // Kept as the file holds it (a palette picture keeps one byte a pixel): converting it to
    // the screen's format would hold four. Only the painted part is converted.
    QImage background_;
    bool backgroundLoaded_ = false;
    qreal backgroundRatio_ = 0;  // the device pixel ratio the background's drawing was chosen for
    QImage stretched_;           // the background at the window's size, in device pixels
    ConvertedParts converted_;
    float tpp_;
};

// singleButton: the button that changed (press, release), else the buttons held (move).
MouseArgs MouseArgsOf(const QMouseEvent* me, bool singleButton, float twipsPerPixel);

// Turns mouse input on a control into its MouseDown/MouseMove/MouseUp, Click and DblClick
// events (the window model's MouseSequence orders them), with positions in twips inside the
// control.
class MouseRelay : public QObject {
public:
    MouseRelay(Control& c, float twipsPerPixel, bool clicks);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Control& control_;
    float tpp_;
    bool clicks_;
    MouseSequence sequence_;
};

class LineWidget : public QWidget {
public:
    LineWidget(const Line& line, QPointF from, QPointF to, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor color_;
    QPointF from_, to_;
};

class ShapeWidget : public QWidget {
public:
    ShapeWidget(const Shape& shape, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Shape& shape_;
};

// A line chart of the Chart control's points, laid out as the window model's chart layout says.
// Drawn with QPainter over a cached grid: it is redrawn every second for weeks, so it must cost
// next to nothing.
class ChartWidget : public QWidget {
public:
    ChartWidget(const Chart& chart, QWidget* parent);
    // Redraws the points once the current handler has returned, however many changed.
    void scheduleUpdate();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QFont labelFont() const;
    const chart::Box& plotArea() const;
    std::vector<QPolygonF> runs() const;
    QRect lineBounds() const;  // the pixels the line as it is now may cover
    void drawGrid();

    const Chart& chart_;
    QPixmap grid_;
    QRegion painted_;  // the pixels the line on screen may cover
    mutable chart::Box area_;  // the plot area within the axis labels
    mutable QSize areaFor_;    // the size it was measured for
    bool pending_ = false;
};

QFont ToQFont(const Font& f);
// The drawing of a picture for a device pixel ratio (ui/picture_scale.h), marked with its own
// ratio so that Qt draws it at the picture's design size.
QPixmap LoadPicture(const std::string& name, qreal devicePixelRatio);
// A picture as an icon: every drawing of it, for Qt to pick the size the system asks for.
QIcon IconOf(const std::string& name);

}  // namespace ui::qt
