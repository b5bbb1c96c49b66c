#include "display/FieldPicture.h"

#include "display/Canvas.h"
#include "display/PlotArea.h"
#include "eei/Analysis.h"
#include "eei/ChiScan.h"
#include "welllog/NumberText.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velkaro {

namespace {

// Room around the plot rect of a panel: the correlation title and its tick labels on the left,
// the chi tick labels and title below, the legend on the right.
constexpr int kLeftMargin = 56;
constexpr int kTopMargin = 14;
constexpr int kBottomMargin = 44;
constexpr int kLegendWidth = 140;
// The frame keeps this far outside the plot rect, so a correlation of +1 or -1 stays visible.
constexpr int kFramePadding = 5;
constexpr int kTickLength = 4;
constexpr int kTextHeight = 16;

constexpr int kWellPenWidth = 1;
constexpr int kMeanPenWidth = 3;
// The pooled curve lies close to the mean wherever the wells agree: dashed and a little thinner,
// it still shows over the mean there, and the mean between its dashes. Dash and gap are lengths
// along the line in pixels; the two-pixel pen adds a pixel to each dash and takes one from each
// gap, so a level line shows dashes of 7 pixels and gaps of 2: gaps short enough that the line
// still reads as one curve where it turns sharply at its peak.
constexpr int kPooledPenWidth = 2;
constexpr double kPooledDash = 6;
constexpr double kPooledGap = 3;
// Rows an interval's end ticks reach above and below its bar.
constexpr int kIntervalTick = 4;
// A peak marker covers the pixels within this squared distance of the peak: a disc 7 pixels
// across, large enough to find among crossing curves, small enough to keep the curve readable.
constexpr int kMarkerRadiusSquared = 10;
constexpr int kMarkerReach = 3;
// A well whose Vs was estimated from Vp has a ring: the disc with the pixels within this squared
// distance of the peak white, the 3 x 3 pixels round it, which leaves a ring two pixels thick
// that reads as hollow beside a disc and still shows which pixel the peak is on.
constexpr int kRingHoleRadiusSquared = 2;
constexpr const char* kRingLegend = "ring: Vs estimated from Vp";
// Faint verticals at the chi ticks help read off a peak's angle; lighter than the levels of
// correlation, which matter more.
constexpr QRgb kChiGridColor = 0xFFE8E8E8;
constexpr int kChiTicks[] = {-90, -45, 0, 45, 90};
constexpr int kCorrelationTicks[] = {1, 0, -1};
constexpr int kLegendSampleLength = 24;

// The pixels of one panel: chi and correlation to positions in the whole picture.
struct PanelGeometry {
    QRect Plot;  // FieldPlotRect, moved down to the panel
    QRect Frame; // the frame's outline: columns Frame.left()..Frame.right(), likewise rows

