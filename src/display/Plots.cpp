#include "display/Plots.h"

#include "display/Canvas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace velkaro {

namespace {

// Where a value falls on an axis of `pixels`: the middle for a range of no width.
int AxisPosition(double value, double min, double max, int pixels) {
    const double span = max - min;
    const double fraction = span > 0 ? (value - min) / span : 0.5;
    return Round(pixels * fraction);
}

// Levels of the correlation plot: +1 and -1 sit at 1/22 and a hair below 21/22 of the height
// (the curve itself is scaled by 1/2.2 about the middle).
constexpr double kPlusOneLevel = 0.045454545454545454545;
constexpr double kMinusOneLevel = 0.9545454545454545454;

constexpr int kMarkerHalf = 4; // a marker covers the 8 x 8 pixels around its sample's point

// Where sample i's marker stands on a crossplot w x h, or false where its EEI or target is null.
bool MarkerPlace(const CrossplotData& data, std::size_t i, int w, int h, int& x, int& y) {
    const double e = data.Eei[i];
    const double t = data.Target[i];
    if (e == data.NullValue || t == data.NullValue) {
        return false;
    }
    x = AxisPosition(e, data.X.Min, data.X.Max, w);
    y = h - AxisPosition(t, data.TargetMin, data.TargetMax, h);
    return true;
}

// The palette colour of a colour sample: entry 256 for a null sample, else its place in the
// colour range (entry 0 when the range has no width).
QRgb ColorOf(const Palette& palette, double color, double null, double min, double max) {
    int k = kNoColorEntry;
    if (color != null) {
        const double span = max - min;
        const double at = span > 0 ? (color - min) * 255 / span : 0;
        // The palette has no entry outside the colour range; what is no number at all takes
        // the lowest.
        k = at >= 255 ? 255 : at > 0 ? Round(at) : 0;
    }
    return ToQRgb(palette[static_cast<std::size_t>(k)]);
}

bool HasMarkers(const CrossplotData& data) {
    return HasRange(data.X.Min, data.X.Max) && HasRange(data.TargetMin, data.TargetMax);
}

// Each plot is drawn once, for a raster Canvas or a PainterCanvas alike, on a surface w x h.
// `hidden`, where given, marks the samples whose markers later ones cover entirely.
template <typename Surface>
void PaintCrossplot(Surface& canvas, int w, int h, const CrossplotData& data,
                    const Palette& palette, const std::vector<bool>* hidden = nullptr) {
    canvas.Rectangle(0, 0, w, h);
    if (!HasMarkers(data)) {
        return;
    }
    const bool colored = !data.Color.empty();
    // Every sample is drawn, the last one of the window included; later ones paint over.
    for (std::size_t i = 0; i < data.Eei.size(); ++i) {
        int x = 0;
        int y = 0;
        if (!MarkerPlace(data, i, w, h, x, y) || (hidden != nullptr && (*hidden)[i])) {
            continue;
        }
        const double color = colored ? data.Color[i] : data.NullValue;
        canvas.SetBrush(ColorOf(palette, color, data.NullValue, data.ColorMin, data.ColorMax));
        canvas.Rectangle(x - kMarkerHalf, y - kMarkerHalf, x + kMarkerHalf, y + kMarkerHalf);
    }
}

// The squares that later squares cover pixel for pixel, of `count` squares `size` pixels wide
// whose top-left corners `place(i, x, y)` gives (false: none for i). Squares are opaque and on
// whole pixels, so one covered at the raster's size stays covered at every scale: a vector
// picture leaves them out, which keeps it small when thousands of samples crowd one spot.
template <typename Place>
std::vector<bool> CoveredSquares(std::size_t count, int size, int w, int h, const Place& place) {
    std::vector<bool> hidden(count, false);
    std::vector<bool> covered(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), false);
    for (std::size_t i = count; i-- > 0;) {
        int x = 0;
        int y = 0;
        if (!place(i, x, y)) {
            continue;
        }
        bool seen = false;
        for (int row = std::max(y, 0); row < std::min(y + size, h); ++row) {
            for (int col = std::max(x, 0); col < std::min(x + size, w); ++col) {
                const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(w) +
                                       static_cast<std::size_t>(col);
                seen = seen || !covered[at];
                covered[at] = true;
            }
        }
        hidden[i] = !seen;
    }
    return hidden;
}

