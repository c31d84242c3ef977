// The Qt host on the offscreen platform: the mouse events that reach the window model.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QRadioButton>
#include <QWidget>

#include "qt_application.h"
#include "ui/application.h"
#include "ui/chart_layout.h"
#include "ui/qt/qt_host.h"

namespace {

// A form whose picture carries all four mouse handlers, each writing its name into events in
// arrival order, beside a label with none; the form's own MouseMove and MouseUp overrides count
// only what reaches the form's background.
class frmMouse : public ui::Form {
public:
    static constexpr const char* kName = "frmMouse";
    frmMouse() : ui::Form(kName) {
        clientWidth = 6000;
        clientHeight = 4500;
        img.MouseDown = [this](int16_t, int16_t, float, float) { events.push_back("MouseDown"); };
        img.MouseUp = [this](int16_t, int16_t, float, float) { events.push_back("MouseUp"); };
        img.Click = [this] { events.push_back("Click"); };
        img.DblClick = [this] { events.push_back("DblClick"); };
    }
    // The rectangles are in twips (left, top, width, height), so at 15 twips a unit this picture
    // covers units 20 to 60 across and down.
    ui::Image img{*this, "img", {300, 300, 600, 600}, "tav.png"};
    ui::Label plain{*this, "plain", {1500, 300, 1500, 300}, "No handlers"};
    std::vector<std::string> events;
    int formMoves = 0, formReleases = 0;
    void Form_MouseMove(int16_t, int16_t, float, float) override { ++formMoves; }
    void Form_MouseUp(int16_t, int16_t, float, float) override { ++formReleases; }
};

// Each test gets a fresh host and Application made the current one, while the single QApplication
// is made once for the whole suite.
class QtHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tav_test::EnsureQtApplication(); }
    QtHostTest() { ui::setApp(&application); }
    ui::qt::QtHost host;
    ui::Application application{host};

    // Builds the event Qt itself would deliver: a press or double-click holds its button, a
    // release or move holds none, and a move names no button at all.
    static void send(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPointF at = {5, 5}) {
        // A left release, for example, arrives with button LeftButton and buttons NoButton, as
        // after the last button is let go.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
        QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
};

TEST_F(QtHostTest, ADoubleClickRaisesItsEventsInTheOrderOfAWindowsProgram) {
    frmMouse& f = application.form<frmMouse>();
    f.Load();
    // hostData is the widget the host made for the control; it exists only once Load has realised
    // the form.
    auto* w = static_cast<QWidget*>(f.img.hostData);
    // What Qt delivers for a double-click, then a single click.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        send(w, t, Qt::LeftButton);
    }
    // The first press and release give MouseDown, MouseUp and Click. The double-click event stands
    // in for the second press and gives only DblClick, and its release gives MouseUp with no
    // Click. The last pair is a plain click again.
    EXPECT_EQ(f.events, (std::vector<std::string>{"MouseDown", "MouseUp", "Click", "DblClick", "MouseUp", "MouseDown",
                                                   "MouseUp", "Click"}));
}

