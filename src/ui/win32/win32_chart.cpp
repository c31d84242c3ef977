#include "ui/win32/win32_chart.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/win32/text_win32.h"

namespace ui::win32 {

namespace {

constexpr wchar_t kChartClass[] = L"TAVChart";

Gdiplus::Color Argb(const Color& c) { return Gdiplus::Color(255, c.r, c.g, c.b); }

// What a chart window keeps between paints: the grid, drawn once per size, and the pixels the
// line on screen covers, so that a change of the points repaints only the line's band.
struct ChartWindow {
    const Chart* chart = nullptr;
    HBITMAP grid = nullptr;
    SIZE gridSize{0, 0};
    chart::Box plot;
    HRGN painted = nullptr;  // null: nothing painted yet
    int dpi = 96;
    float scale() const { return static_cast<float>(dpi) / 96.0f; }
};

ChartWindow* WindowOf(HWND hwnd) { return reinterpret_cast<ChartWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

// The background, grid and axis labels: they change only with the size. The labels are drawn
// with GDI in the chart's font, which the system's font substitutes stand in for where the font
// is missing (GDI+ draws nothing with a family it cannot find).
void DrawGrid(ChartWindow& cw, HDC target, int w, int h) {
    if (cw.grid) DeleteObject(cw.grid);
    cw.grid = CreateCompatibleBitmap(target, w, h);
    cw.gridSize = SIZE{w, h};
    HDC mem = CreateCompatibleDC(target);
    HGDIOBJ old = SelectObject(mem, cw.grid);
    const Chart& chart = *cw.chart;
    const std::vector<std::string> labels = chart::AxisLabels(chart.minimum, chart.maximum);
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(static_cast<int>(chart::kLabelPoints * 100), cw.dpi, 7200);
    lf.lfQuality = CLEARTYPE_QUALITY;
    lstrcpynW(lf.lfFaceName, platform::Widen(chart.font.name).c_str(), LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(mem, font);
    SIZE widest{0, 0};
    for (const std::string& label : labels) {
        SIZE size{};
        const std::wstring text = platform::Widen(label);
        GetTextExtentPoint32W(mem, text.c_str(), static_cast<int>(text.size()), &size);
        widest.cx = std::max(widest.cx, size.cx);
        widest.cy = std::max(widest.cy, size.cy);
    }
    cw.plot = chart::PlotArea(static_cast<float>(w), static_cast<float>(h), static_cast<float>(widest.cx),
                              static_cast<float>(widest.cy), cw.scale());
    const chart::Box& plot = cw.plot;
    {
        Gdiplus::Graphics g(mem);
        g.Clear(Argb(chart::kBackground));
        // Hairlines are one pixel wide below 150 %, two from 150 % on.
        const float hairline = std::round(cw.scale());
        Gdiplus::Pen grid(Argb(chart::kGridLine), hairline);
        for (int i = 0; i <= chart::kRows; ++i) g.DrawLine(&grid, plot.left, chart::RowY(plot, i), plot.right, chart::RowY(plot, i));
        for (int i = 0; i <= chart::kColumns; ++i) {
            g.DrawLine(&grid, chart::ColumnX(plot, i), plot.top, chart::ColumnX(plot, i), plot.bottom);
        }
        Gdiplus::Pen border(Argb(chart::kBorder), hairline);
        g.DrawRectangle(&border, plot.left, plot.top, plot.right - plot.left, plot.bottom - plot.top);
    }
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, RGB(chart::kLabel.r, chart::kLabel.g, chart::kLabel.b));
    for (int i = 0; i <= chart::kRows; ++i) {
        const int y = static_cast<int>(std::lround(chart::RowY(plot, i)));
        RECT box{0, y - widest.cy, static_cast<int>(plot.left) - static_cast<int>(std::lround(4 * cw.scale())),
                 y + widest.cy};
        const std::wstring text = platform::Widen(labels[static_cast<size_t>(i)]);
        DrawTextW(mem, text.c_str(), static_cast<int>(text.size()), &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(mem, oldFont);
    DeleteObject(font);
    SelectObject(mem, old);
    DeleteDC(mem);
}

// part: the part to paint (all of it when null); onScreen: target is the window's own DC.
void Paint(HWND hwnd, HDC target, ChartWindow& cw, const RECT* part, bool onScreen) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0 || !cw.chart) return;
    if (!cw.grid || cw.gridSize.cx != w || cw.gridSize.cy != h) DrawGrid(cw, target, w, h);
    const RECT area = part ? *part : client;
    HDC gridDc = CreateCompatibleDC(target);
    HGDIOBJ oldGrid = SelectObject(gridDc, cw.grid);
    HDC mem = CreateCompatibleDC(target);
    HBITMAP bmp = CreateCompatibleBitmap(target, w, h);
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    BitBlt(mem, area.left, area.top, area.right - area.left, area.bottom - area.top, gridDc, area.left, area.top, SRCCOPY);
    const auto runs = chart::Runs(cw.chart->points(), cw.chart->minimum, cw.chart->maximum, cw.plot);
    {
        Gdiplus::Graphics g(mem);
        g.SetClip(Gdiplus::Rect(area.left, area.top, area.right - area.left, area.bottom - area.top));
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        Gdiplus::Pen line(Argb(chart::kLine), chart::kPenWidth * cw.scale());
        line.SetLineJoin(Gdiplus::LineJoinRound);
        Gdiplus::SolidBrush dot(Argb(chart::kLine));
        for (const auto& run : runs) {
            if (run.size() == 1) {  // a lone point has no line to show it
                const float r = chart::kDotRadius * cw.scale();
                g.FillEllipse(&dot, run[0].x - r, run[0].y - r, 2 * r, 2 * r);
                continue;
            }
            std::vector<Gdiplus::PointF> pts;
            for (const chart::Point& p : run) pts.emplace_back(p.x, p.y);
            g.DrawLines(&line, pts.data(), static_cast<INT>(pts.size()));
        }
    }
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, mem, area.left, area.top, SRCCOPY);
    SelectObject(mem, oldBmp);
    DeleteObject(bmp);
    DeleteDC(mem);
    SelectObject(gridDc, oldGrid);
    DeleteDC(gridDc);
    if (!onScreen) return;  // painted into another device context: the screen is as it was
    // On screen now: the line inside the part just painted, and outside it whatever an earlier
    // paint left there; before any whole paint, nothing is known.
    HRGN now = ChartLineRegion(runs, cw.scale());
    const bool whole = area.left <= 0 && area.top <= 0 && area.right >= w && area.bottom >= h;
    if (cw.painted) {
        HRGN part = CreateRectRgnIndirect(&area);
        CombineRgn(cw.painted, cw.painted, part, RGN_DIFF);
        CombineRgn(cw.painted, cw.painted, now, RGN_OR);
        DeleteObject(part);
        DeleteObject(now);
    } else if (whole) {
        cw.painted = now;
    } else {
        DeleteObject(now);
    }
}

LRESULT CALLBACK ChartProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
            auto* cw = new ChartWindow;
            cw->chart = reinterpret_cast<const Chart*>(cs->lpCreateParams);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cw));
            break;
        }
        case WM_NCDESTROY:
            if (ChartWindow* cw = WindowOf(hwnd)) {
                if (cw->grid) DeleteObject(cw->grid);
                if (cw->painted) DeleteObject(cw->painted);
                delete cw;
                SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            }
            break;
        case WM_SIZE:
            // The points move with the size: all of it is painted again.
            if (ChartWindow* cw = WindowOf(hwnd); cw && cw->painted) {
                DeleteObject(cw->painted);
                cw->painted = nullptr;
            }
            break;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT: {
            ChartWindow* cw = WindowOf(hwnd);
            if (msg == WM_PRINTCLIENT) {
                if (cw) Paint(hwnd, reinterpret_cast<HDC>(wp), *cw, nullptr, false);
                return 0;
            }
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (cw) Paint(hwnd, dc, *cw, &ps.rcPaint, true);
            EndPaint(hwnd, &ps);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

const wchar_t* RegisterChartClass(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ChartProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kChartClass;
    RegisterClassExW(&wc);
    return kChartClass;
}

HRGN ChartLineRegion(const std::vector<std::vector<chart::Point>>& runs, float scale) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (const auto& run : runs) {
        for (const chart::Box& b : chart::RunBoxes(run, scale)) {
            HRGN r = CreateRectRgn(static_cast<int>(std::floor(b.left)), static_cast<int>(std::floor(b.top)),
                                   static_cast<int>(std::ceil(b.right)) + 1, static_cast<int>(std::ceil(b.bottom)) + 1);
            CombineRgn(region, region, r, RGN_OR);
            DeleteObject(r);
        }
    }
    return region;
}

void SetChartDpi(HWND hwnd, int dpi) {
    ChartWindow* cw = WindowOf(hwnd);
    if (!cw || cw->dpi == dpi) return;
    cw->dpi = dpi;
    // The grid and its labels are drawn again at the next paint; so is the whole line.
    if (cw->grid) DeleteObject(cw->grid);
    cw->grid = nullptr;
    if (cw->painted) DeleteObject(cw->painted);
    cw->painted = nullptr;
    InvalidateRect(hwnd, nullptr, FALSE);
}

void InvalidateChartLine(HWND hwnd) {
    ChartWindow* cw = WindowOf(hwnd);
    if (!cw || !cw->chart || !cw->painted) {
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    HRGN band = ChartLineRegion(chart::Runs(cw->chart->points(), cw->chart->minimum, cw->chart->maximum, cw->plot),
                                cw->scale());
    CombineRgn(band, band, cw->painted, RGN_OR);
    InvalidateRgn(hwnd, band, FALSE);
    DeleteObject(band);
}

}  // namespace ui::win32
