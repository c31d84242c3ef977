/*
 * Carries the window model's forms onto Qt widgets. realize makes a FormWindow per form and a
 * widget per control, storing each in hostData. applyControl copies a control's state onto its
 * widget whenever the model changes it. User actions come back as handlers run through
 * app().dispatch; keys come through KeyRelay and mouse input through MouseRelay. Labels and charts
 * of a hidden window are skipped until show brings them up to date. The tray icon, message boxes,
 * pop-up menus and process exit are served here too.
 */
#include "ui/qt/qt_host.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCursor>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "platform/services.h"
#include "ui/application.h"
#include "ui/label_fit.h"
#include "ui/trace.h"
#include "ui/tray_codes.h"
#include "ui/qt/caption_label.h"
#include "ui/qt/key_relay.h"
#include "ui/qt/qt_widgets.h"

namespace ui::qt {

namespace {

// How long to wait for a notification area to appear (a desktop session may start
// its panel after the programs of its autostart).
constexpr int kTrayRetryMs = 500;
// The twentieth failed try, about 9.5 seconds after the first at 500 ms apart, gives up and calls
// trayUnavailable.
constexpr int kTrayAttempts = 20;

// Null for a timer or menu, and for every control once its form is destroyed.
QWidget* widgetOf(const Control& c) { return static_cast<QWidget*>(c.hostData); }
FormWindow* windowOf(const Form& f) { return static_cast<FormWindow*>(f.hostData); }

QDate ToQDate(platform::Date d) {
    int y, m, day;
    d.toYmd(y, m, day);
    return QDate(y, m, day);
}

platform::Date FromQDate(const QDate& q) { return platform::Date::fromYmd(q.year(), q.month(), q.day()); }

}  // namespace

// The Qt display format of a short date format, its literals quoted.
QString QtDatePicture(const platform::ShortDateFormat& f) {
    // Text between single quotes is literal in a Qt format, and a quote inside is doubled. An
    // empty part gives nothing, because '' would stand for a quote character.
    auto literal = [](const std::string& s) {
        if (s.empty()) return QString();
        QString q = QString::fromStdString(s);
        q.replace("'", "''");
        return "'" + q + "'";
    };
    const QString d = f.padDay ? "dd" : "d", m = f.padMonth ? "MM" : "M", y = "yyyy";
    // Month, day, year unless the order says otherwise. DayMonthYear with both paddings and "/"
    // gives dd'/'MM'/'yyyy.
    QString first = m, second = d, third = y;
    if (f.order == platform::ShortDateFormat::Order::DayMonthYear) first = d, second = m, third = y;
    if (f.order == platform::ShortDateFormat::Order::YearMonthDay) first = y, second = m, third = d;
    // An empty second separator repeats the first.
    return literal(f.prefix) + first + literal(f.separator) + second +
           literal(f.separator2.empty() ? f.separator : f.separator2) + third + literal(f.suffix);
}

namespace {

// The record's tip up to its terminating NUL (the padding behind it is not part of the text).
QString TipOf(const TrayIcon& record) {
    // strnlen stops at the array's end, so a tip with no NUL is still bounded by the record.
    return QString::fromLatin1(record.szTip, static_cast<int>(strnlen(record.szTip, sizeof record.szTip)));
}

// A Yes/No question as a Windows message box asks it: answered by Yes or No only. Qt's box would
// take Escape or the close box as No, which after "Connect to Tech" opened the contact window.
class QuestionBox : public QMessageBox {
public:
    QuestionBox() { setWindowFlag(Qt::WindowCloseButtonHint, false); }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Escape is accepted and dropped, so it neither closes the box nor answers No.
        if (e->key() == Qt::Key_Escape) return e->accept();
        QMessageBox::keyPressEvent(e);
    }
    // Closing the window any other way is refused too: only a button ends exec.
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

// Every label is top-aligned. Left, and any value not listed, falls through to left.
Qt::Alignment ToQt(Alignment a) {
    switch (a) {
        case Alignment::Right: return Qt::AlignRight | Qt::AlignTop;
        case Alignment::Center: return Qt::AlignHCenter | Qt::AlignTop;
        case Alignment::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

}  // namespace

QtHost::QtHost() {
    // Metric-compatible stand-ins keep the design layout where the Windows fonts are missing.
    QFont::insertSubstitution("Calibri", "Carlito");
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // Twips per pixel: 15 at 96 dpi and 10 at 144 dpi. A missing screen or a DPI of zero counts as
    // 96.
    tpp_ = static_cast<float>(1440.0 / (dpi > 0 ? dpi : 96.0));
    // Windows hidden to the tray must not end the application.
    QApplication::setQuitOnLastWindowClosed(false);
    trayRetry_.setInterval(kTrayRetryMs);
    connect(&trayRetry_, &QTimer::timeout, this, [this] { createTrayIcon(); });
}

QtHost::~QtHost() = default;

// Rounds to the nearest pixel: 100 twips at 15 twips per pixel are 6.67 and give 7.
int QtHost::px(float twips) const { return static_cast<int>(twips / tpp_ + 0.5f); }

float QtHost::screenWidth() const {
    QScreen* s = QGuiApplication::primaryScreen();
    // The primary screen's width in twips, or 0 without a screen.
    return s ? s->geometry().width() * tpp_ : 0;
}

float QtHost::screenHeight() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() * tpp_ : 0;
}

void QtHost::realize(Form& f) {
    auto* w = new FormWindow(f, tpp_);
    // Set first, so windowOf finds the window while the controls below are applied.
    f.hostData = w;
    w->setWindowTitle(QString::fromStdString(f.caption()));
    w->setFont(ToQFont(f.font));
    if (!f.icon.empty()) w->setWindowIcon(IconOf(f.icon));
    const QSize client(px(f.clientWidth), px(f.clientHeight));
    if (f.resizable) w->resize(client);
    else w->setFixedSize(client);
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::WindowMinimizeButtonHint;
    if (f.hasMaximizeBox) flags |= Qt::WindowMaximizeButtonHint;
    w->setWindowFlags(flags);
    if (f.centered) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect avail = s->availableGeometry();
            // Centres the client size on the primary screen's free area; the frame is not counted.
            w->move(avail.center() - QPoint(client.width() / 2, client.height() / 2));
        }
    }