// The label has no mouse handlers, yet nothing sent to it may fall through to the form's handlers;
// a point on the bare background must reach them.
TEST_F(QtHostTest, AControlKeepsTheMouseFromTheFormBeneath) {
    frmMouse& f = application.form<frmMouse>();
    f.Show();
    auto* label = static_cast<QWidget*>(f.plain.hostData);
    send(label, QEvent::MouseMove, Qt::NoButton);
    send(label, QEvent::MouseButtonPress, Qt::RightButton);
    send(label, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(f.formMoves, 0);
    EXPECT_EQ(f.formReleases, 0);
    auto* background = static_cast<QWidget*>(f.hostData);
    // (350, 250) lies inside the 400 by 300 window but past both controls: the picture ends at 60
    // and the label at 40 down.
    send(background, QEvent::MouseMove, Qt::NoButton, {350, 250});
    send(background, QEvent::MouseButtonRelease, Qt::RightButton, {350, 250});
    EXPECT_EQ(f.formMoves, 1);
    EXPECT_EQ(f.formReleases, 1);
}

// Two option buttons in the same container, so choosing one clears the other, and a check box,
// each far wider than its caption.
class frmButtons : public ui::Form {
public:
    static constexpr const char* kName = "frmButtons";
    frmButtons() : ui::Form(kName) {
        clientWidth = 6000;
        clientHeight = 4500;
    }
    ui::OptionButton first{*this, "first", {300, 300, 2415, 315}, "Now"};
    ui::OptionButton second{*this, "second", {300, 700, 2415, 315}, "Later"};
    ui::CheckBox check{*this, "check", {300, 1100, 2415, 315}, "On"};
};

TEST_F(QtHostTest, OptionButtonsAndCheckBoxesTakeAClickAnywhereInTheirRectangle) {
    frmButtons& f = application.form<frmButtons>();
    f.Show();
    auto click = [](ui::Control& c) {
        auto* w = static_cast<QWidget*>(c.hostData);
        // Near the right edge, far beyond the short caption.
        const QPointF at(w->width() - 3, w->height() / 2);
        send(w, QEvent::MouseButtonPress, Qt::LeftButton, at);
        send(w, QEvent::MouseButtonRelease, Qt::LeftButton, at);
        // Runs whatever the click posted, so the values read next already reflect it.
        QCoreApplication::processEvents();
    };
    click(f.second);
    EXPECT_TRUE(f.second.value());
    // Selecting the second option unchecks the first, its sibling in the group.
    EXPECT_FALSE(f.first.value());
    click(f.check);
    // value() on a check box is a number, 1 when it is checked.
    EXPECT_EQ(f.check.value(), 1);
}

// A form's background picture, drawn from the palette the file keeps, shows the picture's own
// pixels: in a whole paint, in a part (a label's repaint), in a part painted again from the
// copy kept of its rows, and stretched to the window.
class frmPicture : public ui::Form {
public:
    static constexpr const char* kName = "frmPicture";
    frmPicture() : ui::Form(kName) {
        clientWidth = 4500;
        clientHeight = 3000;
        picture = "background.png";
    }
};

// Each case renders only the window's background into an image filled with a marker colour. Inside
// the part, every pixel must match the file, scaled to the window when stretched; outside it, the
// marker must be left untouched.
TEST_F(QtHostTest, AFormsBackgroundShowsThePicturesPixels) {
    const QImage file(":/assets/background.png");
    // The palette format is required because painting from the file's palette is the path under
    // test.
    ASSERT_EQ(file.format(), QImage::Format_Indexed8) << "the fixture is a palette picture";
    frmPicture& f = application.form<frmPicture>();
    // Loads the form only when it has no widget yet.
    auto* w = static_cast<QWidget*>(f.hostData ? f.hostData : (f.Load(), f.hostData));
    const QColor marker(255, 0, 255);
    struct Case {
        const char* what;
        bool stretch;
        QRegion part;  // empty: the whole window
    };
    // Two labels far apart repainted at once (the clock and a bottom label).
    const QRegion apart = QRegion(230, 8, 60, 30) | QRegion(20, 170, 90, 15);
    // The cases run in order against one window, so each case finds what the previous paint left
    // behind; the repeated and overlapping parts count on following the part they share rows with.
    for (const Case& c : {Case{"whole, at its own size", false, {}}, Case{"a part", false, {37, 101, 90, 23}},
                          Case{"the same part again", false, {37, 101, 90, 23}},
                          Case{"a narrower part of the same rows", false, {61, 101, 40, 23}},
                          Case{"a part of the same rows and one more", false, {61, 101, 40, 24}},
                          Case{"a few rows of the part", false, {0, 110, 300, 3}},
                          Case{"stretched, whole", true, {}}, Case{"stretched, a part", true, {5, 150, 200, 40}},
                          Case{"stretched, a part of the same rows", true, {50, 160, 20, 10}},
                          Case{"at its own size again, the same rows", false, {50, 160, 20, 10}},
                          Case{"two parts far apart", false, apart}, Case{"the two parts again", false, apart}}) {
        f.stretchPicture = c.stretch;
        const QSize size = w->size();
        // Both images are brought to RGB32 so the two can be compared pixel by pixel.
        const QImage expected = (c.stretch ? file.scaled(size) : file).convertToFormat(QImage::Format_RGB32);
        QImage shown(size, QImage::Format_RGB32);
        shown.fill(marker);
        // An empty part stands for the whole client rectangle.
        const QRegion part = c.part.isEmpty() ? QRegion(QRect(QPoint(), size)) : c.part;
        // The part lands where it is.
        w->render(&shown, part.boundingRect().topLeft(), part, QWidget::DrawWindowBackground);
        int wrong = 0, outside = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb got = shown.pixel(x, y);
                // Pixels inside the part but beyond an unstretched picture's own size are not
                // compared.
                if (!part.contains(QPoint(x, y))) outside += got != marker.rgb();
                else if (x < expected.width() && y < expected.height()) wrong += got != expected.pixel(x, y);
            }
        }
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_EQ(outside, 0) << c.what << ": painted outside its part";
    }
}

}  // namespace

// The keys the window model decides reach it from the focused widget, and what it decides is
// what the window does.
class frmKeys : public ui::Form {
public:
    static constexpr const char* kName = "frmKeys";
    // Tab order follows the list, from txtName at 0 to cmdClose at 5; the frame gets no index. The
    // default button takes Return and the cancel button takes Escape.
    frmKeys() : ui::Form(kName) {
        clientWidth = 6000;
        clientHeight = 4500;
        int tab = 0;
        for (ui::Control* c : std::initializer_list<ui::Control*>{&txtName, &optA, &optB, &txtMsg, &cmdSend, &cmdClose}) {
            c->tabIndex = tab++;
        }
        cmdSend.isDefault = true;
        cmdClose.isCancel = true;
        optA.Click = [this] { events.push_back("optA"); };
        optB.Click = [this] { events.push_back("optB"); };
        cmdSend.Click = [this] { events.push_back("cmdSend"); };
        cmdClose.Click = [this] { events.push_back("cmdClose"); };
    }
    // txtName, built with false, leaves Return to the default button; txtMsg, built with true,
    // takes it as a new line.
    ui::TextBox txtName{*this, "txtName", {300, 300, 2400, 330}, "", false};
    ui::Frame fraChoice{*this, "fraChoice", {300, 700, 2400, 800}, ""};
    // The options pass &fraChoice, so their rectangles are placed inside the frame.
    ui::OptionButton optA{*this, "optA", {60, 60, 2200, 315}, "Remote", &fraChoice};
    ui::OptionButton optB{*this, "optB", {60, 400, 2200, 315}, "Store", &fraChoice};
    ui::TextBox txtMsg{*this, "txtMsg", {300, 1600, 2400, 1200}, "", true};
    ui::Button cmdSend{*this, "cmdSend", {300, 3000, 1200, 400}, "Send"};
    ui::Button cmdClose{*this, "cmdClose", {1600, 3000, 1200, 400}, "Close"};
    std::vector<std::string> events;
};