std::vector<bool> CoveredMarkers(const CrossplotData& data, int w, int h) {
    if (!HasMarkers(data)) {
        return std::vector<bool>(data.Eei.size(), false);
    }
    return CoveredSquares(data.Eei.size(), 2 * kMarkerHalf, w, h, [&](std::size_t i, int& x, int& y) {
        if (!MarkerPlace(data, i, w, h, x, y)) {
            return false;
        }
        x -= kMarkerHalf;
        y -= kMarkerHalf;
        return true;
    });
}

template <typename Surface>
void PaintCorrelationPlot(Surface& canvas, int w, int h, std::span<const double> chiCorr, int chi) {
    canvas.Rectangle(0, 0, w, h);
    const int middle = Round(h / 2.0);
    canvas.SetPen(kBlue);
    canvas.MoveTo(0, middle);
    for (std::size_t i = 0; i < chiCorr.size(); ++i) {
        canvas.LineTo(Round(w * (static_cast<double>(i) / 180.0)),
                      middle - Round(h * (chiCorr[i] / 2.2)));
    }
    canvas.SetPen(kSilver);
    for (const int level : {1, 0, -1}) {
        const int y = CorrelationLevelRow(h, level);
        canvas.MoveTo(0, y);
        canvas.LineTo(w, y);
    }
    canvas.SetPen(kRed, 2);
    const int x = Round(w * ChiFraction(chi));
    canvas.MoveTo(x, 0);
    canvas.LineTo(x, h);
}

// Where the angle of a rotation plot is drawn from: the point at `degrees` and `radius` from the
// origin (Ox, Cy), upwards for positive angles.
struct AngleOrigin {
    int Ox = 0, Cy = 0;
    void At(int degrees, double radius, int& x, int& y) const {
        const double a = ChiRadians(degrees);
        x = Ox + Round(radius * std::cos(a));
        y = Cy - Round(radius * std::sin(a));
    }
};

// The silver marks of the angle: the half circle of `radius` from -90 to 90, on from where the
// pen stands, and the arc of `arc` between the horizontal axis and chi.
template <typename Surface>
void PaintAngleMarks(Surface& canvas, const AngleOrigin& o, double radius, double arc, int chi) {
    int x = 0;
    int y = 0;
    canvas.SetPen(kSilver);
    for (int c = kChiMin; c <= kChiMax; ++c) {
        o.At(c, radius, x, y);
        canvas.LineTo(x, y);
    }
    o.At(std::min(chi, 0), arc, x, y);
    canvas.MoveTo(x, y);
    for (int c = std::min(chi, 0); c <= std::max(chi, 0); ++c) {
        o.At(c, arc, x, y);
        canvas.LineTo(x, y);
    }
}

template <typename Surface> void PaintRotationPlot(Surface& canvas, int w, int h, int chi) {
    // Both radii come from the height, so the half circle stays round at any width.
    const double r = h * 0.5;
    const AngleOrigin o{0, Round(h / 2.0)};
    int x = 0;
    int y = 0;
    canvas.Rectangle(0, 0, w, h);
    canvas.SetPen(kRed, 2);
    canvas.MoveTo(0, o.Cy);
    o.At(chi, r, x, y);
    canvas.LineTo(x, y);
    canvas.SetPen(kGrey);
    canvas.MoveTo(0, o.Cy);
    canvas.LineTo(w, o.Cy);
    canvas.MoveTo(0, h);
    PaintAngleMarks(canvas, o, r, r * 0.5, chi);
}

// The centred plane of intercept and gradient on a surface w x h: where its origin and its
// half circle lie, and where an interface falls (the top-left corner of its 3 x 3 point).
struct PlaneGeometry : AngleOrigin {
    static constexpr int kPoint = 3;
    double Radius;
    double Scale; // pixels per unit of intercept or gradient

    PlaneGeometry(int w, int h, double reach)
        : AngleOrigin{Round(w / 2.0), Round(h / 2.0)},
          Radius(std::max(1.0, std::min(w / 2.0, h / 2.0) - 2)),
          Scale(reach > 0 ? Radius / reach : 0) {}
    bool Place(const InterfacePoint& point, int& x, int& y) const {
        const double across = point.Intercept * Scale;
        const double up = point.Gradient * Scale;
        // Far outside the picture (a spike's interface) it is not drawn; this also keeps the
        // conversion to pixels in range.
        if (!(std::fabs(across) < 1e6 && std::fabs(up) < 1e6)) {
            return false;
        }
        x = Ox + Round(across) - kPoint / 2;
        y = Cy - Round(up) - kPoint / 2;
        return true;
    }
};

