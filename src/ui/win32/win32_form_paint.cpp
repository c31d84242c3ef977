/*
 * Paints a form window's client area using two bitmaps kept on the FormWindow: a layer holding the
 * background picture, images, shapes and lines, and a back buffer. PaintForm remakes the layer
 * only when it is missing or the client size has changed. On every paint it copies the clip
 * rectangle of the layer into the back buffer, draws frames and labels over it, and copies the
 * result to the target. Frames read the layer again to clear the space behind their caption, so
 * the layer must be complete before they are drawn. LayoutLabel holds label placement, which
 * PaintLabel uses for drawing.
 */
#include "ui/win32/win32_form_paint.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cmath>
#include <string>

#include "platform/win32/text_win32.h"
#include "ui/label_fit.h"
#include "ui/picture_scale.h"
#include "ui/win32/win32_form_window.h"
#include "ui/win32/win32_pictures.h"

namespace ui::win32 {

using platform::Widen;

namespace {

// Packs the r, g and b components into a GDI COLORREF for pens, SetPixel and text colour.
COLORREF Ref(const Color& c) { return RGB(c.r, c.g, c.b); }

}  // namespace

// Text of a label as it is drawn, placed as the window model's FitLabel says.
LabelLayout LayoutLabel(FormWindow& fw, HDC dc, const Label& l) {
    // Only the designed top and horizontal extent are used as given; the drawn width, height and
    // left edge come from FitLabel below.
    const RECT& designed = CwOf(l)->rect;
    const std::wstring text = Widen(l.caption());
    RECT need{0, 0, 0, 0};
    // DT_CALCRECT measures without drawing. With DT_SINGLELINE, need.right is the width of the
    // whole caption on one line and need.bottom - need.top is one line's height in the font
    // selected into dc.
    DrawTextW(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    const LabelCaption caption{need.right, need.bottom - need.top, text.find(L'\n') != std::wstring::npos};
    // The label's window or frame: the model's edges are those of its container.
    const RECT origin = OffsetOf(l, fw);
    // The container width is the frame's width converted by fw.px when the label sits in a Frame,
    // and the client width otherwise.
    int parentWidth = 0;
    if (const Control* frame = l.container(); frame && frame->kind() == ControlKind::Frame) {
        parentWidth = fw.px(frame->rect.width);
    } else {
        RECT client;
        GetClientRect(fw.hwnd, &client);
        parentWidth = client.right;
    }
    // FitLabel receives the left edge relative to the container, the designed width and height,
    // the alignment, the container width and the measured caption. It returns left, width, height
    // and whether to wrap.
    const LabelBox box = FitLabel(designed.left - origin.left, designed.right - designed.left,
                                  designed.bottom - designed.top, l.alignment, parentWidth, caption);
    // Word breaking is used only when FitLabel asks for a wrap. Without DT_SINGLELINE, a newline
    // in the caption still starts a new line.
    UINT format = DT_NOPREFIX | (box.wrap ? DT_WORDBREAK : 0);
    if (l.alignment == Alignment::Right) format |= DT_RIGHT;
    if (l.alignment == Alignment::Center) format |= DT_CENTER;
    // box.left is relative to the container. For example, origin.left 10, box.left 20 and
    // box.width 100 give a rectangle from x 30 to 130, starting at the designed top.
    const RECT r{origin.left + box.left, designed.top, origin.left + box.left + box.width, designed.top + box.height};
    return {r, format};
}

namespace {

// The drawing of a picture that fits the window's DPI (ui/picture_scale.h), and its scale;
// the 1x one where the program has no other.
Gdiplus::Bitmap* PictureAtDpi(const std::string& name, int dpi, double* scale = nullptr) {
    // Chooses the drawing meant for the DPI's scale, then tries to load that file.
    const PictureDrawing drawing = PictureForScale(name, ScaleOfDpi(dpi));
    Gdiplus::Bitmap* b = LoadPicture(drawing.file);
    // When the scaled file fails to load, the fallback is the picture under its own name, so the
    // reported scale is 1.0.
    if (scale) *scale = b ? drawing.scale : 1.0;
    // The fallback can also fail, so callers must check for null.
    return b ? b : LoadPicture(name);
}

// Draws the background and then each shown layer control (those for which IsLayer holds and that
// have hostData) in controls() order, so later controls cover earlier ones.
void PaintLayer(FormWindow& fw, HDC dc, int w, int h) {
    Form& f = *fw.form;
    Gdiplus::Graphics g(dc);
    double bgScale = 1.0;
    // An empty picture name skips loading and gets the plain button-face fill.
    if (Gdiplus::Bitmap* bg = f.picture.empty() ? nullptr : PictureAtDpi(f.picture, fw.dpi, &bgScale)) {
        g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        // The picture is stretched to the whole client area, ignoring its aspect ratio.
        if (f.stretchPicture) {
            g.DrawImage(bg, Gdiplus::Rect(0, 0, w, h));
        } else {
            // At its design size (its 1x pixels at 96 DPI) from the top left; what lies beyond
            // the client area is cut off. A drawing made for this DPI is copied pixel for pixel.
            RECT all{0, 0, w, h};
            // Filled first so the parts a smaller picture does not cover don't show the new
            // bitmap's uninitialised contents.
            FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
            // toWindow is 1 when the loaded drawing was made for this window's scale. A 1x drawing
            // (bgScale 1) in a window at scale 2 gets toWindow 2, so a 200-pixel-wide picture is
            // drawn 400 pixels wide.
            const double toWindow = ScaleOfDpi(fw.dpi) / bgScale;
            g.DrawImage(bg, Gdiplus::Rect(0, 0, static_cast<INT>(std::lround(bg->GetWidth() * toWindow)),
                                          static_cast<INT>(std::lround(bg->GetHeight() * toWindow))));
        }
    } else {
        RECT all{0, 0, w, h};
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    }
    // Set again because the background branch may not have run.
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    for (Control* c : f.controls()) {
        if (!IsLayer(c->kind()) || !Shown(*c) || !c->hostData) continue;
        const RECT r = CwOf(*c)->rect;
        switch (c->kind()) {
            case ControlKind::Image:
                // The picture is stretched to the control's rectangle, so the drawing's own scale
                // is not needed here.
                if (Gdiplus::Bitmap* pic = PictureAtDpi(static_cast<Image*>(c)->picture, fw.dpi)) {
                    g.DrawImage(pic, Gdiplus::Rect(r.left, r.top, r.right - r.left, r.bottom - r.top));
                }
                if (static_cast<Image*>(c)->borderStyle() != 0) {
                    // A single-line border just inside the image's rectangle.
                    RECT edge = r;
                    // The border is fw.scaled(1) pixels thick. Each pass frames one pixel ring and
                    // then shrinks the rectangle by one pixel on every side.
                    for (int i = 0; i < fw.scaled(1); ++i, InflateRect(&edge, -1, -1)) {
                        FrameRect(dc, &edge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                    }
                }
                break;
            case ControlKind::Shape: {
                auto* s = static_cast<Shape*>(c);
                g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
                Gdiplus::GraphicsPath path;
                // The outline path is set half a pixel in and one pixel short, so the one-pixel
                // pen stays within r.
                const float x = r.left + 0.5f, y = r.top + 0.5f;
                const float rw = static_cast<float>(r.right - r.left - 1), rh = static_cast<float>(r.bottom - r.top - 1);
                // The corner arc diameter is 8 pixels at 96 DPI, scaled linearly. For example, 144
                // DPI gives 12.
                const float d = 8.0f * static_cast<float>(fw.dpi) / 96.0f;
                // Four quarter arcs run clockwise from the top-left corner, and CloseFigure joins
                // them with the straight edges.
                path.AddArc(x, y, d, d, 180, 90);
                path.AddArc(x + rw - d, y, d, d, 270, 90);
                path.AddArc(x + rw - d, y + rh - d, d, d, 0, 90);
                path.AddArc(x, y + rh - d, d, d, 90, 90);
                path.CloseFigure();
                if (s->fillColor) {
                    // The fill uses alpha 200 of 255, so the layer beneath shows through slightly.
                    // The fill is drawn only when a fill colour is set.
                    Gdiplus::SolidBrush fill(Gdiplus::Color(200, s->fillColor->r, s->fillColor->g, s->fillColor->b));
                    g.FillPath(&fill, &path);
                }
                Gdiplus::Pen pen(Gdiplus::Color(255, s->borderColor.r, s->borderColor.g, s->borderColor.b),
                                 static_cast<float>(fw.scaled(1)));
                g.DrawPath(&pen, &path);
                // Returns the Graphics to default smoothing for the controls drawn after this
                // shape.
                g.SetSmoothingMode(Gdiplus::SmoothingModeDefault);
                break;
            }
            case ControlKind::Line: {
                auto* l = static_cast<Line*>(c);
                // The endpoints are in model units relative to the container. fw.px converts them,
                // and origin moves them into client coordinates.
                const RECT origin = OffsetOf(*c, fw);
                // The pen is created per line. The old object is selected back before
                // DeleteObject, because a pen still selected into a DC must not be deleted.
                HPEN pen = CreatePen(PS_SOLID, fw.scaled(1), Ref(l->color));
                HGDIOBJ old = SelectObject(dc, pen);
                const int x1 = origin.left + fw.px(l->x1), y1 = origin.top + fw.px(l->y1);
                const int x2 = origin.left + fw.px(l->x2), y2 = origin.top + fw.px(l->y2);
                MoveToEx(dc, x1, y1, nullptr);
                LineTo(dc, x2, y2);
                SetPixel(dc, x2, y2, Ref(l->color));  // LineTo leaves out the last pixel
                SelectObject(dc, old);
                DeleteObject(pen);
                break;
            }
            default:
                break;
        }
    }
}

// A frame without a border is just filled in the window colour. Otherwise its etched edge is
// lowered by half the caption height so the line runs through the caption's middle.
void PaintFrame(FormWindow& fw, HDC dc, HDC layer, const Frame& fr) {
    const RECT r = CwOf(fr)->rect;
    if (!fr.border) {  // a plain container in the window colour
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        return;
    }
    // The font is selected before measuring so that the text extent matches the drawn caption.
    HGDIOBJ oldFont = SelectObject(dc, fw.host->font(fr.font, fw.dpi));
    const std::wstring text = Widen(fr.caption());
    SIZE ts{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &ts);
    RECT border = r;
    // For example, a caption 16 pixels tall puts the border's top edge 8 pixels below r.top.
    border.top += ts.cy / 2;
    DrawEdge(dc, &border, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
        const int indent = fw.scaled(8);
        RECT gap{r.left + indent, r.top, r.left + indent + ts.cx, r.top + ts.cy};
        // The layer's pixels are copied over the caption's space, erasing the etched line there,
        // because the text itself is drawn without a background.
        BitBlt(dc, gap.left, gap.top, gap.right - gap.left, gap.bottom - gap.top, layer, gap.left, gap.top, SRCCOPY);
        SetBkMode(dc, TRANSPARENT);
        // Disabled frames use grey text. Otherwise the text uses foreColor when it is set, else
        // the system window-text colour.
        SetTextColor(dc, fr.enabled() ? (fr.foreColor ? Ref(*fr.foreColor) : GetSysColor(COLOR_WINDOWTEXT))
                                      : GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, text.c_str(), -1, &gap, DT_NOPREFIX | DT_SINGLELINE | DT_LEFT | DT_TOP);
    }
    SelectObject(dc, oldFont);
}

void PaintLabel(FormWindow& fw, HDC dc, const Label& l) {
    // The label's font must be in dc before LayoutLabel, whose measuring uses the DC's current
    // font.
    HGDIOBJ oldFont = SelectObject(dc, fw.host->font(l.font, fw.dpi));
    const LabelLayout lay = LayoutLabel(fw, dc, l);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, l.enabled() ? (l.foreColor ? Ref(*l.foreColor) : GetSysColor(COLOR_WINDOWTEXT))
                                 : GetSysColor(COLOR_GRAYTEXT));
    const std::wstring text = Widen(l.caption());
    // A non-const copy is needed because DrawTextW takes a pointer to a modifiable RECT.
    RECT r = lay.rect;
    DrawTextW(dc, text.c_str(), -1, &r, lay.format);
    SelectObject(dc, oldFont);
}

// A bitmap in the screen's format. The kept bitmaps are not made compatible with the paint
// target: that may be a memory DC of a themed control (WM_PRINTCLIENT), and a bitmap made
// from a memory DC that holds its default bitmap is monochrome.
HBITMAP ScreenBitmap(int w, int h) {
    HDC screen = GetDC(nullptr);
    HBITMAP b = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    // May be null when GDI cannot allocate the bitmap; PaintForm checks for that.
    return b;
}

}  // namespace

void PaintForm(FormWindow& fw, HDC target, const RECT& clip) {
    RECT client;
    GetClientRect(fw.hwnd, &client);
    const int w = client.right, h = client.bottom;
    // A minimised or empty client area paints nothing.
    if (w <= 0 || h <= 0) return;
    HDC mem = CreateCompatibleDC(target);
    // The layer is rebuilt only when it is missing or the size differs. It is deselected from mem
    // afterwards so it can be selected into layerDc below, because a bitmap can be selected into
    // only one DC at a time.
    if (!fw.layer || fw.layerSize.cx != w || fw.layerSize.cy != h) {
        if (fw.layer) DeleteObject(fw.layer);
        fw.layer = ScreenBitmap(w, h);
        fw.layerSize = SIZE{w, h};
        HGDIOBJ old = SelectObject(mem, fw.layer);
        PaintLayer(fw, mem, w, h);
        SelectObject(mem, old);
    }
    // The back buffer is made once per client size, not on every paint: the labels of the
    // dashboard repaint twice a second for as long as the program runs.
    if (!fw.back || fw.backSize.cx != w || fw.backSize.cy != h) {
        if (fw.back) DeleteObject(fw.back);
        fw.back = ScreenBitmap(w, h);
        fw.backSize = SIZE{w, h};
    }
    if (!fw.layer || !fw.back) {  // out of GDI memory: nothing to draw with
        if (fw.layer) DeleteObject(fw.layer);
        if (fw.back) DeleteObject(fw.back);
        // With both handles cleared, the next paint tries to create both bitmaps again.
        fw.layer = fw.back = nullptr;
        DeleteDC(mem);
        return;
    }
    HDC layerDc = CreateCompatibleDC(target);
    HGDIOBJ oldLayer = SelectObject(layerDc, fw.layer);
    HGDIOBJ oldFrame = SelectObject(mem, fw.back);
    // Drawing into the back buffer is limited to the clip rectangle, the only part copied to the
    // target.
    IntersectClipRect(mem, clip.left, clip.top, clip.right, clip.bottom);
    // Each paint starts from the layer, which wipes the text labels left in the back buffer by the
    // previous paint.
    BitBlt(mem, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, layerDc, clip.left, clip.top,
           SRCCOPY);
    for (Control* c : fw.form->controls()) {
        if (!c->hostData || !Shown(*c)) continue;
        // Frames and labels are drawn in controls() order. A borderless frame fills its rectangle,
        // so it covers any label drawn before it.
        if (c->kind() == ControlKind::Frame) PaintFrame(fw, mem, layerDc, *static_cast<Frame*>(c));
        if (c->kind() == ControlKind::Label) PaintLabel(fw, mem, *static_cast<Label*>(c));
    }
    // Only the clip rectangle reaches the target.
    BitBlt(target, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, mem, clip.left, clip.top,
           SRCCOPY);
    // The kept bitmaps are deselected before their DCs are deleted, so they stay usable for the
    // next paint.
    SelectObject(mem, oldFrame);
    SelectObject(layerDc, oldLayer);
    DeleteDC(layerDc);
    DeleteDC(mem);
}

}  // namespace ui::win32
