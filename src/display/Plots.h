#pragma once

#include "colorscale/ColorScale.h"
#include "display/PlotLabels.h"
#include "eei/ChiScan.h"
#include "eei/Interfaces.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <span>
#include <vector>

namespace velkaro {

// The EEI crossplot: one 8 x 8 marker per sample whose EEI and target are valid, EEI across (in
// the given axis range), the target upwards, filled with the palette colour of its colour sample
// (entry 256 when there is no colour log or the sample is null). An empty range draws no marker;
// a range of no width puts the markers in its middle (and gives palette entry 0 for colour).
struct CrossplotData {
    std::span<const double> Eei;    // EEI at the selected chi, one value per window sample
    std::span<const double> Target; // same length
    std::span<const double> Color;  // empty: no colour log
    double NullValue = 0;
    AxisRange X;
    double TargetMin = 1, TargetMax = 0;
    double ColorMin = 1, ColorMax = 0;
};
QImage DrawCrossplot(QSize size, const CrossplotData& data, const Palette& palette);

// Where chi lies across the correlation plot: 0 at -90, 1 at +90. The red marker and the chi
// label below it both follow it.
inline double ChiFraction(int chi) {
    return static_cast<double>(ChiIndex(chi)) / 180.0;
}
// The whole chi nearest to x across a correlation plot `width` pixels wide, within -90 to 90.
int ChiAtPlotX(int x, int width);

// The row of a correlation plot `height` pixels high where its +1 (level 1), 0 or -1 line runs.
int CorrelationLevelRow(int height, int level);

// The correlation against chi (-90 at the left edge, 90 at the right), the +1, 0 and -1 levels,
// and a red marker at the selected chi.
QImage DrawCorrelationPlot(QSize size, std::span<const double> chiCorr, int chi);

// The well's interfaces as the rotation plot shows them, worked out once per analysis: each
// one's intercept and gradient, and the reach of the plane, the intercept or gradient drawn at
// the radius of its half circle. The reach is the 98th percentile of the larger of the two, so
// that a spike of the logs does not squeeze every other interface into the origin.
struct InterfaceCloud {
    std::vector<InterfacePoint> Points;
    double Reach = 0;
    std::uint64_t Serial = 0; // tells one analysis's cloud from every other's
};
InterfaceCloud InterfaceCloudOf(const WindowAnalysis& result);

// What the rotation plot draws of the interfaces: their points, the reach of the plane, and
// their colours as the crossplot takes them.
struct InterfacePlane {
    std::span<const InterfacePoint> Points;
    double Reach = 0;
    double NullValue = 0;
    bool Colored = false;
    double ColorMin = 1, ColorMax = 0;
    std::uint64_t Serial = 0; // the cloud's (see InterfaceCloud)
};

// The selected chi as a ray from the middle of the left edge, in a half circle from -90 to 90,
// with a small arc marking the angle. With interfaces to show, the plane of intercept (across)
// and gradient (upwards) is centred instead, so that interfaces of either sign of intercept are
// seen: the points in their colours, and through them the line of chi onto which each projects
// as R(chi) = A cos chi + B sin chi, the ray on its positive side.
QImage DrawRotationPlot(QSize size, int chi);
QImage DrawRotationPlot(QSize size, int chi, const InterfacePlane& plane, const Palette& palette);

// The colour scale as a vertical bar, the highest relative value at the top.
QImage DrawLegend(QSize size, const Palette& palette);

// The colour-scale editor's preview bar, 72 x 298: relative value 0 at the top, row y showing
// table entry Round(y x 255 / 298).
QImage PaintColorBar(const ColorScale& scale);

// What a slider step leaves as it was, drawn again only when it changes: the legend (with its
// size and the palette) and the rotation plot's points (with its size, the palette, the cloud
// of interfaces and their colour range).
class PictureCache {
public:
    const QImage& Legend(QSize size, const Palette& palette);
    // The rotation plot at chi over the cached points of the plane's cloud.
    QImage Rotation(QSize size, int chi, const InterfacePlane& plane, const Palette& palette);

private:
    QImage legend_;
    Palette legendPalette_{};
    struct PointsKey {
        QSize Size;
        std::uint64_t Serial = 0;
        bool Colored = false;
        double ColorMin = 0, ColorMax = 0, NullValue = 0;
        bool operator==(const PointsKey&) const = default;
    };
    QImage points_;
    PointsKey pointsKey_;
    Palette pointsPalette_{};
};

// Everything one redraw needs: the analysis (empty before the first), the selected chi, the
// X-axis mode, whether a colour log is chosen, and the picture sizes.
struct PlotRequest {
    const WindowAnalysis* Result = nullptr;
    int Chi = kChiMin;
    AxisMode Mode = AxisMode::Global;
    bool HasColorLog = false;
    const InterfaceCloud* Interfaces = nullptr; // none: the rotation plot shows the angle alone
    QSize Crossplot, Legend, Correlation, Rotation;
    NumberFormat Format; // of the X-axis labels
};

struct PlotPictures {
    QImage Crossplot, Legend, Correlation, Rotation;
    LabelTexts AxisLabels; // the X-axis limits that go with the crossplot
};

// Draws the four pictures for one chi, with the X-axis labels that go with them.
PlotPictures DrawPlots(const PlotRequest& request, const Palette& palette, PictureCache& cache);

// The four plots of one request as lines, rectangles and fills on a painter (a page of a PDF or
// SVG picture), each with its top-left corner at the given point in the painter's units: the
// drawing DrawPlots makes in pixels, sharp at any scale.
struct PlotCorners {
    QPoint Crossplot, Legend, Correlation, Rotation;
};
void PaintPlots(QPainter& painter, const PlotRequest& request, const Palette& palette,
                const PlotCorners& at);

} // namespace velkaro
