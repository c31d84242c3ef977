#include "ui/qt/caption_label.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>
#include <cmath>
#include <optional>

namespace ui::qt {

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent) { forgetCharacters(); }

namespace {
// Whether the text is one plain line: no character that text drawing replaces or breaks at.
bool OnePlainLine(const QString& t) {
    for (QChar ch : t) {
        if (ch == u'\n' || ch == u'\r' || ch == u'\t' || ch == QChar::LineSeparator || ch == u'\x9c') return false;
    }
    return !t.isRightToLeft();
}

// Where a caption begins to differ from an earlier one: at the word that holds the first changed
// character. Shaping joins characters into ligatures and kerns pairs only within a word, so the
// glyphs before that word's blank are the same in both.
int FirstChangedWord(const QString& before, const QString& after) {
    const qsizetype changed = std::mismatch(before.begin(), before.end(), after.begin(), after.end()).first - before.begin();
    const qsizetype blank = before.left(changed).lastIndexOf(u' ');
    return static_cast<int>(blank < 0 ? 0 : blank);
}
}  // namespace

bool CaptionLabel::drawsItself() const {
    if (text().isEmpty() || textFormat() != Qt::PlainText || wordWrap() || !isEnabled()) return false;
    if (frameWidth() != 0 || margin() != 0 || indent() > 0 || contentsRect() != rect()) return false;
    if ((alignment() & Qt::AlignVertical_Mask) != Qt::AlignTop) return false;
    return layoutDirection() == Qt::LeftToRight && OnePlainLine(text());
}

bool CaptionLabel::repaintsChangesOnly() const {
    return isVisible() && updatesEnabled() && drawsItself() &&
           !(QStyle::visualAlignment(Qt::LeftToRight, alignment()) & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify));
}

void CaptionLabel::setCaption(const QString& caption) {
    if (caption == text()) return;
    ++captionChanges_;
    if (!repaintsChangesOnly()) {
        setText(caption);
        return;
    }
    const int word = FirstChangedWord(text(), caption);
    const qreal before = xAt(word);
    // QLabel repaints the whole label on a new text; here the repaint is this label's own.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setText(caption);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    if (!drawsItself()) {
        update();
        return;
    }
    const qreal changed = std::min(before, xAt(word));
    // A glyph's ink may begin left of its position, by at most the font's smallest left bearing,
    // and its antialiased edge a pixel further.
    const qreal overhang = std::max<qreal>(0, -QFontMetricsF(font()).minLeftBearing());
    const int left = std::max(0, static_cast<int>(std::floor(changed - overhang)) - 2);
    if (left < width()) update(QRect(left, 0, width() - left, height()));
}

bool CaptionLabel::composed() {
    // The second change on marks a caption that changes: from then on it is composed.
    return captionChanges_ >= 2 && compose();
}

qreal CaptionLabel::xAt(int index) {
    if (composed()) return xs_[static_cast<size_t>(index)];
    return layout().lineAt(0).cursorToX(index);
}

namespace {
// A one-line layout of text as the style's text drawing lays out an unwrapped line: left to
// right, aligned by placing the line, no width limit.
void LayOutOneLine(QTextLayout& layout, const QString& text, const QFont& font) {
    layout.clearLayout();
    layout.setText(text);
    layout.setFont(font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
}

// The glyphs of a laid out line, when they are one run of one font.
std::optional<QGlyphRun> OneRun(const QTextLayout& layout) {
    if (layout.lineCount() == 0) return std::nullopt;
    const QList<QGlyphRun> runs = layout.lineAt(0).glyphRuns();
    if (runs.size() != 1) return std::nullopt;
    return runs.front();
}
}  // namespace

const CaptionLabel::Character& CaptionLabel::character(QChar c) {
    const auto known = characters_.find(c.unicode());
    if (known != characters_.end()) return known->second;
    Character& ch = characters_[c.unicode()];
    QTextLayout one;
    LayOutOneLine(one, QString(c), font());
    const std::optional<QGlyphRun> run = OneRun(one);
    // A character the font lacks would come from a fallback font, whose line may sit
    // differently: such a caption is laid out whole.
    if (!QFontMetrics(font()).inFont(c) || !run || run->glyphIndexes().size() != 1) return ch;
    if (glyphs_.glyphIndexes().isEmpty()) glyphs_ = *run;
    if (run->rawFont() != glyphs_.rawFont()) return ch;
    ch.glyph = run->glyphIndexes().front();
    ch.offset = run->positions().front();
    ch.ink = run->rawFont().boundingRect(ch.glyph);
    ch.advance = one.lineAt(0).horizontalAdvance();
    ch.usable = true;
    return ch;
}

void CaptionLabel::judgePairs(const QString& text, const QTextLayout& whole) {
    const std::optional<QGlyphRun> run = OneRun(whole);
    if (!run || run->rawFont() != glyphs_.rawFont()) return;
    const QList<quint32> glyphs = run->glyphIndexes();
    const QList<QPointF> positions = run->positions();
    // A ligature or a character of several glyphs leaves no glyph per character to compare.
    if (glyphs.size() != text.size()) return;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const Character& a = character(text[i - 1]);
        const Character& b = character(text[i]);
        if (!a.usable || !b.usable) continue;
        const QPointF first = positions[i - 1] - a.offset, second = positions[i] - b.offset;
        std::optional<qreal>& kerning = pairs_[{text[i - 1].unicode(), text[i].unicode()}];
        kerning.reset();
        if (glyphs[i - 1] == a.glyph && glyphs[i] == b.glyph && first.y() == second.y()) {
            kerning = second.x() - first.x() - a.advance;
        }
    }
}

