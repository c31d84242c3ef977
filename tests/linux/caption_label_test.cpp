// A caption label must look exactly like a QLabel with the same caption, whether it draws the
// caption itself or leaves it to QLabel, also after repainting only the part of a caption that
// changed and once a caption that keeps changing is laid out from its characters; and it must
// measure its caption as QFontMetrics does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>
#include <QWindow>

#include "qt_application.h"
#include "ui/qt/caption_label.h"

namespace {

void MakeApplication() {
    tav_test::EnsureQtApplication();
    QFont::insertSubstitution("Calibri", "Carlito");
    QFont::insertSubstitution("Arial", "Liberation Sans");
}

QFont Font(const char* family, qreal points, bool bold) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The label's pixels over a coloured ground, so that antialiased edges show any difference.
QImage Render(QLabel& label) {
    QImage img(label.size(), QImage::Format_RGB32);
    img.fill(QColor(214, 226, 240));
    label.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

struct Look {
    QFont font;
    Qt::Alignment align;
    int width;
    bool wordWrap;
    bool enabled;
};

// The fonts, alignments and widths of the dashboard's labels, captions that fit and that do not,
// and the captions QLabel draws itself (word wrap, several lines, a tab, disabled).
std::vector<Look> Looks() {
    std::vector<Look> looks;
    const QFont fonts[] = {Font("Arial", 9.75, true), Font("Calibri", 9.75, false), Font("Calibri", 12, false),
                           Font("Calibri", 18, true)};
    const Qt::Alignment aligns[] = {Qt::AlignLeft | Qt::AlignTop, Qt::AlignHCenter | Qt::AlignTop,
                                    Qt::AlignRight | Qt::AlignTop, Qt::AlignLeft | Qt::AlignVCenter};
    for (const QFont& f : fonts) {
        for (Qt::Alignment a : aligns) {
            for (int width : {61, 107, 191, 320}) {
                looks.push_back({f, a, width, false, true});
            }
            looks.push_back({f, a, 107, true, true});
            looks.push_back({f, a, 191, false, false});
        }
    }
    return looks;
}

const char* const kCaptions[] = {
    "Uptime = 12 D, 1 H, 23 M, 45 S",
    "Current CPU Usage:  ",
    "Current CPU Usage:  .45%",
    "AVG CPU Usage (Last 60 secs):  12.35%",
    "  12:00 PM",
    "12/12/2026",
    "Last Visit: ",
    "AVATAR Te Wa fi & ffl",
    "two\nlines",
    "a\ttab",
    "",
};

TEST(CaptionLabel, LooksLikeAQLabelWithTheSameCaption) {
    MakeApplication();
    for (const Look& look : Looks()) {
        for (const char* caption : kCaptions) {
            QLabel plain;
            ui::qt::CaptionLabel kept(nullptr);
            for (QLabel* l : {&plain, static_cast<QLabel*>(&kept)}) {
                l->setTextFormat(Qt::PlainText);
                l->setFont(look.font);
                l->setAlignment(look.align);
                l->setWordWrap(look.wordWrap);
                l->setEnabled(look.enabled);
                l->setGeometry(0, 0, look.width, 2 * QFontMetrics(look.font).height());
                l->setText(QString::fromUtf8(caption));
            }
            const QImage expected = Render(plain);
            EXPECT_EQ(Render(kept), expected) << caption << " in " << look.font.family().toStdString() << " "
                                              << look.font.pointSizeF() << " aligned 0x" << std::hex
                                              << static_cast<int>(look.align) << std::dec << ", " << look.width
                                              << " px wide" << (look.wordWrap ? ", wrapped" : "")
                                              << (look.enabled ? "" : ", disabled");
            // A later caption is laid out afresh (the kept layout is not the first caption's).
            plain.setText("8:05 AM");
            kept.setText("8:05 AM");
            EXPECT_EQ(Render(kept), Render(plain)) << "8:05 AM after " << caption;
        }
    }
    // The comparison saw drawn captions, not only empty labels.
    QLabel sample;
    sample.resize(191, 40);
    sample.setText(kCaptions[0]);
    QLabel blank;
    blank.resize(191, 40);
    EXPECT_NE(Render(sample), Render(blank));
}

// What the window shows now: the offscreen platform's grab is its backing store, with whatever
// earlier paints left outside the parts repainted since.
QImage OnScreen(QWidget& window) {
    QCoreApplication::processEvents();
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A caption that changes repaints only from its first changed glyph; what stays on screen of the
// earlier caption must be exactly what the new caption draws there.
TEST(CaptionLabel, ARepaintOfTheChangedPartLeavesTheWholeNewCaption) {
    MakeApplication();
    struct Change {
        QFont font;
        Qt::Alignment align;
        const char* before;
        const char* after;
    };
    const QFont arial = Font("Arial", 9.75, true), calibri = Font("Calibri", 18, true);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    const Change changes[] = {
        {arial, left, "Uptime = 0 D, 1 H, 23 M, 45 S", "Uptime = 0 D, 1 H, 23 M, 46 S"},
        {arial, left, "Uptime = 0 D, 1 H, 59 M, 59 S", "Uptime = 0 D, 2 H, 0 M, 0 S"},
        {arial, left, "Current CPU Usage:  9.99%", "Current CPU Usage:  10.00%"},
        {arial, left, "AVG CPU Usage (Last 60 secs):  12.35%", "AVG CPU Usage (Last 60 secs):  .45%"},
        {arial, left, "AVG CPU Usage:  ", "AVG CPU Usage (Last 1 secs):  %"},
        {calibri, left, "Tj fj AV 7", "Ta fa AW 7"},
        {calibri, left, "xjyj", "xaya"},
        {calibri, left, "shorter", "shorter and longer"},
        {calibri, left, "shorter and longer", "shorter"},
        {calibri, left, "same glyphs", "same glyphs"},
        {calibri, left, "one line", "two\nlines"},
        {calibri, left, "two\nlines", "one line"},
        {calibri, Qt::AlignHCenter | Qt::AlignTop, "12:00 PM", "12:01 PM"},
        {calibri, Qt::AlignRight | Qt::AlignTop, "Last Visit: ", "Next Visit: "},
    };
    for (const Change& c : changes) {
        QWidget window;
        window.setGeometry(0, 0, 340, 60);
        window.setAutoFillBackground(true);
        QPalette ground = window.palette();
        ground.setColor(QPalette::Window, QColor(214, 226, 240));
        window.setPalette(ground);
        ui::qt::CaptionLabel label(&window);
        label.setTextFormat(Qt::PlainText);
        label.setFont(c.font);
        label.setAlignment(c.align);
        label.setGeometry(7, 5, 320, 50);
        label.setCaption(QString::fromUtf8(c.before));
        window.show();
        const QImage first = OnScreen(window);
        label.setCaption(QString::fromUtf8(c.after));
        const QImage changed = OnScreen(window);
        window.repaint();
        const QImage whole = OnScreen(window);
        EXPECT_EQ(label.text(), QString::fromUtf8(c.after));
        EXPECT_EQ(changed, whole) << c.before << " -> " << c.after;
        EXPECT_EQ(first == whole, std::string(c.before) == c.after) << c.before << " -> " << c.after;
    }
}

// A caption that keeps changing (a reading) is laid out from its characters' glyphs and its pairs'
// kerning where that gives the caption's own glyphs and positions, and whole where a pair joins
// or the font draws lines or spacing along the text: either way every change shows what a QLabel
// with that caption shows, after a repaint of only the part that changed. The sequences are the
// dashboard's readings; the last ones hold pairs that the stand-in fonts kern ("AV", "Te", "Wa")
// or join ("fi"), digits that a font may kern ("11"), a character outside ASCII, an underlined
// font and one with letter spacing.
TEST(CaptionLabel, AChangingCaptionLooksLikeAQLabelAfterEveryChange) {
    MakeApplication();
    struct Sequence {
        QFont font;
        Qt::Alignment align;
        std::vector<const char*> captions;
    };
    const QFont arial = Font("Arial", 9.75, true), calibri = Font("Calibri", 12, false);
    QFont underlined = arial, spaced = calibri;
    underlined.setUnderline(true);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    const Sequence sequences[] = {
        {arial, left,
         {"Uptime = 0 D, 1 H, 23 M, 57 S", "Uptime = 0 D, 1 H, 23 M, 58 S", "Uptime = 0 D, 1 H, 23 M, 59 S",
          "Uptime = 0 D, 1 H, 24 M, 0 S", "Uptime = 0 D, 1 H, 24 M, 1 S", "Uptime = 0 D, 1 H, 24 M, 11 S"}},
        {arial, left,
         {"Current CPU Usage:  ", "Current CPU Usage:  3.25%", "Current CPU Usage:  10.00%",
          "Current CPU Usage:  .47%", "Current CPU Usage:  100%", "Current CPU Usage:  11.11%"}},
        {arial, left,
         {"AVG CPU Usage (Last 1 secs):  %", "AVG CPU Usage (Last 2 secs):  12.35%",
          "AVG CPU Usage (Last 60 secs):  2.47%", "AVG CPU Usage (Last 60 secs):  2.48%"}},
        {calibri, Qt::AlignHCenter | Qt::AlignTop, {"12:00 PM", "12:01 PM", "11:59 AM", "1:11 AM"}},
        {calibri, Qt::AlignRight | Qt::AlignTop, {"41 Days", "42 Days", "43 Days", "111 Days"}},
        {calibri, left, {"AVATAR 1", "AVATAR 2", "Te Wa 3", "Te Wa 4", "fi fl 5", "fi fl 6", "Jörg 7", "Jörg 8"}},
        {underlined, left, {"Uptime = 0 D, 1 H, 23 M, 57 S", "Uptime = 0 D, 1 H, 23 M, 58 S"}},
        {spaced, left, {"Current CPU Usage:  3.25%", "Current CPU Usage:  3.26%", "Current CPU Usage:  3.27%"}},
    };
    for (const Sequence& s : sequences) {
        QWidget window;
        window.setGeometry(0, 0, 340, 60);
        window.setAutoFillBackground(true);
        QPalette ground = window.palette();
        ground.setColor(QPalette::Window, QColor(214, 226, 240));
        window.setPalette(ground);
        ui::qt::CaptionLabel label(&window);
        QLabel plain(&window);
        for (QLabel* l : {static_cast<QLabel*>(&label), &plain}) {
            l->setTextFormat(Qt::PlainText);
            l->setFont(s.font);
            l->setAlignment(s.align);
        }
        label.setGeometry(7, 5, 320, 24);
        plain.setGeometry(7, 31, 320, 24);
        window.show();
        for (const char* caption : s.captions) {
            label.setCaption(QString::fromUtf8(caption));
            plain.setText(QString::fromUtf8(caption));
            const QImage shown = OnScreen(window);
            EXPECT_EQ(shown.copy(7, 5, 320, 24), shown.copy(7, 31, 320, 24)) << caption;
            EXPECT_EQ(label.captionAdvance(), QFontMetrics(s.font).horizontalAdvance(label.text())) << caption;
        }
    }
}

TEST(CaptionLabel, MeasuresItsCaptionAsFontMetricsDo) {
    MakeApplication();
    for (const QFont& font : {Font("Arial", 9.75, true), Font("Calibri", 12, false), Font("Calibri", 18, true)}) {
        ui::qt::CaptionLabel label(nullptr);
        label.setFont(font);
        for (const char* caption : kCaptions) {
            label.setText(QString::fromUtf8(caption));
            EXPECT_EQ(label.captionAdvance(), QFontMetrics(font).horizontalAdvance(label.text()))
                << caption << " in " << font.family().toStdString() << " " << font.pointSizeF();
        }
        // A change of font measures the caption in the new font.
        label.setText("Uptime = 1 D, 1 H, 1 M, 2 S");
        const int before = label.captionAdvance();
        QFont larger = font;
        larger.setPointSizeF(font.pointSizeF() * 2);
        label.setFont(larger);
        EXPECT_EQ(label.captionAdvance(), QFontMetrics(larger).horizontalAdvance(label.text()));
        EXPECT_NE(label.captionAdvance(), before);
    }
}

}  // namespace
