#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>

#include <array>
#include <optional>
#include <string>
#include <vector>

// The field summary: the correlation of EEI with a target against chi for every well of a field
// in one picture, so that a geophysicist can compare the wells side by side and choose one chi
// angle for the whole field.

namespace velkaro {

// One well's correlation of EEI with one target, per chi (index chi + 90; NaN where absent).
struct FieldWellCurve {
    FieldWellCurve(std::string well, std::vector<double> chiCorr,
                   std::optional<std::array<double, 2>> chiInterval = std::nullopt,
                   bool vsEstimated = false)
        : Well(std::move(well)), ChiCorr(std::move(chiCorr)), ChiInterval(chiInterval),
          VsEstimated(vsEstimated) {}
    std::string Well;            // the well's file name, for nothing but the caller's records
    std::vector<double> ChiCorr; // 181 values, or empty when the well failed (drawn as nothing)
    // The 90 % interval of the well's strongest angle, in degrees (low, high), where known; low
    // above high for an interval across +-90.
    std::optional<std::array<double, 2>> ChiInterval;
    // The well's Vs was estimated from Vp (it has no shear log): its peak rests on a relation
    // for brine-saturated rock rather than on a measured Vs, and its marker says so.
    bool VsEstimated;
};

// One panel: one target over every well of the field (or of one zone of it).
struct FieldPanel {
    std::string Target; // the panel's title in its legend: the target's name, or "zone: target"
    std::vector<FieldWellCurve> Wells;
    // The correlation against chi of all the wells' samples analysed together as one well (index
    // chi + 90, NaN where absent): 181 values, or empty when there is none to show. Initialised,
    // so that a panel written as {target, wells} needs no third entry.
    std::vector<double> Pooled{};
};

// The colours of the wells' curves, in turn: well i of a panel (its place in Wells, failed
// wells counted) takes colour i modulo the length of the cycle, so a well keeps its colour in
// every panel of the picture. These are the Tableau 10 colours without their grey, which would
// blur into the grey correlation levels; none is black, the colour of the field's mean.
constexpr std::array<QRgb, 9> kFieldWellColors = {
    0xFF1F77B4, // blue
    0xFFFF7F0E, // orange
    0xFF2CA02C, // green
    0xFFD62728, // red
    0xFF9467BD, // purple
    0xFF8C564B, // brown
    0xFFE377C2, // pink
    0xFFBCBD22, // olive
    0xFF17BECF, // cyan
};

// The colour of a panel's pooled curve: a dark grey, which no one takes for a well's colour and
// which stays apart from the black mean by its dashes even on a report printed without colour.
constexpr QRgb kFieldPooledColor = 0xFF505050;

// Where the curves of a panel of `panelSize` are drawn, in the panel's own pixels (panel p of a
// picture lies p x panelSize.height() rows further down). Chi maps linearly from -90 on the
// rect's left column to +90 on its right column (rect.left() + Round((chi + 90) / 180 x
// (rect.width() - 1))), the correlation r from +1 on its top row to -1 on its bottom row
// (rect.top() + Round((1 - r) / 2 x (rect.height() - 1))), rounded half to even as every plot
// position. The black frame runs a few pixels outside the rect, so that a curve at +1 or -1 or
// at either end of chi stays clear of it; the axis labels sit left of and below the frame, the
// legend right of it. Never smaller than 1 x 1.
QRect FieldPlotRect(QSize panelSize);

// The peak chi of one well: the chi of the largest |r|, the lowest such chi on ties, NaN values
// ignored; the marker on the well's curve sits there. None when the well has no finite value.
std::optional<int> FieldPeakChi(const std::vector<double>& chiCorr);

// Draws one panel per target, stacked top to bottom, each `panelSize` (the whole image is
// panelSize.width() x panelSize.height() * panels.size(); a null image for no panels). A panel
// shows:
// - the correlation against chi for each well as a thin line in the well's colour, NaN values
//   breaking the line and failed wells drawing nothing;
// - the field's mean (over the wells with a finite value at that chi) as a bold black line;
// - the pooled curve, where given, over the mean as a dashed line two pixels wide in
//   kFieldPooledColor, NaN values breaking it as they do a well's. Its dashes are 6 pixels long
//   with gaps of 3, measured along the line from the first value of each unbroken run, which
//   starts a dash (on a level line: 6 points drawn, 3 not, in turn); each point drawn paints the
//   2 x 2 block reaching a pixel up and left of it, as the canvas draws every pen (Canvas);
// - over all of these, each well's peak chi as a marker in its colour: a disc of the pixels
//   within a squared distance of 10 of the peak, or for a well whose Vs was estimated
//   (VsEstimated) a ring, the same disc with the 3 x 3 pixels round the peak painted white over
//   whatever lies there; and the interval of that angle, where given, as a bar in its colour
//   across the interval at the height of the peak, with an end tick at each side (chi mapped as
//   for the curves, without rounding to whole degrees first);
// - under the curves, the +1, 0 and -1 levels in light grey, faint verticals at the chi ticks
//   (every 45 degrees) and the black frame a few pixels outside the plot rect;
// - axis labels, and a legend naming the target, the number of wells drawn, the number failed
//   where any did, the mean, the pooled curve only where there is one, the peak marker (a grey
//   disc) and last, only where some well of the panel draws a ring, a grey ring beside "ring: Vs
//   estimated from Vp", the words wrapped onto the lines below where they do not fit beside it.
// Text needs a QGuiApplication and a font (EnsurePlotFont). Throws std::invalid_argument for a
// well's or a pooled curve that is neither empty nor 181 values long: that is a fault of the
// caller, not of a well.
QImage DrawFieldSummary(const std::vector<FieldPanel>& panels, QSize panelSize);

} // namespace velkaro
