#include "display/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velkaro {

int Round(double value) {
    return static_cast<int>(std::nearbyint(value));
}

QImage NewPicture(QSize size) {
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(kWhite);
    return image;
}

Canvas::Canvas(QImage& image)
    : bits_(image.bits()), stride_(image.bytesPerLine()), width_(image.width()),
      height_(image.height()) {}

void Canvas::FillSpan(int y, int x1, int x2, QRgb color) {
    if (y < 0 || y >= height_) {
        return;
    }
    x1 = std::max(x1, 0);
    x2 = std::min(x2, width_);
    if (x1 < x2) {
        std::fill(Row(y) + x1, Row(y) + x2, color);
    }
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    if (brushSolid_) {
        for (int y = y1 + 1; y < y2 - 1; ++y) {
            FillSpan(y, x1 + 1, x2 - 1, brushColor_);
        }
    }
    FillSpan(y1, x1, x2, penColor_);
    FillSpan(y2 - 1, x1, x2, penColor_);
    for (int y = y1 + 1; y < y2 - 1; ++y) {
        SetPixel(x1, y, penColor_);
        SetPixel(x2 - 1, y, penColor_);
    }
}

void Canvas::PenDot(int x, int y) {
    const int left = x - penWidth_ / 2;
    const int top = y - penWidth_ / 2;
    for (int row = top; row < top + penWidth_; ++row) {
        FillSpan(row, left, left + penWidth_, penColor_);
    }
}

void Canvas::LineTo(int x, int y) {
    // Bresenham from the current position, every point but the last.
    const int dx = std::abs(x - x_);
    const int dy = -std::abs(y - y_);
    const int stepX = x_ < x ? 1 : -1;
    const int stepY = y_ < y ? 1 : -1;
    int error = dx + dy;
    int px = x_;
    int py = y_;
    while (px != x || py != y) {
        PenDot(px, py);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            px += stepX;
        }
        if (twice <= dx) {
            error += dx;
            py += stepY;
        }
    }
    x_ = x;
    y_ = y;
}

} // namespace velkaro
