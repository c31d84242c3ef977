// Painting of the form: the picture layer, then frames and labels, into one memory bitmap.
// The picture layer (background picture, images, lines and shapes) is kept at client size and
// made again when the size or a control on it changes; the back buffer is kept between paints.
#pragma once
#include <windows.h>

#include "ui/control.h"

namespace ui::win32 {

struct FormWindow;

// Where a label's text is drawn (client coordinates) and how: its caption in the label's font
// selected into dc, placed as the window model's FitLabel says.
struct LabelLayout {
    RECT rect;
    UINT format;
};
LabelLayout LayoutLabel(FormWindow& fw, HDC dc, const Label& l);

// Paints the clip rectangle of the form's client area into target.
void PaintForm(FormWindow& fw, HDC target, const RECT& clip);

}  // namespace ui::win32