    // Graphical controls (shapes, lines, pictures) lie beneath the others, in creation order.
    std::vector<QWidget*> beneath;
    std::vector<Timer*> timers;
    auto* keys = new KeyRelay(f, w);
    // The window itself is watched with a null control, so keys pressed with no focused control
    // still reach the model.
    keys->watch(w, nullptr);
    for (Control* c : f.controls()) {
        // A control in a Frame goes into the frame's group box. That box is found through
        // hostData, so the frame must come earlier in controls().
        QWidget* parent = c->container() && c->container()->kind() == ControlKind::Frame ? widgetOf(*c->container()) : w;
        QWidget* cw = nullptr;
        bool clicks = false;
        switch (c->kind()) {
            case ControlKind::Label: {
                auto* l = new CaptionLabel(parent);
                // Wrapping starts on; fitLabel turns it off or on again for each caption.
                l->setWordWrap(true);
                l->setAlignment(ToQt(c->alignment));
                l->setTextFormat(Qt::PlainText);
                cw = l;
                // For labels, images and frames, Click comes only through MouseRelay; the other
                // widgets have their own click signals.
                clicks = true;
                break;
            }
            case ControlKind::Button: {
                auto* b = new QPushButton(parent);
                auto* button = static_cast<Button*>(c);
                // Return and Escape reach the window model, which picks the button they press.
                b->setAutoDefault(false);
                connect(b, &QPushButton::clicked, this, [button] { app().dispatch([button] { if (button->Click) button->Click(); }); });
                cw = b;
                break;
            }
            case ControlKind::CheckBox: {
                auto* b = new WholeAreaButton<QCheckBox>(parent);
                auto* box = static_cast<CheckBox*>(c);
                // A user's click gives checked or unchecked; greyed is only ever set by the program.
                connect(b, &QCheckBox::clicked, this, [box, b](bool on) {
                    // A box the program had greyed becomes two-state on a user's click, so Qt's
                    // next click cannot cycle back to the partial state.
                    b->setTristate(false);
                    app().dispatch([box, on] { box->userSet(on ? 1 : 0); });
                });
                cw = b;
                break;
            }
            case ControlKind::OptionButton: {
                auto* b = new WholeAreaButton<QRadioButton>(parent);
                auto* opt = static_cast<OptionButton*>(c);
                connect(b, &QRadioButton::clicked, this, [opt] { app().dispatch([opt] { opt->userSelect(); }); });
                cw = b;
                break;
            }
            case ControlKind::TextBox: {
                auto* box = static_cast<TextBox*>(c);
                if (box->multiLine) {
                    auto* e = new QPlainTextEdit(parent);
                    e->setReadOnly(box->locked);
                    connect(e, &QPlainTextEdit::textChanged, this, [box, e] {
                        const std::string t = e->toPlainText().toStdString();
                        // Text that already equals the model's is not sent back to it.
                        if (t != box->text()) app().dispatch([box, t] { box->userSet(t); });
                    });
                    cw = e;
                } else {
                    auto* e = new QLineEdit(parent);
                    e->setReadOnly(box->locked);
                    if (c->alignment == Alignment::Center) e->setAlignment(Qt::AlignCenter);
                    if (c->alignment == Alignment::Right) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    // textEdited fires only on the user's edits, never when setText is called.
                    connect(e, &QLineEdit::textEdited, this, [box](const QString& t) {
                        app().dispatch([box, s = t.toStdString()] { box->userSet(s); });
                    });
                    cw = e;
                }
                break;
            }
            case ControlKind::DatePicker: {
                auto* e = new DatePickerWidget(parent);
                e->setCalendarPopup(true);
                // Without a clock service the picker keeps Qt's own date format.
                if (platform::Clock* clock = platform::services().clock) {
                    e->setDisplayFormat(QtDatePicture(clock->shortDateFormat()));
                }
                auto* picker = static_cast<DatePicker*>(c);
                connect(e, &QDateEdit::userDateChanged, this, [picker](const QDate& d) {
                    const platform::Date v = FromQDate(d);
                    if (v != picker->value()) app().dispatch([picker, v] { picker->userSet(v); });
                });
                cw = e;
                break;
            }
            case ControlKind::ProgressBar: {
                auto* b = new QProgressBar(parent);
                b->setTextVisible(false);
                cw = b;
                break;
            }
            case ControlKind::Chart:
                cw = new ChartWidget(*static_cast<Chart*>(c), parent);
                break;
            case ControlKind::Image: {
                auto* l = new QLabel(parent);
                l->setPixmap(LoadPicture(static_cast<Image*>(c)->picture, w->devicePixelRatioF()));
                l->setScaledContents(true);
                cw = l;
                clicks = true;
                beneath.push_back(l);
                break;
            }
            case ControlKind::Frame: {
                auto* g = new QGroupBox(parent);
                if (!static_cast<Frame*>(c)->border) {
                    g->setFlat(true);
                    g->setAutoFillBackground(true);
                    g->setStyleSheet("QGroupBox { border: none; margin: 0; padding: 0; background: palette(base); }");
                } else if (c->foreColor) {
                    const Color& col = *c->foreColor;
                    g->setStyleSheet(QString("QGroupBox::title { color: rgb(%1,%2,%3); }").arg(col.r).arg(col.g).arg(col.b));
                }
                cw = g;
                clicks = true;
                break;
            }
            case ControlKind::Line: {
                auto* line = static_cast<Line*>(c);
                // A horizontal or vertical line still needs a pixel of height or width.
                const QRect box(px(c->rect.left), px(c->rect.top), std::max(1, px(c->rect.width)) + 1,
                                std::max(1, px(c->rect.height)) + 1);
                const QPointF from(px(line->x1) - box.left(), px(line->y1) - box.top());
                const QPointF to(px(line->x2) - box.left(), px(line->y2) - box.top());
                // Half a pixel moves the ends onto pixel centres. A one-pixel pen then covers
                // exactly one row or column, which is why the box is one pixel larger each way.
                cw = new LineWidget(*line, from + QPointF(0.5, 0.5), to + QPointF(0.5, 0.5), parent);
                cw->setGeometry(box);
                beneath.push_back(cw);
                break;
            }
            case ControlKind::Shape:
                cw = new ShapeWidget(*static_cast<Shape*>(c), parent);
                beneath.push_back(cw);
                break;
            case ControlKind::Timer:
                timers.push_back(static_cast<Timer*>(c));
                // Timers are collected for the schedule and skip the widget setup below.
                c->hostData = nullptr;  // a timer has no widget: the form's schedule runs it
                continue;
            case ControlKind::Menu:
                continue;  // menus are built when they pop up
        }
        c->hostData = cw;
        // A line's geometry was already set to its own box.
        if (c->kind() != ControlKind::Line) {
            cw->setGeometry(px(c->rect.left), px(c->rect.top), px(c->rect.width), px(c->rect.height));
        }
        cw->setFont(ToQFont(c->font));
        if (!c->toolTip.empty()) cw->setToolTip(QString::fromStdString(c->toolTip));
        if (c->mousePointer == MousePointer::Hand) cw->setCursor(Qt::PointingHandCursor);
        // A frame's colour is set by its title style sheet, not the palette.
        if (c->foreColor && c->kind() != ControlKind::Frame) {
            QPalette pal = cw->palette();
            pal.setColor(QPalette::WindowText, QColor(c->foreColor->r, c->foreColor->g, c->foreColor->b));
            cw->setPalette(pal);
        }
        // A control's mouse events are its own: they never reach the form beneath it.
        cw->setAttribute(Qt::WA_NoMousePropagation);
        // A relay is added only when the control has a mouse handler, and mouse tracking only when
        // it has MouseMove.
        if (c->MouseDown || c->MouseMove || c->MouseUp || c->DblClick || (clicks && c->Click)) {
            auto* relay = new MouseRelay(*c, tpp_, clicks);
            relay->setParent(cw);
            cw->installEventFilter(relay);
            cw->setMouseTracking(static_cast<bool>(c->MouseMove));
        }
        // Only tab stops, text boxes and date pickers can take the focus; every other widget never
        // does.
        if (c->tabIndex >= 0 || c->kind() == ControlKind::TextBox || c->kind() == ControlKind::DatePicker) {
            keys->watch(cw, c);
        } else {
            cw->setFocusPolicy(Qt::NoFocus);
        }
        applyControl(*c);
    }
    // Lowered from last to first, so the first created ends lowest: A then B lowers B, then A,
    // leaving A beneath B and both beneath all other controls.
    for (auto it = beneath.rbegin(); it != beneath.rend(); ++it) (*it)->lower();
    w->timers = std::make_unique<TimerSchedule>(timers);
    // Each tick of the window's base timer advances the form's timer schedule.
    connect(&w->baseTimer, &QTimer::timeout, w, [w] { w->timers->tick(); });
    w->applyTimers();
    // Tab itself goes through the model (KeyRelay); Qt's chain in the same order keeps the
    // focus a click or the window system moves in step with it.
    const std::vector<Control*> order = TabOrder(f);
    // Links each tab stop to the next, in the model's order.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(widgetOf(*order[i - 1]), widgetOf(*order[i]));
}

