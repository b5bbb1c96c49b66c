#include "display/Plots.h"

#include "display/Canvas.h"

#include <algorithm>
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
    const double colorSpan = data.ColorMax - data.ColorMin;
    // Every sample is drawn, the last one of the window included; later ones paint over.
    for (std::size_t i = 0; i < data.Eei.size(); ++i) {
        int x = 0;
        int y = 0;
        if (!MarkerPlace(data, i, w, h, x, y) || (hidden != nullptr && (*hidden)[i])) {
            continue;
        }
        int k = kNoColorEntry;
        if (colored && data.Color[i] != data.NullValue) {
            k = colorSpan > 0 ? Round((data.Color[i] - data.ColorMin) * 255 / colorSpan) : 0;
            k = std::clamp(k, 0, 255); // the palette has no entry outside the colour range
        }
        canvas.SetBrush(ToQRgb(palette[static_cast<std::size_t>(k)]));
        canvas.Rectangle(x - kMarkerHalf, y - kMarkerHalf, x + kMarkerHalf, y + kMarkerHalf);
    }
}

// The markers that later markers cover pixel for pixel. Markers are opaque squares on whole
// pixels, so one covered at the raster's size stays covered at every scale: a vector picture
// leaves them out, which keeps it small when thousands of samples crowd one spot.
std::vector<bool> CoveredMarkers(const CrossplotData& data, int w, int h) {
    std::vector<bool> hidden(data.Eei.size(), false);
    if (!HasMarkers(data)) {
        return hidden;
    }
    std::vector<bool> covered(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), false);
    for (std::size_t i = data.Eei.size(); i-- > 0;) {
        int x = 0;
        int y = 0;
        if (!MarkerPlace(data, i, w, h, x, y)) {
            continue;
        }
        bool seen = false;
        for (int row = std::max(y - kMarkerHalf, 0); row < std::min(y + kMarkerHalf, h); ++row) {
            for (int col = std::max(x - kMarkerHalf, 0); col < std::min(x + kMarkerHalf, w);
                 ++col) {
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

template <typename Surface> void PaintRotationPlot(Surface& canvas, int w, int h, int chi) {
    // Both radii come from the height, so the half circle stays round at any width.
    const double r = h * 0.5;
    const double r2 = h * 0.5 * 0.5;
    const int cy = Round(h / 2.0);
    const auto point = [&](int degrees, double radius, int& x, int& y) {
        const double a = ChiRadians(degrees);
        x = Round(radius * std::cos(a));
        y = cy - Round(radius * std::sin(a));
    };
    int x = 0;
    int y = 0;
    canvas.Rectangle(0, 0, w, h);
    canvas.SetPen(kRed, 2);
    canvas.MoveTo(0, cy);
    point(chi, r, x, y);
    canvas.LineTo(x, y);
    canvas.SetPen(kGrey);
    canvas.MoveTo(0, cy);
    canvas.LineTo(w, cy);
    canvas.MoveTo(0, h);
    canvas.SetPen(kSilver);
    for (int c = kChiMin; c <= kChiMax; ++c) {
        point(c, r, x, y);
        canvas.LineTo(x, y);
    }
    canvas.MoveTo(Round(r2), cy);
    if (chi <= 0) {
        point(chi, r2, x, y);
        canvas.MoveTo(x, y);
        for (int c = chi; c <= 0; ++c) {
            point(c, r2, x, y);
            canvas.LineTo(x, y);
        }
    } else {
        for (int c = 0; c <= chi; ++c) {
            point(c, r2, x, y);
            canvas.LineTo(x, y);
        }
    }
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

const QImage& LegendCache::Get(QSize size, const Palette& palette) {
    if (legend_.isNull() || legend_.size() != size.expandedTo(QSize(1, 1)) || palette_ != palette) {
        legend_ = DrawLegend(size, palette);
        palette_ = palette;
    }
    return legend_;
}

PlotPictures DrawPlots(const PlotRequest& request, const Palette& palette, LegendCache& legends) {
    PlotPictures pictures;
    pictures.Crossplot = DrawCrossplot(request.Crossplot, CrossplotDataOf(request), palette);
    pictures.Legend = legends.Get(request.Legend, palette);
    pictures.Correlation =
        DrawCorrelationPlot(request.Correlation, ChiCorrOf(request), request.Chi);
    pictures.Rotation = DrawRotationPlot(request.Rotation, request.Chi);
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
    paint(at.Rotation, request.Rotation,
          [&](PainterCanvas& c, int w, int h) { PaintRotationPlot(c, w, h, request.Chi); });
}

} // namespace velkaro
