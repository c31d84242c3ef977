// The program's windows on a scaled screen: run by scripts/qt_scale_tests.sh on Xvfb at a scale
// factor of 1, 1.5 and 2 and with an Xft.dpi of 144 (TAV_EXPECT_SCALE names the device pixel
// ratio it set up). Every window is laid out as at 1 and scaled: the same geometry in units, no
// caption cut, and each background is the picture's drawing for the ratio, pixel for pixel.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/frm_systray.h"
#include "app/frm_tools.h"
#include "mail/frm_email.h"
#include "qt_application.h"
#include "ui/application.h"
#include "ui/picture_scale.h"
#include "ui/qt/caption_label.h"
#include "ui/qt/qt_host.h"
#include "visits/frm_appt.h"
#include "visits/frm_pref.h"

namespace {

class QtScale : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tav_test::EnsureQtApplication(); }
    QtScale() { ui::setApp(&application); }
    ui::qt::QtHost host;
    ui::Application application{host};

    // Forms realised without their Load are not destroyed with the application (only loaded
    // ones are): their windows, whose timers would tick into the freed forms, go here.
    ~QtScale() override {
        for (ui::Form* f : realized_) host.destroy(*f);
    }
    void realize(ui::Form& f) {
        host.realize(f);
        realized_.push_back(&f);
    }
    std::vector<ui::Form*> realized_;

    // The program's windows, realised as the program realises them (without their Load, which
    // starts the services they show).
    std::vector<ui::Form*> programWindows() {
        std::vector<ui::Form*> forms{&application.form<app::frmSysTray>(), &application.form<mEmail::frmEmail>(),
                                     &application.form<app::frmTools>(), &application.form<visits::frmAppt>(),
                                     &application.form<visits::frmPref>()};
        for (ui::Form* f : forms) realize(*f);
        return forms;
    }
    static QWidget* widgetOf(const ui::Form& f) { return static_cast<QWidget*>(f.hostData); }
};

// Twips as the units of a screen laid out as at 96 DPI.
int Units(float twips) { return static_cast<int>(std::lround(twips / 15.0f)); }

TEST_F(QtScale, TheScreenHasTheRatioTheTestAskedFor) {
    const char* expected = std::getenv("TAV_EXPECT_SCALE");
    if (!expected) GTEST_SKIP() << "run by scripts/qt_scale_tests.sh, which scales the screen";
    ui::Form& f = application.form<visits::frmPref>();
    realize(f);
    EXPECT_DOUBLE_EQ(widgetOf(f)->devicePixelRatioF(), std::atof(expected));
    // Laid out as at 1: twips per unit as at 96 DPI, whatever the scale.
    EXPECT_FLOAT_EQ(host.twipsPerPixelX(), 15.0f);
}

TEST_F(QtScale, EveryWindowAndControlHasItsDesignGeometryInUnits) {
    for (ui::Form* f : programWindows()) {
        QWidget* w = widgetOf(*f);
        EXPECT_EQ(w->size(), QSize(Units(f->clientWidth), Units(f->clientHeight))) << f->name();
        for (const ui::Control* c : f->controls()) {
            auto* cw = static_cast<QWidget*>(c->hostData);
            // Labels are placed by their captions' fitting (the next test); timers and menus
            // have no widget.
            if (!cw || c->kind() == ui::ControlKind::Label || c->kind() == ui::ControlKind::Timer ||
                c->kind() == ui::ControlKind::Menu || c->kind() == ui::ControlKind::Line) {
                continue;
            }
            const QRect g = cw->geometry();
            const std::string what = f->name() + "." + c->name();
            EXPECT_NEAR(g.x(), c->rect.left / 15.0f, 1) << what;
            EXPECT_NEAR(g.y(), c->rect.top / 15.0f, 1) << what;
            EXPECT_NEAR(g.width(), c->rect.width / 15.0f, 1) << what;
            EXPECT_NEAR(g.height(), c->rect.height / 15.0f, 1) << what;
        }
    }
}

TEST_F(QtScale, NoCaptionIsCut) {
    for (ui::Form* f : programWindows()) {
        for (const ui::Control* c : f->controls()) {
            const auto* captioned = dynamic_cast<const ui::CaptionedControl*>(c);
            auto* cw = static_cast<QWidget*>(c->hostData);
            if (!cw || !captioned || captioned->caption().empty()) continue;
            const QString text = QString::fromStdString(captioned->caption());
            const std::string what = f->name() + "." + c->name() + " \"" + captioned->caption() + "\"";
            const QFontMetrics metrics = cw->fontMetrics();
            if (auto* label = dynamic_cast<ui::qt::CaptionLabel*>(cw)) {
                if (label->wordWrap()) {
                    // A wrapped caption grows downwards: its lines end inside its window or frame.
                    EXPECT_LE(label->y() + label->heightForWidth(label->width()), label->parentWidget()->height())
                        << what;
                } else {
                    EXPECT_LE(label->captionAdvance(), label->width()) << what;
                    EXPECT_LE(metrics.height(), label->height()) << what;
                }
            } else if (c->kind() == ui::ControlKind::Button) {
                EXPECT_LE(metrics.horizontalAdvance(text), cw->width()) << what;
                EXPECT_LE(metrics.height(), cw->height()) << what;
            }
        }
    }
}

// The window's own painting (its background, without the controls on it) at the screen's ratio.
QImage Background(QWidget* w) {
    const qreal ratio = w->devicePixelRatioF();
    QImage shown((QSizeF(w->size()) * ratio).toSize(), QImage::Format_RGB32);
    shown.setDevicePixelRatio(ratio);
    shown.fill(Qt::magenta);
    w->render(&shown, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return shown;
}

// At 1, 1.5 and 2 a window's background is its picture's drawing for the ratio, pixel for pixel
// (a 1x picture blown up differs at every edge it has).
TEST_F(QtScale, BackgroundsAreTheDrawingMadeForTheRatioPixelForPixel) {
    int checked = 0;
    for (ui::Form* f : programWindows()) {
        if (f->picture.empty()) continue;
        QWidget* w = widgetOf(*f);
        const qreal ratio = w->devicePixelRatioF();
        const ui::PictureDrawing drawing = ui::PictureForScale(f->picture, ratio);
        if (drawing.scale != ratio) GTEST_SKIP() << "a ratio between the drawings' scales";
        const QImage shown = Background(w);
        const QImage drawn = QImage(QString(":/assets/") + drawing.file.c_str()).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(drawn.isNull()) << drawing.file;
        const int width = std::min(shown.width(), drawn.width()), height = std::min(shown.height(), drawn.height());
        EXPECT_GT(width * height, shown.width() * shown.height() / 2) << f->name();
        int differ = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) differ += shown.pixel(x, y) != drawn.pixel(x, y);
        }
        EXPECT_EQ(differ, 0) << f->name() << " at " << ratio << " against " << drawing.file;
        ++checked;
    }
    EXPECT_EQ(checked, 4);  // the dashboard, contact, tools and appointment windows
}

}  // namespace
