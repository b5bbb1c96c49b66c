#include "display/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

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

namespace {

// The part of a convex polygon inside `box` (Sutherland and Hodgman).
QPolygonF ClipConvex(QPolygonF polygon, const QRectF& box) {
    const auto clipEdge = [&](auto inside, auto cross) {
        QPolygonF kept;
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF a = polygon[i];
            const QPointF b = polygon[(i + 1) % polygon.size()];
            if (inside(a)) {
                kept.append(a);
            }
            if (inside(a) != inside(b)) {
                kept.append(cross(a, b));
            }
        }
        polygon = kept;
    };
    const auto atX = [](double x) {
        return [x](QPointF a, QPointF b) {
            return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
        };
    };
    const auto atY = [](double y) {
        return [y](QPointF a, QPointF b) {
            return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
        };
    };
    clipEdge([&](QPointF p) { return p.x() >= box.left(); }, atX(box.left()));
    clipEdge([&](QPointF p) { return p.x() <= box.right(); }, atX(box.right()));
    clipEdge([&](QPointF p) { return p.y() >= box.top(); }, atY(box.top()));
    clipEdge([&](QPointF p) { return p.y() <= box.bottom(); }, atY(box.bottom()));
    return polygon;
}

} // namespace

PainterCanvas::PainterCanvas(QPainter& painter, QSize size)
    : painter_(painter), bounds_(QPoint(0, 0), size.expandedTo(QSize(1, 1))) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

PainterCanvas::~PainterCanvas() {
    DrawPolyline();
    painter_.restore();
}

QPointF PainterCanvas::PenCentre(int x, int y) const {
    // The raster pen paints the w x w block whose corner is w / 2 up and left of the point.
    const double offset = penWidth_ / 2.0 - penWidth_ / 2;
    return {x + offset, y + offset};
}

void PainterCanvas::DrawPolyline() {
    // A segment of no length paints nothing, as in the raster; and the raster leaves a line's
    // last point unpainted: the stroke ends a step before it, a step being one pixel along the
    // line's longer axis, and its square caps then cover the pen's blocks at both ends.
    while (line_.size() > 1 && line_.back() == line_[line_.size() - 2]) {
        line_.removeLast();
    }
    if (line_.size() < 2) {
        line_.clear();
        return;
    }
    const QPointF last = line_.back() - line_[line_.size() - 2];
    line_.back() -= last / std::max(std::abs(last.x()), std::abs(last.y()));

    // Runs of segments whose strokes lie inside the surface are drawn as polylines; a segment
    // that crosses its edge is drawn as the part of its stroke inside, a filled polygon.
    const QRectF box(bounds_);
    const double half = penWidth_ / 2.0;
    const double reach = half * std::sqrt(2.0); // of a square cap's corner, at any angle
    QPolygonF run;
    const auto drawRun = [&] {
        if (run.size() > 1) {
            UsePen(penWidth_);
            UseBrush(std::nullopt);
            painter_.drawPolyline(run);
        }
        run.clear();
    };
    for (qsizetype i = 1; i < line_.size(); ++i) {
        const QPointF a = line_[i - 1];
        const QPointF b = line_[i];
        if (a == b) {
            continue;
        }
        const QRectF reached = QRectF(a, b).normalized().adjusted(-reach, -reach, reach, reach);
        if (box.contains(reached)) {
            if (run.isEmpty()) {
                run.append(a);
            }
            run.append(b);
            continue;
        }
        drawRun();
        const QPointF along = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y()) * half;
        const QPointF across(-along.y(), along.x());
        const QPolygonF stroke = ClipConvex(QPolygonF({a - along - across, b + along - across,
                                                       b + along + across, a - along + across}),
                                            box);
        if (stroke.size() > 2) {
            UsePen(0);
            UseBrush(penColor_);
            painter_.drawPolygon(stroke);
        }
    }
    drawRun();
    line_.clear();
}

void PainterCanvas::UsePen(int width) {
    // A painter starts a new group of an SVG at every change of its pen or brush, even to an
    // equal one: a crossplot of one colour would otherwise take a group per marker.
    const std::pair pen{width > 0 ? penColor_ : 0u, width};
    if (painterPen_ != pen) {
        painter_.setPen(width > 0 ? QPen(QColor::fromRgb(penColor_), width, Qt::SolidLine,
                                         Qt::SquareCap, Qt::MiterJoin)
                                  : QPen(Qt::NoPen));
        painterPen_ = pen;
    }
}

void PainterCanvas::UseBrush(std::optional<QRgb> color) {
    if (!painterBrushSet_ || painterBrush_ != color) {
        painter_.setBrush(color ? QBrush(QColor::fromRgb(*color)) : QBrush(Qt::NoBrush));
        painterBrush_ = color;
        painterBrushSet_ = true;
    }
}

void PainterCanvas::FillClipped(QRect rect, QRgb color) {
    if (rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    rect &= bounds_;
    if (!rect.isEmpty()) {
        UsePen(0);
        UseBrush(color);
        painter_.drawRect(rect);
    }
}

void PainterCanvas::SetPen(QRgb color, int width) {
    DrawPolyline();
    penColor_ = color;
    penWidth_ = width;
}

void PainterCanvas::MoveTo(int x, int y) {
    DrawPolyline();
    at_ = QPoint(x, y);
}

void PainterCanvas::LineTo(int x, int y) {
    if (line_.isEmpty()) {
        line_.append(PenCentre(at_.x(), at_.y()));
    }
    line_.append(PenCentre(x, y));
    at_ = QPoint(x, y);
}

void PainterCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    DrawPolyline();
    // The outline runs through the centres of the border pixels, one pixel wide, whatever the
    // pen's width, as the raster's does; the brush fills what lies inside it.
    const QRect whole(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
    if (bounds_.contains(whole)) {
        UsePen(1);
        UseBrush(brushSolid_ ? std::optional(brushColor_) : std::nullopt);
        painter_.drawRect(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1));
        return;
    }
    // Across the edge of the picture: the part inside, as fills of the pixels the raster paints.
    if (brushSolid_) {
        FillClipped(whole.adjusted(1, 1, -1, -1), brushColor_);
    }
    FillClipped(QRect(x1, y1, x2 - x1, 1), penColor_);
    FillClipped(QRect(x1, y2 - 1, x2 - x1, 1), penColor_);
    FillClipped(QRect(x1, y1 + 1, 1, y2 - y1 - 2), penColor_);
    FillClipped(QRect(x2 - 1, y1 + 1, 1, y2 - y1 - 2), penColor_);
}

void PainterCanvas::FillRow(int y, int x1, int x2, QRgb color) {
    FillRect(x1, y, x2, y + 1, color);
}

void PainterCanvas::FillRect(int x1, int y1, int x2, int y2, QRgb color) {
    // A line drawn before goes onto the page before the fill, as it did onto the raster.
    DrawPolyline();
    FillClipped(QRect(x1, y1, x2 - x1, y2 - y1), color);
}

} // namespace velkaro