    int X(std::size_t chiIndex) const {
        return Plot.left() +
               Round(static_cast<double>(chiIndex) / (kChiCount - 1) * (Plot.width() - 1));
    }
    // Where an angle of any fraction of a degree lies.
    int XAt(double chi) const {
        const double index = std::clamp(chi - kChiMin, 0.0, static_cast<double>(kChiCount - 1));
        return Plot.left() + Round(index / (kChiCount - 1) * (Plot.width() - 1));
    }
    int Y(double r) const {
        // A correlation a hair beyond +-1 from rounding in the scan stays inside the frame.
        const double clamped = std::clamp(r, -1.0, 1.0);
        return Plot.top() + Round((1.0 - clamped) / 2.0 * (Plot.height() - 1));
    }
};

PanelGeometry GeometryOf(QSize panelSize, int panelIndex) {
    PanelGeometry geometry;
    geometry.Plot = FieldPlotRect(panelSize).translated(0, panelIndex * panelSize.height());
    geometry.Frame =
        geometry.Plot.adjusted(-kFramePadding, -kFramePadding, kFramePadding, kFramePadding);
    return geometry;
}

// The end point of a line, which Canvas::LineTo leaves unpainted: the pen's block around it.
void PenBlock(Canvas& canvas, int x, int y, QRgb color, int width) {
    canvas.SetPen(color);
    canvas.SetBrush(color);
    const int left = x - width / 2;
    const int top = y - width / 2;
    canvas.Rectangle(left, top, left + width, top + width);
}

// One correlation curve; a NaN breaks it, so a chi without a value is never bridged over.
void DrawCurve(Canvas& canvas, const PanelGeometry& geometry, const std::vector<double>& chiCorr,
               QRgb color, int width) {
    bool inRun = false;
    int lastX = 0;
    int lastY = 0;
    canvas.SetPen(color, width);
    const auto endRun = [&] {
        if (inRun) {
            PenBlock(canvas, lastX, lastY, color, width);
            canvas.SetPen(color, width);
        }
        inRun = false;
    };
    for (std::size_t i = 0; i < chiCorr.size(); ++i) {
        if (!std::isfinite(chiCorr[i])) {
            endRun();
            continue;
        }
        const int x = geometry.X(i);
        const int y = geometry.Y(chiCorr[i]);
        if (inRun) {
            canvas.LineTo(x, y);
        } else {
            canvas.MoveTo(x, y);
        }
        lastX = x;
        lastY = y;
        inRun = true;
    }
    endRun();
}

// A run of points joined as a dashed line. The pattern starts afresh at the run's first point,
// which begins a dash; a dash ending within a segment ends at the nearest pixel. The run's last
// point is painted when it falls within a dash, as a solid line's last point is.
void DrawDashedRun(Canvas& canvas, const std::vector<QPoint>& run, QRgb color, int width) {
    if (run.empty()) {
        return;
    }
    canvas.SetPen(color, width);
    canvas.MoveTo(run[0].x(), run[0].y());
    bool inDash = true;
    double phase = 0; // how far into the current dash or gap
    for (std::size_t i = 1; i < run.size(); ++i) {
        const QPointF from = run[i - 1];
        const QPointF step = QPointF(run[i]) - from;
        const double length = std::hypot(step.x(), step.y());
        double along = 0;
        while (along < length) {
            const double toSwitch = (inDash ? kPooledDash : kPooledGap) - phase;
            const double left = length - along;
            const bool switches = toSwitch <= left;
            along += switches ? toSwitch : left;
            phase = switches ? 0 : phase + left;
            const QPointF at = from + step * (along / length);
            const int x = Round(at.x());
            const int y = Round(at.y());
            if (inDash) {
                canvas.LineTo(x, y);
            }
            if (switches) {
                inDash = !inDash;
                canvas.MoveTo(x, y);
            }
        }
    }
    if (inDash) {
        PenBlock(canvas, run.back().x(), run.back().y(), color, width);
    }
}

// The pooled curve, dashed, broken where it has no value as a well's curve is.
void DrawPooledCurve(Canvas& canvas, const PanelGeometry& geometry,
                     const std::vector<double>& chiCorr) {
    std::vector<QPoint> run;
    for (std::size_t i = 0; i <= chiCorr.size(); ++i) {
        if (i < chiCorr.size() && std::isfinite(chiCorr[i])) {
            run.emplace_back(geometry.X(i), geometry.Y(chiCorr[i]));
        } else {
            DrawDashedRun(canvas, run, kFieldPooledColor, kPooledPenWidth);
            run.clear();
        }
    }
}

// How far the strongest angle of a well may lie: a bar across its interval at the peak's height,
// with an end tick at each end. An interval across +-90 (low above high: +90 and -90 are one
// line) is two bars, from its low end to the right edge and from the left edge to its high end.
void DrawInterval(Canvas& canvas, const PanelGeometry& geometry, std::array<double, 2> interval,
                  int y, QRgb color) {
    const int low = geometry.XAt(interval[0]);
    const int high = geometry.XAt(interval[1]);
    canvas.SetPen(color);
    const auto bar = [&](int from, int to) {
        canvas.MoveTo(from, y);
        canvas.LineTo(to + 1, y);
    };
    if (interval[0] > interval[1]) {
        bar(low, geometry.XAt(kChiMax));
        bar(geometry.XAt(kChiMin), high);
    } else {
        bar(low, high);
    }
    for (const int x : {low, high}) {
        canvas.MoveTo(x, y - kIntervalTick);
        canvas.LineTo(x, y + kIntervalTick + 1);
    }
}

// A disc, or a ring white inside, which hides the curves that cross its hole.
void DrawMarker(Canvas& canvas, int x, int y, QRgb color, bool ring) {
    for (int dy = -kMarkerReach; dy <= kMarkerReach; ++dy) {
        for (int dx = -kMarkerReach; dx <= kMarkerReach; ++dx) {
            const int squared = dx * dx + dy * dy;
            if (squared <= kMarkerRadiusSquared) {
                canvas.SetPixel(x + dx, y + dy,
                                ring && squared <= kRingHoleRadiusSquared ? kWhite : color);
            }
        }
    }
}

// The field's mean correlation at each chi over the wells that have a value there; NaN where
// none has.
std::vector<double> FieldMean(const std::vector<FieldWellCurve>& wells) {
    std::vector<double> mean(static_cast<std::size_t>(kChiCount), std::nan(""));
    for (std::size_t i = 0; i < mean.size(); ++i) {
        double sum = 0;
        int count = 0;
        for (const FieldWellCurve& well : wells) {
            if (!well.ChiCorr.empty() && std::isfinite(well.ChiCorr[i])) {
                sum += well.ChiCorr[i];
                ++count;
            }
        }
        if (count > 0) {
            mean[i] = sum / count;
        }
    }
    return mean;
}

std::size_t CountDrawn(const std::vector<FieldWellCurve>& wells) {
    return static_cast<std::size_t>(std::count_if(
        wells.begin(), wells.end(), [](const FieldWellCurve& w) { return !w.ChiCorr.empty(); }));
}

// Rows of the legend, right of the frame, from the top of the plot down.
struct LegendRows {
    int Left;
    int Top;
    int Width;
    int TextLeft() const { return Left + kLegendSampleLength + 6; }
    int Middle(int row) const { return Top + row * kTextHeight + kTextHeight / 2; }
    QRect Text(int row) const {
        return QRect(TextLeft(), Top + row * kTextHeight, std::max(1, Left + Width - TextLeft()),
                     kTextHeight);
    }
};

LegendRows LegendOf(const PanelGeometry& geometry, QSize panelSize) {
    const int left = geometry.Frame.right() + 14;
    return {left, geometry.Plot.top(), std::max(1, panelSize.width() - left - 4)};
}

// The legend's rows below the title and the number of wells: those that failed, where any did,
// the mean, the pooled curve, where there is one, and the peak marker.
int FailedRow(const FieldPanel& panel) {
    return CountDrawn(panel.Wells) < panel.Wells.size() ? 2 : -1;
}
int MeanRow(const FieldPanel& panel) {
    return FailedRow(panel) < 0 ? 2 : 3;
}
int PooledRow(const FieldPanel& panel) {
    return panel.Pooled.empty() ? -1 : MeanRow(panel) + 1;
}
int PeakRow(const FieldPanel& panel) {
    return std::max(MeanRow(panel), PooledRow(panel)) + 1;
}
// The ring's row, the last, only where some well draws its peak as a ring: a well flagged but
// failed, or without a finite correlation, draws no marker at all.
int RingRow(const FieldPanel& panel) {
    const bool anyRing =
        std::any_of(panel.Wells.begin(), panel.Wells.end(), [](const FieldWellCurve& w) {
            return w.VsEstimated && FieldPeakChi(w.ChiCorr).has_value();
        });
    return anyRing ? PeakRow(panel) + 1 : -1;
}

// The faint chi verticals, the levels of correlation and the frame, with their ticks.
void DrawPanelFrame(Canvas& canvas, const PanelGeometry& geometry) {
    const QRect& frame = geometry.Frame;
    for (const int chi : kChiTicks) {
        const int x = geometry.X(ChiIndex(chi));
        canvas.SetPen(kChiGridColor);
        canvas.MoveTo(x, frame.top() + 1);
        canvas.LineTo(x, frame.bottom());
        canvas.SetPen(kBlack);
        canvas.MoveTo(x, frame.bottom() + 1);
        canvas.LineTo(x, frame.bottom() + 1 + kTickLength);
    }
    for (const int r : kCorrelationTicks) {
        const int y = geometry.Y(r);
        canvas.SetPen(kSilver);
        canvas.MoveTo(frame.left() + 1, y);
        canvas.LineTo(frame.right(), y);
        canvas.SetPen(kBlack);
        canvas.MoveTo(frame.left() - kTickLength, y);
        canvas.LineTo(frame.left(), y);
    }
    canvas.SetPen(kBlack);
    canvas.SetBrushClear();
    canvas.Rectangle(frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1);
}

// The wells, the mean, the pooled curve over the mean, and the wells' peaks.
void DrawPanelCurves(Canvas& canvas, const FieldPanel& panel, const PanelGeometry& geometry) {
    for (std::size_t i = 0; i < panel.Wells.size(); ++i) {
        DrawCurve(canvas, geometry, panel.Wells[i].ChiCorr,
                  kFieldWellColors[i % kFieldWellColors.size()], kWellPenWidth);
    }
    DrawCurve(canvas, geometry, FieldMean(panel.Wells), kBlack, kMeanPenWidth);
    DrawPooledCurve(canvas, geometry, panel.Pooled);
    // Markers last, so neither the mean nor the pooled curve hides where a well peaks.
    for (std::size_t i = 0; i < panel.Wells.size(); ++i) {
        const std::vector<double>& chiCorr = panel.Wells[i].ChiCorr;
        if (const std::optional<int> peak = FieldPeakChi(chiCorr)) {
            const QRgb color = kFieldWellColors[i % kFieldWellColors.size()];
            const int y = geometry.Y(chiCorr[ChiIndex(*peak)]);
            if (const auto& interval = panel.Wells[i].ChiInterval) {
                DrawInterval(canvas, geometry, *interval, y, color);
            }
            DrawMarker(canvas, geometry.X(ChiIndex(*peak)), y, color, panel.Wells[i].VsEstimated);
        }
    }
}

// The line samples of the legend, left of their texts.
void DrawLegendSamples(Canvas& canvas, const FieldPanel& panel, const LegendRows& legend) {
    // The thin-line sample shows the colours of the wells drawn, in turn.
    const std::size_t colors = std::min(CountDrawn(panel.Wells), kFieldWellColors.size());
    for (std::size_t c = 0; c < colors; ++c) {
        const auto piece = [&](std::size_t k) {
            return legend.Left + static_cast<int>(k * kLegendSampleLength / colors);
        };
        canvas.SetPen(kFieldWellColors[c]);
        canvas.MoveTo(piece(c), legend.Middle(1));
        canvas.LineTo(piece(c + 1), legend.Middle(1));
    }
    canvas.SetPen(kBlack, kMeanPenWidth);
    canvas.MoveTo(legend.Left, legend.Middle(MeanRow(panel)));
    canvas.LineTo(legend.Left + kLegendSampleLength, legend.Middle(MeanRow(panel)));
    if (PooledRow(panel) >= 0) {
        const int y = legend.Middle(PooledRow(panel));
        DrawDashedRun(canvas,
                      {QPoint(legend.Left, y), QPoint(legend.Left + kLegendSampleLength, y)},
                      kFieldPooledColor, kPooledPenWidth);
    }
    const int markerX = legend.Left + kLegendSampleLength / 2;
    DrawMarker(canvas, markerX, legend.Middle(PeakRow(panel)), kGrey, false);
    if (RingRow(panel) >= 0) {
        DrawMarker(canvas, markerX, legend.Middle(RingRow(panel)), kGrey, true);
    }
}

void DrawPanelTexts(QPainter& painter, const FieldPanel& panel, const PanelGeometry& geometry,
                    const LegendRows& legend) {
    const QRect& frame = geometry.Frame;
    const auto text = [&painter](const QRect& rect, Qt::Alignment align, const std::string& s) {
        painter.drawText(rect, static_cast<int>(align), QString::fromStdString(s));
    };
    painter.setFont(PlotLabelFont(false));
    const int tickLabelTop = frame.bottom() + 2 + kTickLength;
    for (const int chi : kChiTicks) {
        const int x = geometry.X(ChiIndex(chi));
        text(QRect(x - 20, tickLabelTop, 40, kTextHeight), Qt::AlignCenter, IntegerText(chi));
    }
    for (const int r : kCorrelationTicks) {
        text(QRect(frame.left() - kTickLength - 2 - 28, geometry.Y(r) - kTextHeight / 2, 28,
                   kTextHeight),
             Qt::AlignRight | Qt::AlignVCenter, IntegerText(r));
    }
    text(QRect(frame.left(), tickLabelTop + kTextHeight, frame.width(), kTextHeight),
         Qt::AlignCenter, "chi (degrees)");
    // The correlation title reads upwards along the left edge.
    painter.save();
    painter.translate(2, frame.center().y());
    painter.rotate(-90);
    text(QRect(-frame.height() / 2, 0, frame.height(), kTextHeight), Qt::AlignCenter,
         "correlation");
    painter.restore();

    const std::size_t drawn = CountDrawn(panel.Wells);
    const QFontMetrics metrics(PlotLabelFont(true));
    painter.setFont(PlotLabelFont(true));
    const QRect title(legend.Left, legend.Top, legend.Width, kTextHeight);
    painter.drawText(
        title, Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(QString::fromStdString(panel.Target), Qt::ElideRight, legend.Width));
    painter.setFont(PlotLabelFont(false));
    text(legend.Text(1), Qt::AlignLeft | Qt::AlignVCenter,
         CountText(static_cast<std::int64_t>(drawn), "well"));
    if (FailedRow(panel) >= 0) {
        text(legend.Text(FailedRow(panel)), Qt::AlignLeft | Qt::AlignVCenter,
             IntegerText(static_cast<std::int32_t>(panel.Wells.size() - drawn)) + " failed");
    }
    text(legend.Text(MeanRow(panel)), Qt::AlignLeft | Qt::AlignVCenter, "field mean");
    if (PooledRow(panel) >= 0) {
        text(legend.Text(PooledRow(panel)), Qt::AlignLeft | Qt::AlignVCenter, "pooled");
    }
    text(legend.Text(PeakRow(panel)), Qt::AlignLeft | Qt::AlignVCenter, "peak |r|");
    if (RingRow(panel) >= 0) {
        // Wider than the legend's column: wrapped at its words onto the lines below, the first
        // beside the ring as the other rows' texts are beside their samples. Nothing follows it.
        const QRect row = legend.Text(RingRow(panel));
        const int lineHeight = QFontMetrics(PlotLabelFont(false)).height();
        const QRect lines(row.left(), row.top() + (row.height() - lineHeight) / 2, row.width(),
                          3 * lineHeight);
        painter.drawText(lines, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromLatin1(kRingLegend));
    }
}

// A curve of the caller's is one value per chi or none; `whose` begins the refusal's sentence.
void CheckCurveLength(const std::vector<double>& chiCorr, const std::string& whose,
                      const std::string& target) {
    if (!chiCorr.empty() && chiCorr.size() != static_cast<std::size_t>(kChiCount)) {
        throw std::invalid_argument(
            whose + CountText(static_cast<std::int64_t>(chiCorr.size()), "correlation") + " with " +
            target + "; a field picture takes one per chi from -90 to 90, or none.");
    }
}

} // namespace

