#include "ui/qt/caption_label.h"

#include <QPainter>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace ui::qt {

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent) {}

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
    if (!repaintsChangesOnly()) {
        setText(caption);
        return;
    }
    const int word = FirstChangedWord(text(), caption);
    const qreal before = layout().lineAt(0).cursorToX(word);
    // QLabel repaints the whole label on a new text; here the repaint is this label's own.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setText(caption);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    if (!drawsItself()) {
        update();
        return;
    }
    const qreal changed = std::min(before, layout().lineAt(0).cursorToX(word));
    // A glyph's ink may begin left of its position, by at most the font's smallest left bearing,
    // and its antialiased edge a pixel further.
    const qreal overhang = std::max<qreal>(0, -QFontMetricsF(font()).minLeftBearing());
    const int left = std::max(0, static_cast<int>(std::floor(changed - overhang)) - 2);
    if (left < width()) update(QRect(left, 0, width() - left, height()));
}

const QTextLayout& CaptionLabel::layout() {
    if (!laidOut_ || laidOutText_ != text()) {
        laidOutText_ = text();
        layout_.clearLayout();
        layout_.setText(laidOutText_);
        layout_.setFont(font());
        // As the style's text drawing lays out an unwrapped line: left to right, aligned by
        // placing the line, no width limit.
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft);
        layout_.setTextOption(option);
        layout_.setCacheEnabled(true);
        layout_.beginLayout();
        QTextLine line = layout_.createLine();
        if (line.isValid()) {
            line.setLineWidth(0x01000000);
            line.setPosition(QPointF(0, 0));
        }
        layout_.endLayout();
        laidOut_ = true;
    }
    return layout_;
}

int CaptionLabel::captionAdvance() {
    if (text().isEmpty()) return 0;
    if (!OnePlainLine(text())) return fontMetrics().horizontalAdvance(text());
    const QTextLayout& l = layout();
    return l.lineCount() > 0 ? qRound(l.lineAt(0).horizontalAdvance()) : 0;
}

void CaptionLabel::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) laidOut_ = false;
    QLabel::changeEvent(e);
}

// Where the style draws a one-line caption: at the top of the label, the line's advance placed
// by the horizontal alignment, clipped to the label when it does not fit.
void CaptionLabel::paintEvent(QPaintEvent* e) {
    if (!drawsItself()) {
        QLabel::paintEvent(e);
        return;
    }
    const QTextLayout& l = layout();
    if (l.lineCount() == 0) return;
    const QTextLine line = l.lineAt(0);
    const QRect r = rect();
    const qreal advance = line.horizontalAdvance();
    const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, alignment());
    qreal x = 0;
    if (align & Qt::AlignRight) x = r.width() - advance;
    else if (align & Qt::AlignHCenter) x = (r.width() - advance) / 2;

    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    p.setPen(QPen(opt.palette.brush(foregroundRole()), 0));
    if (!QRectF(r).contains(QRectF(r.x() + x, r.y(), line.naturalTextWidth(), line.height()))) {
        p.setClipRect(r, Qt::IntersectClip);
    }
    line.draw(&p, QPointF(r.x() + x, r.y()));
}

}  // namespace ui::qt
