#pragma once

#include "colorscale/ColorScale.h"
#include "display/PlotLabels.h"
#include "eei/ChiScan.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>

#include <span>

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

// The selected chi as a ray from the middle of the left edge, in a half circle from -90 to 90,
// with a small arc marking the angle.
QImage DrawRotationPlot(QSize size, int chi);

// The colour scale as a vertical bar, the highest relative value at the top.
QImage DrawLegend(QSize size, const Palette& palette);

// The colour-scale editor's preview bar, 72 x 298: relative value 0 at the top, row y showing
// table entry Round(y x 255 / 298).
QImage PaintColorBar(const ColorScale& scale);

// The legend changes only with its size and the palette: it is drawn again only then.
class LegendCache {
public:
    const QImage& Get(QSize size, const Palette& palette);

private:
    QImage legend_;
    Palette palette_{};
};

// Everything one redraw needs: the analysis (empty before the first), the selected chi, the
// X-axis mode, whether a colour log is chosen, and the picture sizes.
struct PlotRequest {
    const WindowAnalysis* Result = nullptr;
    int Chi = kChiMin;
    AxisMode Mode = AxisMode::Global;
    bool HasColorLog = false;
    QSize Crossplot, Legend, Correlation, Rotation;
    NumberFormat Format; // of the X-axis labels
};

struct PlotPictures {
    QImage Crossplot, Legend, Correlation, Rotation;
    LabelTexts AxisLabels; // the X-axis limits that go with the crossplot
};

// Draws the four pictures for one chi, with the X-axis labels that go with them.
PlotPictures DrawPlots(const PlotRequest& request, const Palette& palette, LegendCache& legends);

// The four plots of one request as lines, rectangles and fills on a painter (a page of a PDF or
// SVG picture), each with its top-left corner at the given point in the painter's units: the
// drawing DrawPlots makes in pixels, sharp at any scale.
struct PlotCorners {
    QPoint Crossplot, Legend, Correlation, Rotation;
};
void PaintPlots(QPainter& painter, const PlotRequest& request, const Palette& palette,
                const PlotCorners& at);

} // namespace velkaro