TEST_F(QtHostTest, KeysFollowTheWindowModel) {
    frmKeys& f = application.form<frmKeys>();
    f.Show();
    auto* window = static_cast<QWidget*>(f.hostData);
    auto widget = [](ui::Control& c) { return static_cast<QWidget*>(c.hostData); };
    // Each key goes to whichever widget has the focus at that moment, as a press and then a
    // release. Events are then processed so that focus moves and clicks have landed before the
    // next check.
    auto press = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QWidget* target = window->focusWidget();
        QKeyEvent down(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(target, &up);
        QCoreApplication::processEvents();
    };
    EXPECT_EQ(window->focusWidget(), widget(f.txtName));
    press(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(window->focusWidget(), widget(f.optA)) << "the group with none selected is reached at its first option";
    // Down inside the group both moves the focus and selects optB, firing its Click, which is the
    // first entry expected in events.
    press(Qt::Key_Down);
    EXPECT_EQ(window->focusWidget(), widget(f.optB));
    EXPECT_TRUE(f.optB.value());
    EXPECT_TRUE(static_cast<QRadioButton*>(widget(f.optB))->isChecked());
    press(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(window->focusWidget(), widget(f.txtMsg));
    press(Qt::Key_A, Qt::NoModifier, "a");
    press(Qt::Key_Return, Qt::NoModifier, "\r");  // a new line, not Send
    press(Qt::Key_Tab, Qt::NoModifier, "\t");      // leaves the message, typing no tab
    EXPECT_EQ(f.txtMsg.text(), "a\n");
    EXPECT_EQ(window->focusWidget(), widget(f.cmdSend));
    // From cmdSend, the first Shift+Tab goes back to txtMsg and the second to the group.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->focusWidget(), widget(f.optB)) << "Shift+Tab comes back to the selected option";
    // This lands in txtName, where Return clicks the default button.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    press(Qt::Key_Return, Qt::NoModifier, "\r");  // in the name: the default button
    press(Qt::Key_Escape);
    // Return in txtMsg added no cmdSend; Escape anywhere clicks cmdClose.
    EXPECT_EQ(f.events, (std::vector<std::string>{"optB", "cmdSend", "cmdClose"}));
}

TEST_F(QtHostTest, AYesNoQuestionIsAnsweredOnlyByYesOrNo) {
    bool openAfterEscapeAndClose = false;
    // A zero-delay timer runs once msgBox's modal loop is already spinning. It tries Escape and
    // close, notes whether the box stays open, then clicks Yes to end the loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &escape);
        box->close();
        QCoreApplication::processEvents();
        openAfterEscapeAndClose = box->isVisible();
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(host.msgBox("Connect to Tech?", ui::MsgBoxButtons::YesNo, ui::MsgBoxIcon::Question, "TAV"),
              ui::MsgBoxResult::Yes);
    EXPECT_TRUE(openAfterEscapeAndClose);
}

class frmChart : public ui::Form {
public:
    static constexpr const char* kName = "frmChart";
    frmChart() : ui::Form(kName) {
        clientWidth = 12300;
        clientHeight = 2400;
    }
    ui::Chart chart{*this, "chart", {60, 60, 11895, 1935}, 60};
};

// The axis labels show beside the grid's lines: five blocks of text in the strip left of the plot.
TEST_F(QtHostTest, AChartShowsItsAxisLabels) {
    frmChart& f = application.form<frmChart>();
    f.Show();
    const QImage image = static_cast<QWidget*>(f.chart.hostData)->grab().toImage();
    // The top-left pixel is taken as the background, so the corner must be free of label ink.
    const QRgb background = image.pixel(0, 0);
    int blocks = 0;
    bool inBlock = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        // A row counts as inked if any of its first 16 columns differs from the background.
        for (int x = 0; x < 16; ++x) ink = ink || image.pixel(x, y) != background;
        // A block is counted at the first inked row after a blank one, so a label several rows
        // tall counts once.
        if (ink && !inBlock) ++blocks;
        inBlock = ink;
    }
    // A grid of kRows rows has kRows + 1 lines, each with one label.
    EXPECT_EQ(blocks, ui::chart::kRows + 1);
}
