// Parts of a form's background picture in the screen's format, kept for the parts painted often.
#pragma once
#include <QImage>
#include <QPainter>
#include <vector>

namespace ui::qt {

// A background stays as its file holds it (a palette picture keeps one byte a pixel; the screen's
// format would take four), so each paint converts the part it shows. The labels that change every
// second repaint the same few rows each time: those rows are kept converted, within a small
// budget, newest first. A large part (a whole window's first paint) is converted a band of rows
// at a time and not kept, so that no screen-format copy of the whole picture is ever held.
class ConvertedParts {
public:
    // Draws part of picture at the same place through the painter: part in the painter's
    // coordinates, the picture's pixels at its device pixel ratio (a drawing for a 150 % screen
    // has one and a half pixels per unit). Parts kept of another picture (the form's picture
    // stretched to a new size) are dropped.
    void draw(QPainter& p, const QImage& picture, const QRect& part);

private:
    struct Kept {
        QRect rect;
        QImage pixels;
    };
    std::vector<Kept> kept_;
    qint64 pictureKey_ = 0;  // the picture they were converted from (QImage::cacheKey)
};

}  // namespace ui::qt
