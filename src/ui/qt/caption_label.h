// A label whose one-line caption is laid out once per text, not at every paint and measure.
#pragma once
#include <QLabel>
#include <QTextLayout>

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

    // The caption's width as QFontMetrics::horizontalAdvance gives it, from the kept layout.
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

    QTextLayout layout_;
    QString laidOutText_;
    bool laidOut_ = false;
};

}  // namespace ui::qt