QRect FieldPlotRect(QSize panelSize) {
    return QRect(kLeftMargin, kTopMargin,
                 std::max(1, panelSize.width() - kLeftMargin - kLegendWidth),
                 std::max(1, panelSize.height() - kTopMargin - kBottomMargin));
}

std::optional<int> FieldPeakChi(const std::vector<double>& chiCorr) {
    if (std::none_of(chiCorr.begin(), chiCorr.end(), [](double r) { return std::isfinite(r); })) {
        return std::nullopt;
    }
    return PeakChi(chiCorr);
}

QImage DrawFieldSummary(const std::vector<FieldPanel>& panels, QSize panelSize) {
    for (const FieldPanel& panel : panels) {
        for (const FieldWellCurve& well : panel.Wells) {
            CheckCurveLength(well.ChiCorr, "Well \"" + well.Well + "\" has ", panel.Target);
        }
        CheckCurveLength(panel.Pooled, "The pooled curve has ", panel.Target);
    }
    if (panels.empty()) {
        return QImage();
    }
    const int panelCount = static_cast<int>(panels.size());
    QImage image = NewPicture(QSize(panelSize.width(), panelSize.height() * panelCount));
    // The lines first, by the canvas's exact pixel rules, then the texts over the finished
    // lines: the two never write to the picture at the same time.
    {
        Canvas canvas(image);
        for (int p = 0; p < panelCount; ++p) {
            const PanelGeometry geometry = GeometryOf(panelSize, p);
            const FieldPanel& panel = panels[static_cast<std::size_t>(p)];
            DrawPanelFrame(canvas, geometry);
            DrawPanelCurves(canvas, panel, geometry);
            DrawLegendSamples(canvas, panel, LegendOf(geometry, panelSize));
        }
    }
    QPainter painter(&image);
    painter.setPen(Qt::black);
    for (int p = 0; p < panelCount; ++p) {
        const PanelGeometry geometry = GeometryOf(panelSize, p);
        DrawPanelTexts(painter, panels[static_cast<std::size_t>(p)], geometry,
                       LegendOf(geometry, panelSize));
    }
    painter.end();
    return image;
}

} // namespace velkaro
