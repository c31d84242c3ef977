#include "ui/qt/converted_parts.h"

#include <algorithm>

namespace ui::qt {

namespace {
constexpr qsizetype kKeptBytes = 96 * 1024;  // all kept parts together: the labels' rows, the clock
constexpr qsizetype kKeptPartBytes = 64 * 1024;
constexpr int kBandRows = 32;

qsizetype BytesOf(const QRect& r) { return qsizetype{4} * r.width() * r.height(); }
}  // namespace

// The part is converted on its own, by Qt's table lookup, and then copied to the window: drawing
// a palette picture straight through the painter blends it pixel by pixel, five times the work.
void ConvertedParts::draw(QPainter& p, const QImage& picture, const QRect& part) {
    if (picture.cacheKey() != pictureKey_) {
        kept_.clear();
        pictureKey_ = picture.cacheKey();
    }
    // The part in the picture's pixels, and where those pixels go.
    const qreal ratio = picture.devicePixelRatio();
    const QRect inside =
        (ratio == 1 ? part : QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio).toAlignedRect()) &
        picture.rect();
    if (inside.isEmpty()) return;
    const auto at = [ratio](QPoint pixel) { return QPointF(pixel) / ratio; };
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (!it->rect.contains(inside)) continue;
        std::rotate(kept_.begin(), it, it + 1);
        p.drawImage(at(inside.topLeft()), kept_.front().pixels, inside.translated(-kept_.front().rect.topLeft()));
        return;
    }
    const QImage::Format screen = picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // A part is kept with the rest of its rows, so that a label that grows or shrinks with its
    // caption, and its neighbours on the same rows, find it there.
    const QRect rows(picture.rect().left(), inside.top(), picture.width(), inside.height());
    const QRect keep = BytesOf(rows) <= kKeptPartBytes ? rows : inside;
    if (BytesOf(keep) <= kKeptPartBytes) {
        qsizetype total = BytesOf(keep);
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            total += it->pixels.sizeInBytes();
            if (total > kKeptBytes) {
                kept_.erase(it, kept_.end());
                break;
            }
        }
        kept_.insert(kept_.begin(), {keep, picture.copy(keep).convertToFormat(screen)});
        p.drawImage(at(inside.topLeft()), kept_.front().pixels, inside.translated(-keep.topLeft()));
        return;
    }
    for (int top = inside.top(); top <= inside.bottom(); top += kBandRows) {
        const QRect band(inside.left(), top, inside.width(), std::min(kBandRows, inside.bottom() + 1 - top));
        p.drawImage(at(band.topLeft()), picture.copy(band).convertToFormat(screen));
    }
}

}  // namespace ui::qt