bool CaptionLabel::compose() {
    const QString t = text();
    if (!xs_.empty() && composedText_ == t) return true;
    xs_.clear();
    composedText_.clear();
    if (t.isEmpty() || !drawsItself()) return false;
    // Lines drawn along the text, spacing and capitals are the text engine's to apply.
    const QFont f = font();
    if (f.underline() || f.overline() || f.strikeOut() || f.letterSpacing() != 0 || f.wordSpacing() != 0 ||
        f.capitalization() != QFont::MixedCase) {
        return false;
    }
    if (!readingPairsJudged_) {
        // Every pair of the characters that readings change (digits and their signs) is judged
        // at once, from one line that holds them all.
        readingPairsJudged_ = true;
        const QString signs = QStringLiteral("0123456789.,:%/- ");
        QString all;
        for (QChar a : signs) {
            for (QChar b : signs) all += QString(a) + b;
        }
        for (QChar c : signs) character(c);  // the glyphs of the line are compared with these
        QTextLayout line;
        LayOutOneLine(line, all, font());
        judgePairs(all, line);
    }
    // Every pair judged first, then the places: a pair's kerning moves the glyphs after it.
    bool allPairsJudged = true;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || !character(c).usable) return false;
        if (i == 0) continue;
        const auto pair = pairs_.find({t[i - 1].unicode(), c.unicode()});
        if (pair != pairs_.end() && !pair->second) return false;
        allPairsJudged = allPairsJudged && pair != pairs_.end();
    }
    if (!allPairsJudged) judgePairs(t, layout());
    std::vector<qreal> xs;
    xs.reserve(static_cast<size_t>(t.size()) + 1);
    qreal x = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (i > 0) {
            const auto pair = pairs_.find({t[i - 1].unicode(), t[i].unicode()});
            if (pair == pairs_.end() || !pair->second) return false;
            x += *pair->second;
        }
        xs.push_back(x);
        x += character(t[i]).advance;
    }
    xs.push_back(x);
    xs_ = std::move(xs);
    composedText_ = t;
    return true;
}

void CaptionLabel::forgetCharacters() {
    characters_.clear();
    pairs_.clear();
    glyphs_ = QGlyphRun();
    readingPairsJudged_ = false;
    xs_.clear();
    composedText_.clear();
}

const QTextLayout& CaptionLabel::layout() {
    if (!laidOut_ || laidOutText_ != text()) {
        laidOutText_ = text();
        LayOutOneLine(layout_, laidOutText_, font());
        laidOut_ = true;
    }
    return layout_;
}

int CaptionLabel::captionAdvance() {
    if (text().isEmpty()) return 0;
    if (!OnePlainLine(text())) return fontMetrics().horizontalAdvance(text());
    if (composed()) return qRound(xs_.back());
    const QTextLayout& l = layout();
    return l.lineCount() > 0 ? qRound(l.lineAt(0).horizontalAdvance()) : 0;
}

void CaptionLabel::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        laidOut_ = false;
        forgetCharacters();
    }
    QLabel::changeEvent(e);
}

// Where the style draws a one-line caption: at the top of the label, the line's advance placed
// by the horizontal alignment, clipped to the label when it does not fit.
void CaptionLabel::paintEvent(QPaintEvent* e) {
    if (!drawsItself()) {
        QLabel::paintEvent(e);
        return;
    }
    const bool fromCharacters = composed();
    const QTextLayout* l = fromCharacters ? nullptr : &layout();
    if (l && l->lineCount() == 0) return;
    const qreal advance = l ? l->lineAt(0).horizontalAdvance() : xs_.back();
    const QRect r = rect();
    const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, alignment());
    qreal x = 0;
    if (align & Qt::AlignRight) x = r.width() - advance;
    else if (align & Qt::AlignHCenter) x = (r.width() - advance) / 2;

    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    p.setPen(QPen(opt.palette.brush(foregroundRole()), 0));
    if (l) {
        const QTextLine line = l->lineAt(0);
        if (!QRectF(r).contains(QRectF(r.x() + x, r.y(), line.naturalTextWidth(), line.height()))) {
            p.setClipRect(r, Qt::IntersectClip);
        }
        line.draw(&p, QPointF(r.x() + x, r.y()));
        return;
    }
    // Only the glyphs whose ink may reach into the part to paint, each where the caption's own
    // layout would place it, in one run.
    const QRect exposed = e->rect();
    QList<quint32> glyphs;
    QList<QPointF> positions;
    bool clip = false;
    for (size_t i = 0; i + 1 < xs_.size(); ++i) {
        const Character& ch = character(composedText_[static_cast<qsizetype>(i)]);
        if (ch.ink.isEmpty()) continue;  // a blank
        // The glyph's ink, and around it a pixel that hinting may move it by and one of
        // antialiasing.
        const qreal origin = r.x() + x + xs_[i] + ch.offset.x();
        const qreal left = origin + ch.ink.left() - 2, right = origin + ch.ink.right() + 2;
        if (right < exposed.left() || left > exposed.right() + 1) continue;
        clip = clip || left < r.left() || right > r.right() + 1;
        glyphs.append(ch.glyph);
        positions.append(ch.offset + QPointF(xs_[i], 0));
    }
    if (glyphs.isEmpty()) return;
    if (clip) p.setClipRect(r, Qt::IntersectClip);
    QGlyphRun run = glyphs_;
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p.drawGlyphRun(QPointF(r.x() + x, r.y()), run);
}

}  // namespace ui::qt