void QtHost::applyControl(Control& c) {
    if (c.kind() == ControlKind::Timer) {
        FormWindow* w = windowOf(c.form());
        // Nothing to do before realize has built the schedule, or after destroy has dropped it.
        if (!w || !w->timers) return;
        w->timers->timerChanged(static_cast<Timer&>(c));
        w->applyTimers();
        return;
    }
    QWidget* w = widgetOf(c);
    // No widget for timers, menus or the controls of a destroyed form.
    if (!w) return;
    // The dashboard hidden in the tray changes its readings' captions and its chart every second,
    // and nobody sees them: a hidden window's labels and charts are brought up to date when it
    // shows (see show), and cost nothing before.
    if ((c.kind() == ControlKind::Label || c.kind() == ControlKind::Chart) && !w->window()->isVisible() &&
        !applyingHidden_) {
        return;
    }
    w->setEnabled(c.enabled());
    w->setVisible(c.visible());
    // The program's own changes must not come back as user events such as textChanged or
    // userDateChanged; signals stay blocked until the end of this call.
    const QSignalBlocker block(w);
    switch (c.kind()) {
        case ControlKind::Label: {
            auto* l = static_cast<CaptionLabel*>(w);
            const QString text = QString::fromStdString(static_cast<Label&>(c).caption());
            l->setCaption(text);
            // fitLabel measures the caption just set, so it must come after setCaption.
            fitLabel(c, *l);
            break;
        }
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::OptionButton: {
            auto* b = static_cast<QAbstractButton*>(w);
            auto& cc = static_cast<CaptionedControl&>(c);
            b->setText(QString::fromStdString(cc.caption()));
            if (c.kind() == ControlKind::CheckBox) {
                auto* check = static_cast<QCheckBox*>(b);
                const int16_t v = static_cast<CheckBox&>(c).value();
                // Tristate only while the value is 2: 1 is checked, 2 greyed, anything else
                // unchecked.
                check->setTristate(v == 2);
                check->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
            }
            if (c.kind() == ControlKind::OptionButton) b->setChecked(static_cast<OptionButton&>(c).value());
            break;
        }
        case ControlKind::Frame:
            static_cast<QGroupBox*>(w)->setTitle(QString::fromStdString(static_cast<Frame&>(c).caption()));
            break;
        case ControlKind::TextBox: {
            auto& box = static_cast<TextBox&>(c);
            const QString text = QString::fromStdString(box.text());
            if (box.multiLine) {
                auto* e = static_cast<QPlainTextEdit*>(w);
                // The text is set only when it differs; setting the same text again would still
                // reset the cursor and selection.
                if (e->toPlainText() != text) e->setPlainText(text);
            } else {
                auto* e = static_cast<QLineEdit*>(w);
                if (e->text() != text) e->setText(text);
            }
            break;
        }
        case ControlKind::DatePicker:
            static_cast<QDateEdit*>(w)->setDate(ToQDate(static_cast<DatePicker&>(c).value()));
            break;
        case ControlKind::ProgressBar: {
            auto& p = static_cast<ProgressBar&>(c);
            auto* b = static_cast<QProgressBar*>(w);
            // The range goes first, so a value outside the old range is not clamped to it.
            b->setRange(p.min(), p.max());
            b->setValue(p.value());
            break;
        }
        case ControlKind::Chart:
            static_cast<ChartWidget*>(w)->scheduleUpdate();
            break;
        case ControlKind::Image: {
            auto* l = static_cast<QLabel*>(w);
            const bool border = static_cast<Image&>(c).borderStyle() != 0;
            l->setFrameStyle(border ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
            l->setLineWidth(1);
            break;
        }
        default:
            break;
    }
}

// A caption that outgrows its label is placed as the window model's FitLabel says. The stand-in
// fonts also set lines a little further apart than the layout's: a wrapped text may take a few
// pixels more than its box, downwards.
void QtHost::fitLabel(const Control& c, CaptionLabel& l) const {
    const QFontMetrics metrics = l.fontMetrics();
    // The caption's width, one line's height, and whether the caption holds a line break.
    const LabelCaption caption{l.captionAdvance(), metrics.height(), l.text().contains('\n')};
    // Without a parent widget the label's own right edge counts as the parent's width.
    const int parentWidth = l.parentWidget() ? l.parentWidget()->width() : px(c.rect.left + c.rect.width);
    const LabelBox box = FitLabel(px(c.rect.left), px(c.rect.width), px(c.rect.height), c.alignment, parentWidth, caption);
    // Each change of the wrap mode lays the label out again.
    if (l.wordWrap() != box.wrap) l.setWordWrap(box.wrap);
    // A wrapped caption keeps at least the box's height but may grow to what the wrapped text
    // needs.
    const int height = box.wrap ? std::max(box.height, l.heightForWidth(box.width)) : box.height;
    // The label keeps its top; only its left, width and height follow the fit.
    l.setGeometry(box.left, l.y(), box.width, height);
}

void QtHost::destroy(Form& f) {
    hiddenToTray_.erase(&f);
    foregroundOnShow_.erase(&f);
    FormWindow* w = windowOf(f);
    if (!w) return;
    // Cleared links make any later applyControl for these controls return at once.
    for (Control* c : f.controls()) c->hostData = nullptr;
    f.hostData = nullptr;
    w->baseTimer.stop();
    w->timers.reset();
    w->hide();
    // Deleted later, since this may run inside one of the window's own events.
    w->deleteLater();
}

void QtHost::show(Form& f) {
    FormWindow* w = windowOf(f);
    if (!w) return;
    hiddenToTray_.erase(&f);
    // Labels and charts were skipped while hidden; they are applied before the window appears, so
    // its first paint is current.
    applyingHidden_ = true;
    for (Control* c : f.controls()) {
        if (c->kind() == ControlKind::Label || c->kind() == ControlKind::Chart) applyControl(*c);
    }
    applyingHidden_ = false;
    switch (f.windowState()) {
        case WindowState::Minimized: w->showMinimized(); break;
        case WindowState::Maximized: w->showMaximized(); break;
        case WindowState::Normal: w->showNormal(); break;
    }
    // The first tab stop has the focus in a window that has not had it yet.
    if (!w->focusWidget()) {
        // A form with no focusable control leaves the focus where it is.
        if (Control* first = FirstFocus(f)) widgetOf(*first)->setFocus(Qt::TabFocusReason);
    }
    // Showing brings the window forward; taking the focus is setForeground's job.
    w->raise();
    // The focus is taken only if setForeground asked for it while the window was hidden; erase
    // removes that request.
    if (foregroundOnShow_.erase(&f) > 0) w->activateWindow();
}

// Without a notification area a hidden window could never be reached again: it is
// minimised to the task bar instead.
void QtHost::hide(Form& f) {
    FormWindow* w = windowOf(f);
    if (!w) return;
    // After the tray has been given up (tray_ was still made), hiding means minimising.
    if (noTrayHost_ && tray_) {
        w->showMinimized();
        return;
    }
    // A tray still being waited for: the window is remembered so trayUnavailable can minimise it,
    // or createTrayIcon forget it.
    if (tray_ && !tray_->isVisible()) hiddenToTray_.insert(&f);
    w->hide();
}

void QtHost::formChanged(Form& f) {
    FormWindow* w = windowOf(f);
    if (!w) return;
    w->setWindowTitle(QString::fromStdString(f.caption()));
    const Qt::WindowStates current = w->windowState();
    // Other state flags, such as full screen, are kept; only minimised and maximised follow the
    // model.
    Qt::WindowStates wanted = current & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (f.windowState() == WindowState::Minimized) wanted |= Qt::WindowMinimized;
    if (f.windowState() == WindowState::Maximized) wanted |= Qt::WindowMaximized;
    if (wanted != current) w->setWindowState(wanted);
}

void QtHost::formMoved(Form& f) {
    FormWindow* w = windowOf(f);
    if (!w) return;
    const QRect g = w->frameGeometry();
    const QPoint pos(px(f.left()), px(f.top()));
    // A width of 0 leaves the size alone. The model sizes the outer frame, so the frame's
    // thickness is taken off: an outer 1000 x 700 around a client of 990 x 670 has 10 x 30 of
    // frame, and a requested 1200 x 800 gives a client of 1190 x 770.
    if (f.width() > 0 && (px(f.width()) != g.width() || px(f.height()) != g.height())) {
        const QSize frame = g.size() - w->size();
        const QSize client(px(f.width()) - frame.width(), px(f.height()) - frame.height());
        if (f.resizable) w->resize(client);
        else w->setFixedSize(client);
    }
    if (pos != g.topLeft()) w->move(pos);
}

void QtHost::controlChanged(Control& c) { applyControl(c); }

void QtHost::refresh(Form& f) {
    // Repaints at once rather than waiting for the event loop.
    if (FormWindow* w = windowOf(f)) w->repaint();
}

MsgBoxResult QtHost::msgBox(const std::string& text, MsgBoxButtons buttons, MsgBoxIcon icon, const std::string& title) {
    std::unique_ptr<QMessageBox> owned;
    if (buttons == MsgBoxButtons::YesNo) owned = std::make_unique<QuestionBox>();
    else owned = std::make_unique<QMessageBox>();
    QMessageBox& box = *owned;
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromStdString(text));
    switch (icon) {
        case MsgBoxIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgBoxIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgBoxIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgBoxIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgBoxIcon::None: break;
    }
    QMessageBox::StandardButtons set;
    switch (buttons) {
        case MsgBoxButtons::OK: set = QMessageBox::Ok; break;
        case MsgBoxButtons::OKCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MsgBoxButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
        case MsgBoxButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        case MsgBoxButtons::RetryCancel: set = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    box.setStandardButtons(set);
    switch (box.exec()) {
        case QMessageBox::Ok: return MsgBoxResult::OK;
        case QMessageBox::Yes: return MsgBoxResult::Yes;
        case QMessageBox::No: return MsgBoxResult::No;
        case QMessageBox::Retry: return MsgBoxResult::Retry;
        // Any other result, such as Cancel, counts as Cancel.
        default: return MsgBoxResult::Cancel;
    }
}

void QtHost::doEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool QtHost::trayIcon(TrayRequest request, const TrayIcon& record) {
    switch (request) {
        case TrayRequest::Add:
            // Add keeps the record, whose icon, tip and owner createTrayIcon and the activation
            // handler use.
            trayRecord_ = record;
            createTrayIcon();
            return true;
        case TrayRequest::Modify:
            trayRecord_ = record;
            // Modify changes only the tip of an icon already shown.
            if (tray_) tray_->setToolTip(TipOf(record));
            return true;
        case TrayRequest::Delete:
            // Delete also ends any wait for a notification area.
            trayRetry_.stop();
            if (tray_) tray_->hide();
            tray_.reset();
            return true;
    }
    return false;
}

// Creates the icon once a notification area is there, trying again for a while when it is not yet.
void QtHost::createTrayIcon() {
    // Each failed check counts one try and starts the retry timer if it is not running.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        if (++trayAttempts_ < kTrayAttempts) {
            if (!trayRetry_.isActive()) trayRetry_.start();
        } else {
            trayUnavailable();
        }
        // The icon object exists even without a notification area, so hide sees a tray and can
        // record or minimise its window.
        if (!tray_) tray_ = std::make_unique<QSystemTrayIcon>();
        return;
    }
    trayRetry_.stop();
    if (!tray_) tray_ = std::make_unique<QSystemTrayIcon>();
    tray_->setIcon(IconOf(trayRecord_.icon));
    tray_->setToolTip(TipOf(trayRecord_));
    // Add may come more than once; earlier connections are dropped so each click is reported once.
    disconnect(tray_.get(), nullptr, this, nullptr);
    // The icon's mouse messages reach the owner as a mouse move whose x carries the message code.
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        int32_t code = 0;
        switch (reason) {
            case QSystemTrayIcon::Trigger: code = kTrayLeftButtonUp; break;
            case QSystemTrayIcon::DoubleClick: code = kTrayLeftDoubleClick; break;
            case QSystemTrayIcon::Context: code = kTrayRightButtonUp; break;
            case QSystemTrayIcon::MiddleClick: code = kTrayMiddleButtonUp; break;
            // Other activation reasons are not passed on.
            default: return;
        }
        Form* owner = trayRecord_.owner;
        if (!owner) return;
        // TrayCallbackX turns the code into a twips x for the mouse move.
        const float x = TrayCallbackX(code, tpp_);
        app().dispatch([owner, x] { owner->Form_MouseMove(0, 0, x, 0); });
    });
    tray_->show();
    // The windows hidden meanwhile can now be reached from the icon.
    hiddenToTray_.clear();
}