// The plane without its angle: the frame, the axes and the points, which the slider leaves as
// they are.
template <typename Surface>
void PaintInterfacePoints(Surface& canvas, int w, int h, const InterfacePlane& plane,
                          const Palette& palette, const std::vector<bool>* hidden = nullptr) {
    const PlaneGeometry g(w, h, plane.Reach);
    canvas.Rectangle(0, 0, w, h);
    canvas.SetPen(kGrey);
    canvas.MoveTo(0, g.Cy);
    canvas.LineTo(w, g.Cy);
    canvas.MoveTo(g.Ox, 0);
    canvas.LineTo(g.Ox, h);
    // Deeper interfaces paint over shallower ones, as later samples do on the crossplot.
    for (std::size_t i = 0; i < plane.Points.size(); ++i) {
        int x = 0;
        int y = 0;
        if ((hidden != nullptr && (*hidden)[i]) || !g.Place(plane.Points[i], x, y)) {
            continue;
        }
        const QRgb color = ColorOf(palette, plane.Colored ? plane.Points[i].Color : plane.NullValue,
                                   plane.NullValue, plane.ColorMin, plane.ColorMax);
        canvas.FillRect(x, y, x + PlaneGeometry::kPoint, y + PlaneGeometry::kPoint, color);
    }
}

// The angle over the points: the line of chi across the whole plane, its positive side as the
// ray, the half circle and the arc that marks the angle.
template <typename Surface>
void PaintInterfaceAngle(Surface& canvas, int w, int h, int chi, const InterfacePlane& plane) {
    const PlaneGeometry g(w, h, plane.Reach);
    int x = 0;
    int y = 0;
    int back = 0;
    int backY = 0;
    const double across = w + h;
    g.At(chi, across, x, y);
    g.At(chi, -across, back, backY);
    canvas.SetPen(kRed);
    canvas.MoveTo(back, backY);
    canvas.LineTo(x, y);
    canvas.SetPen(kRed, 2);
    canvas.MoveTo(g.Ox, g.Cy);
    g.At(chi, g.Radius, x, y);
    canvas.LineTo(x, y);
    g.At(kChiMin, g.Radius, x, y);
    canvas.MoveTo(x, y);
    PaintAngleMarks(canvas, g, g.Radius, g.Radius / 2, chi);
}

std::vector<bool> CoveredPoints(const InterfacePlane& plane, int w, int h) {
    const PlaneGeometry g(w, h, plane.Reach);
    return CoveredSquares(plane.Points.size(), PlaneGeometry::kPoint, w, h,
                          [&](std::size_t i, int& x, int& y) { return g.Place(plane.Points[i], x, y); });
}

template <typename Surface>
void PaintLegend(Surface& canvas, int w, int h, const Palette& palette) {
    for (int y = 0; y < h; ++y) {
        const int k = Round(static_cast<double>(y * 255) / h);
        canvas.FillRow(y, 0, w, ToQRgb(palette[static_cast<std::size_t>(255 - k)]));
    }
    canvas.SetBrushClear();
    canvas.Rectangle(0, 0, w, h);
}

// The analysis a request draws; an empty one before the first.
const WindowAnalysis& ResultOf(const PlotRequest& request) {
    static const WindowAnalysis kNoAnalysis;
    return request.Result != nullptr ? *request.Result : kNoAnalysis;
}

// The crossplot's samples and ranges for the request's chi and axis mode.
CrossplotData CrossplotDataOf(const PlotRequest& request) {
    const WindowAnalysis& result = ResultOf(request);
    const TVector& eei = result.EEIRows.Row(request.Chi);
    CrossplotData data;
    data.Eei = eei;
    data.Target = std::span<const double>(result.TargetWin).first(eei.size());
    if (request.HasColorLog && result.ColorWin.size() == eei.size()) {
        data.Color = result.ColorWin;
    }
    data.NullValue = result.WindowNullValue;
    data.X = EEIAxisRange(result, request.Chi, request.Mode);
    data.TargetMin = result.TargetMin;
    data.TargetMax = result.TargetMax;
    data.ColorMin = result.ColorMin;
    data.ColorMax = result.ColorMax;
    return data;
}

