// A label whose one-line caption is laid out once per text, not at every paint and measure, and
// a changing caption from its characters, each shaped once.
#pragma once
#include <QGlyphRun>
#include <QLabel>
#include <QTextLayout>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace ui::qt {

// The dashboard's readings change their captions every second, and QLabel lays a caption out
// (itemising and shaping it with HarfBuzz) at every paint, as the caption's fitting does at every
// change: the same text was shaped twice a second per label. This label keeps the layout of its
// caption and draws that, placed as QLabel's style places it, so its pixels are QLabel's. Captions
// it does not draw itself (several lines, word wrap, a frame, margin or indent, a disabled label,
// another vertical alignment than the top) are painted by QLabel as before.
class CaptionLabel : public QLabel {
public:
    explicit CaptionLabel(QWidget* parent);

    // Sets the caption. A left-aligned caption that the label draws itself repaints only from
    // the word that changed: "Uptime = 0 D, 1 H, 23 M, 45 S" becoming "... 46 S" repaints the
    // last few characters, not the whole label and the background beneath it.
    void setCaption(const QString& caption);

    // The caption's width as QFontMetrics::horizontalAdvance gives it, from the kept layout or
    // the caption's characters.
    int captionAdvance();

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // Whether the caption is one line that this label draws itself.
    bool drawsItself() const;
    // Whether a change of the caption may repaint only the part that changed.
    bool repaintsChangesOnly() const;
    // The layout of the current caption in the current font, made when either changed.
    const QTextLayout& layout();
    // Where the caption's character at index begins, from its characters' glyphs where the
    // caption is made of them, else from the caption's own layout.
    qreal xAt(int index);

    // A caption that changes every second (a reading) would be shaped anew every second, by
    // HarfBuzz through Qt's text engine. Such a caption is laid out from the glyphs of its
    // characters instead, each shaped once, and the distance of each pair of neighbours, wherever
    // that gives the very glyphs and positions of the caption's own layout: every character is
    // printable ASCII with one glyph in the label's font, and every pair keeps both glyphs (no
    // ligature), its distance being the first one's advance and the pair's kerning. A pair is
    // judged from a line that holds it, laid out whole: the digits and their signs all at once,
    // other pairs from the first caption that holds them. A caption with a pair not yet judged is
    // laid out whole, and one with a pair that joins always is. Measured (December 2026, Qt 6.4):
    // the captions' changes took 4.1 million instructions in 30 s of the shown dashboard and take
    // 1.4 million; make bench (5 interleaved rounds, one run) put the shown dashboard at 1.46 x
    // conky beside 1.82 x for the same run's build that shaped every caption whole. Worth taking
    // out if Qt's text engine comes to cache shaped words itself.
    struct Character {
        quint32 glyph = 0;
        QPointF offset;  // of the glyph in a line of its own
        QRectF ink;      // the glyph's ink around its origin
        qreal advance = 0;
        bool usable = false;  // in the label's font, one glyph
    };
    const Character& character(QChar c);
    // Judges the pairs of neighbours in text from its layout as one line: a pair keeps its glyphs
    // if they are those of its characters alone, on one baseline; its kerning is how much further
    // apart they are than the first one's advance.
    void judgePairs(const QString& text, const QTextLayout& whole);
    // Lays the caption out from its characters, if it may be; false if not.
    bool compose();
    // Whether the caption, one that keeps changing, is laid out from its characters.
    bool composed();
    void forgetCharacters();

    QTextLayout layout_;
    QString laidOutText_;
    bool laidOut_ = false;

    int captionChanges_ = 0;                  // a label whose caption changes is composed
    std::map<char16_t, Character> characters_;
    QGlyphRun glyphs_;                        // the font of the characters' glyphs
    bool readingPairsJudged_ = false;         // the pairs of digits and their signs
    // The kerning of each judged pair; empty for a pair that does not keep its glyphs.
    std::map<std::pair<char16_t, char16_t>, std::optional<qreal>> pairs_;
    QString composedText_;                    // the caption xs_ belongs to
    std::vector<qreal> xs_;                   // where each character begins, then the end
};

}  // namespace ui::qt