void QtHost::trayUnavailable() {
    trayRetry_.stop();
    noTrayHost_ = true;
    std::fprintf(stderr, "TAVDashboard: no notification area; hidden windows stay on the task bar\n");
    for (Form* f : hiddenToTray_) {
        if (FormWindow* w = windowOf(*f)) w->showMinimized();
    }
    hiddenToTray_.clear();
}

void QtHost::popupMenu(Menu& menu, Form& owner) {
    // The menu lives on the stack; exec blocks until it closes.
    QMenu popup(windowOf(owner));
    for (Menu* item : menu.items()) {
        // Hidden items are left out, and separators are added as separators.
        if (!item->visible()) continue;
        if (item->isSeparator()) {
            popup.addSeparator();
            continue;
        }
        QAction* a = popup.addAction(QString::fromStdString(item->caption()));
        a->setEnabled(item->enabled());
        a->setObjectName(QString::fromStdString(item->name()));
        connect(a, &QAction::triggered, this, [item] { app().dispatch([item] { if (item->Click) item->Click(); }); });
    }
    TraceMenu(menu);
    popup.exec(QCursor::pos());
}

// A window that is hidden yet takes the focus when it is next shown (the tray click asks for the
// foreground before it shows the dashboard).
void QtHost::setForeground(Form& f) {
    if (FormWindow* w = windowOf(f)) {
        if (!w->isVisible()) {
            foregroundOnShow_.insert(&f);
            return;
        }
        w->raise();
        w->activateWindow();
    }
}

void QtHost::bringForwardShownWindow(bool restore) {
    // The active window if it is visible, else the last visible window among the model's forms.
    QWidget* target = QApplication::activeWindow();
    if (!target || !target->isVisible()) {
        target = nullptr;
        for (Form* f : app().forms()) {
            FormWindow* w = windowOf(*f);
            if (w && w->isVisible() && f->visible()) target = w;
        }
    }
    if (!target) return;
    // restore only un-minimises; otherwise the window is raised and activated.
    if (restore && target->isMinimized()) target->showNormal();
    if (!restore) {
        target->raise();
        target->activateWindow();
    }
}

void QtHost::endProcess(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    // _exit skips destructors and atexit handlers and does not flush stdio, hence the flushes
    // before it.
    _exit(code);
}

}  // namespace ui::qt
