#include "ui/picture_scale.h"

namespace ui {

PictureDrawing PictureForScale(const std::string& picture, double scale) {
    // A hundredth of slack: 120 DPI is 1.25 exactly, but a device pixel ratio may come as
    // 1.5000001 from a screen's reported size.
    constexpr double kSlack = 0.01;
    if (scale <= 1.0 + kSlack) return {picture, 1.0};
    const std::string::size_type dot = picture.rfind('.');
    const std::string base = dot == std::string::npos ? picture : picture.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : picture.substr(dot);
    if (scale <= 1.5 + kSlack) return {base + "@1.5x" + extension, 1.5};
    return {base + "@2x" + extension, 2.0};
}

}  // namespace ui
