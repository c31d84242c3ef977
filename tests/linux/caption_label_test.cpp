// A caption label must look exactly like a QLabel with the same caption, and measure its caption
// as QFontMetrics does, whether it draws the caption itself or leaves it to QLabel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>

#include "ui/qt/caption_label.h"

namespace {

void MakeApplication() {
    static int argc = 1;
    static char name[] = "caption_label_test";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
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
    int compared = 0;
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
            ++compared;
        }
    }
    // The comparison saw drawn captions, not only empty labels.
    QLabel sample;
    sample.resize(191, 40);
    sample.setText(kCaptions[0]);
    QLabel blank;
    blank.resize(191, 40);
    EXPECT_NE(Render(sample), Render(blank));
    EXPECT_GT(compared, 0);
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
