#pragma once

#include "colorscale/ColorScale.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRgb>

#include <optional>
#include <utility>

namespace velkaro {

// Colours of the plots.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kSilver = 0xFFC0C0C0;
constexpr QRgb kGrey = 0xFF808080;

// A palette colour (0x00BBGGRR) as a Qt colour.
constexpr QRgb ToQRgb(ColorValue color) {
    return 0xFF000000u | (color & 0xFFu) << 16 | (color & 0xFF00u) | (color >> 16 & 0xFFu);
}

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4): the rule of
// every pixel position and table index of the plots.
int Round(double value);

// The drawing primitives of the plots, on a 32-bit image, with the rules of a raster canvas: a
// rectangle (x1, y1, x2, y2) covers columns x1..x2-1 and rows y1..y2-1, its one-pixel outline in
// the pen colour and its inside in the brush colour; a line from the current position to a point
// leaves that end point unpainted. A pen of width w paints, for each point of a line, the w x w
// block whose top-left corner is w / 2 up and left of it. Pixels outside the image are dropped.
// A new canvas has a black pen of width 1 and a solid white brush.
class Canvas {
public:
    explicit Canvas(QImage& image);

    void SetPen(QRgb color, int width = 1) {
        penColor_ = color;
        penWidth_ = width;
    }
    void SetBrush(QRgb color) {
        brushColor_ = color;
        brushSolid_ = true;
    }
    void SetBrushClear() { brushSolid_ = false; }

    void Rectangle(int x1, int y1, int x2, int y2);
    void MoveTo(int x, int y) {
        x_ = x;
        y_ = y;
    }
    void LineTo(int x, int y);
    void SetPixel(int x, int y, QRgb color) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) {
            Row(y)[x] = color;
        }
    }
    // Paints columns x1..x2-1 of row y.
    void FillRow(int y, int x1, int x2, QRgb color) { FillSpan(y, x1, x2, color); }
    // Paints columns x1..x2-1 of rows y1..y2-1, with no outline.
    void FillRect(int x1, int y1, int x2, int y2, QRgb color) {
        for (int y = y1; y < y2; ++y) {
            FillSpan(y, x1, x2, color);
        }
    }

private:
    QRgb* Row(int y) {
        return reinterpret_cast<QRgb*>(bits_ + static_cast<qsizetype>(y) * stride_);
    }
    void FillSpan(int y, int x1, int x2, QRgb color); // columns x1..x2-1, clipped
    void PenDot(int x, int y);

    // Taken once: asking the image for a line detaches it each time, which costs more than the
    // eight pixels of a marker.
    uchar* bits_;
    qsizetype stride_;
    int width_;
    int height_;
    QRgb penColor_ = kBlack;
    int penWidth_ = 1;
    QRgb brushColor_ = kWhite;
    bool brushSolid_ = true;
    int x_ = 0;
    int y_ = 0;
};

// The same drawing calls as Canvas, made as lines, rectangles and fills on a painter, for
// pictures that must stay sharp at any scale (PDF, SVG). Positions are the raster's pixel
// positions, taken as units of the painter: a pixel (x, y) is the square from (x, y) to
// (x + 1, y + 1), so that a rectangle or a line covers the squares the raster paints. The lines
// between two MoveTo calls are drawn as one polyline, joined rather than pieced together.
// Everything is cut to the picture's size here, not left to the painter, because an SVG
// painter ignores clipping. The painter's state is restored when the canvas ends.
class PainterCanvas {
public:
    PainterCanvas(QPainter& painter, QSize size);
    ~PainterCanvas();
    PainterCanvas(const PainterCanvas&) = delete;
    PainterCanvas& operator=(const PainterCanvas&) = delete;

    void SetPen(QRgb color, int width = 1);
    void SetBrush(QRgb color) {
        brushColor_ = color;
        brushSolid_ = true;
    }
    void SetBrushClear() { brushSolid_ = false; }
    void Rectangle(int x1, int y1, int x2, int y2);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void FillRow(int y, int x1, int x2, QRgb color);
    void FillRect(int x1, int y1, int x2, int y2, QRgb color);

private:
    QPointF PenCentre(int x, int y) const;
    void DrawPolyline();
    void FillClipped(QRect rect, QRgb color);
    void UsePen(int width); // 0: no pen
    void UseBrush(std::optional<QRgb> color);

    QPainter& painter_;
    QRect bounds_;
    QRgb penColor_ = kBlack;
    int penWidth_ = 1;
    QRgb brushColor_ = kWhite;
    bool brushSolid_ = true;
    QPoint at_; // the current position, where the next line starts
    QPolygonF line_;
    // What the painter holds now: a pen (colour, width) and a brush (none when clear).
    std::pair<QRgb, int> painterPen_{0, -1};
    std::optional<QRgb> painterBrush_;
    bool painterBrushSet_ = false;
};

// A white image of the given size in the plots' pixel format.
QImage NewPicture(QSize size);

} // namespace velkaro