// The interfaces the request's rotation plot shows, in the colours of its crossplot.
InterfacePlane InterfacePlaneOf(const PlotRequest& request) {
    InterfacePlane plane;
    if (request.Interfaces == nullptr) {
        return plane;
    }
    const WindowAnalysis& result = ResultOf(request);
    plane.Points = request.Interfaces->Points;
    plane.Reach = request.Interfaces->Reach;
    plane.Serial = request.Interfaces->Serial;
    plane.NullValue = result.WindowNullValue;
    plane.Colored = request.HasColorLog && !result.ColorWin.empty();
    plane.ColorMin = result.ColorMin;
    plane.ColorMax = result.ColorMax;
    return plane;
}

// The correlations the request's plot shows: a flat line before the first analysis.
std::span<const double> ChiCorrOf(const PlotRequest& request) {
    static const TVector kFlat(kChiCount, 0.0);
    if (request.Result == nullptr || request.Result->ChiCorr.empty()) {
        return kFlat;
    }
    return request.Result->ChiCorr;
}

} // namespace

QImage DrawCrossplot(QSize size, const CrossplotData& data, const Palette& palette) {
    QImage image = NewPicture(size);
    Canvas canvas(image);
    PaintCrossplot(canvas, image.width(), image.height(), data, palette);
    return image;
}

int ChiAtPlotX(int x, int width) {
    if (width <= 0) {
        return 0;
    }
    const int index = Round(180.0 * static_cast<double>(x) / static_cast<double>(width));
    return std::clamp(ChiAtIndex(static_cast<std::size_t>(std::max(index, 0))), kChiMin, kChiMax);
}

int CorrelationLevelRow(int height, int level) {
    return Round(height * (level > 0 ? kPlusOneLevel : level < 0 ? kMinusOneLevel : 0.5));
}

QImage DrawCorrelationPlot(QSize size, std::span<const double> chiCorr, int chi) {
    QImage image = NewPicture(size);
    Canvas canvas(image);
    PaintCorrelationPlot(canvas, image.width(), image.height(), chiCorr, chi);
    return image;
}

QImage DrawRotationPlot(QSize size, int chi) {
    QImage image = NewPicture(size);
    Canvas canvas(image);
    PaintRotationPlot(canvas, image.width(), image.height(), chi);
    return image;
}

QImage DrawRotationPlot(QSize size, int chi, const InterfacePlane& plane, const Palette& palette) {
    if (plane.Points.empty()) {
        return DrawRotationPlot(size, chi);
    }
    QImage image = NewPicture(size);
    Canvas canvas(image);
    PaintInterfacePoints(canvas, image.width(), image.height(), plane, palette);
    PaintInterfaceAngle(canvas, image.width(), image.height(), chi, plane);
    return image;
}

InterfaceCloud InterfaceCloudOf(const WindowAnalysis& result) {
    static std::atomic<std::uint64_t> made{0};
    InterfaceCloud cloud;
    cloud.Serial = ++made;
    const bool colored = result.ColorWin.size() == result.DepthWin.size();
    cloud.Points = InterfacePoints(result.DepthWin, result.VpWin, result.VsWin, result.DenWin,
                                   colored ? std::span<const double>(result.ColorWin)
                                           : std::span<const double>(),
                                   result.K, result.WindowNullValue);
    if (cloud.Points.empty()) {
        return cloud;
    }
    std::vector<double> larger(cloud.Points.size());
    std::transform(cloud.Points.begin(), cloud.Points.end(), larger.begin(),
                   [](const InterfacePoint& p) {
                       return std::max(std::fabs(p.Intercept), std::fabs(p.Gradient));
                   });
    // The nearest-rank 98th percentile; a plane where nearly every interface is nil (a log of
    // blocky layers) reaches to its largest.
    const std::size_t rank =
        static_cast<std::size_t>(std::ceil(0.98 * static_cast<double>(larger.size()))) - 1;
    std::nth_element(larger.begin(), larger.begin() + static_cast<std::ptrdiff_t>(rank),
                     larger.end());
    cloud.Reach = larger[rank];
    if (!(cloud.Reach > 0)) {
        cloud.Reach = *std::max_element(larger.begin(), larger.end());
    }
    if (!std::isfinite(cloud.Reach) || !(cloud.Reach > 0)) {
        cloud.Reach = 1;
    }
    return cloud;
}

QImage DrawLegend(QSize size, const Palette& palette) {
    QImage image = NewPicture(size);
    Canvas canvas(image);
    PaintLegend(canvas, image.width(), image.height(), palette);
    return image;
}

QImage PaintColorBar(const ColorScale& scale) {
    constexpr int kWidth = 72;
    constexpr int kHeight = 298;
    QImage image = NewPicture(QSize(kWidth, kHeight));
    Canvas canvas(image);
    for (int y = 0; y < kHeight; ++y) {
        const int k = Round(y * 255.0 / kHeight);
        const QRgb color = ToQRgb(scale.ColorTable[static_cast<std::size_t>(k)].Color);
        for (int x = 0; x < kWidth; ++x) {
            canvas.SetPixel(x, y, color);
        }
    }
    return image;
}

const QImage& PictureCache::Legend(QSize size, const Palette& palette) {
    if (legend_.isNull() || legend_.size() != size.expandedTo(QSize(1, 1)) ||
        legendPalette_ != palette) {
        legend_ = DrawLegend(size, palette);
        legendPalette_ = palette;
    }
    return legend_;
}

QImage PictureCache::Rotation(QSize size, int chi, const InterfacePlane& plane,
                              const Palette& palette) {
    if (plane.Points.empty()) {
        return DrawRotationPlot(size, chi);
    }
    const PointsKey key{size.expandedTo(QSize(1, 1)), plane.Serial,   plane.Colored,
                        plane.ColorMin,               plane.ColorMax, plane.NullValue};
    if (points_.isNull() || !(pointsKey_ == key) || pointsPalette_ != palette) {
        points_ = NewPicture(size);
        Canvas canvas(points_);
        PaintInterfacePoints(canvas, points_.width(), points_.height(), plane, palette);
        pointsKey_ = key;
        pointsPalette_ = palette;
    }
    QImage image = points_.copy();
    Canvas canvas(image);
    PaintInterfaceAngle(canvas, image.width(), image.height(), chi, plane);
    return image;
}

PlotPictures DrawPlots(const PlotRequest& request, const Palette& palette, PictureCache& cache) {
    PlotPictures pictures;
    pictures.Crossplot = DrawCrossplot(request.Crossplot, CrossplotDataOf(request), palette);
    pictures.Legend = cache.Legend(request.Legend, palette);
    pictures.Correlation =
        DrawCorrelationPlot(request.Correlation, ChiCorrOf(request), request.Chi);
    pictures.Rotation =
        cache.Rotation(request.Rotation, request.Chi, InterfacePlaneOf(request), palette);
    pictures.AxisLabels =
        AxisLabelTexts(ResultOf(request), request.Chi, request.Mode, request.Format);
    return pictures;
}

void PaintPlots(QPainter& painter, const PlotRequest& request, const Palette& palette,
                const PlotCorners& at) {
    // A picture has at least one pixel each way, as NewPicture makes it.
    const auto paint = [&](QPoint corner, QSize size, const auto& draw) {
        size = size.expandedTo(QSize(1, 1));
        painter.save();
        painter.translate(corner);
        painter.fillRect(QRect(QPoint(0, 0), size), QColor::fromRgb(kWhite));
        {
            PainterCanvas canvas(painter, size); // draws its last line when it ends
            draw(canvas, size.width(), size.height());
        }
        painter.restore();
    };
    const CrossplotData data = CrossplotDataOf(request);
    paint(at.Crossplot, request.Crossplot, [&](PainterCanvas& c, int w, int h) {
        const std::vector<bool> hidden = CoveredMarkers(data, w, h);
        PaintCrossplot(c, w, h, data, palette, &hidden);
    });
    paint(at.Legend, request.Legend,
          [&](PainterCanvas& c, int w, int h) { PaintLegend(c, w, h, palette); });
    paint(at.Correlation, request.Correlation, [&](PainterCanvas& c, int w, int h) {
        PaintCorrelationPlot(c, w, h, ChiCorrOf(request), request.Chi);
    });
    const InterfacePlane plane = InterfacePlaneOf(request);
    paint(at.Rotation, request.Rotation, [&](PainterCanvas& c, int w, int h) {
        if (plane.Points.empty()) {
            PaintRotationPlot(c, w, h, request.Chi);
            return;
        }
        const std::vector<bool> hidden = CoveredPoints(plane, w, h);
        PaintInterfacePoints(c, w, h, plane, palette, &hidden);
        PaintInterfaceAngle(c, w, h, request.Chi, plane);
    });
}

} // namespace velkaro
