#include "display/Plots.h"
#include "display/Canvas.h"
#include "display/PlotArea.h"
#include "display/PlotLabels.h"
#include "display/InkRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velkaro {
namespace {

TEST(CanvasPrimitives, RectangleCoversItsCornersButNotTheFarEdges) {
    QImage image = NewPicture(QSize(6, 5));
    Canvas canvas(image);
    canvas.SetBrush(kBlue);
    canvas.Rectangle(1, 1, 5, 4);
    EXPECT_EQ(image.pixel(1, 1), kBlack);
    EXPECT_EQ(image.pixel(4, 3), kBlack) << "x2 - 1 and y2 - 1 are the outline";
    EXPECT_EQ(image.pixel(5, 3), kWhite) << "x2 is outside";
    EXPECT_EQ(image.pixel(4, 4), kWhite) << "y2 is outside";
    EXPECT_EQ(image.pixel(2, 2), kBlue);
    EXPECT_EQ(image.pixel(3, 2), kBlue);

    canvas.SetBrushClear();
    canvas.SetPen(kRed);
    canvas.Rectangle(0, 0, 6, 5);
    EXPECT_EQ(image.pixel(2, 2), kBlue) << "a clear brush leaves the inside";
    EXPECT_EQ(image.pixel(5, 4), kRed);
}

TEST(CanvasPrimitives, LinesLeaveTheirEndPointAndThickPensPaintBlocks) {
    QImage image = NewPicture(QSize(6, 4));
    Canvas canvas(image);
    canvas.MoveTo(0, 0);
    canvas.LineTo(5, 0);
    canvas.LineTo(5, 3); // a corner: the turning point is painted once, by the second line
    EXPECT_EQ(Picture(image, kBlack),
              (std::vector<std::string>{"######", ".....#", ".....#", "......"}));

    QImage thick = NewPicture(QSize(4, 3));
    Canvas thickCanvas(thick);
    thickCanvas.SetPen(kBlack, 2);
    thickCanvas.MoveTo(2, 0);
    thickCanvas.LineTo(2, 3);
    EXPECT_EQ(Picture(thick, kBlack), (std::vector<std::string>{".##.", ".##.", ".##."}))
        << "width 2 covers the column of the point and the one to its left";

    QImage diagonal = NewPicture(QSize(4, 4));
    Canvas diagonalCanvas(diagonal);
    diagonalCanvas.MoveTo(3, 3);
    diagonalCanvas.LineTo(0, 0);
    EXPECT_EQ(Picture(diagonal, kBlack),
              (std::vector<std::string>{"....", ".#..", "..#.", "...#"}));
}

TEST(CanvasPrimitives, RoundingGoesToEven) {
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(3.5), 4);
    EXPECT_EQ(Round(-0.5), 0);
    EXPECT_EQ(Round(79.5), 80);
    EXPECT_EQ(Round(39.75), 40);
}

// A crossplot of three samples with known positions.
struct CrossplotFixture {
    std::vector<double> eei = {100.0, 200.0, 150.0};
    std::vector<double> target = {0.0, 1.0, 0.5};
    std::vector<double> color = {10.0, 20.0, -999.25};
    Palette palette = DefaultColorScale().PlotPalette;

    CrossplotData Data(bool withColor = true) const {
        CrossplotData data;
        data.Eei = eei;
        data.Target = target;
        if (withColor) {
            data.Color = color;
        }
        data.NullValue = -999.25;
        data.X = {100.0, 200.0};
        data.TargetMin = 0.0;
        data.TargetMax = 1.0;
        data.ColorMin = 10.0;
        data.ColorMax = 20.0;
        return data;
    }
};

TEST(Crossplot, MarkersSitOnTheRangeLimitsAndTheLastSampleIsDrawn) {
    const CrossplotFixture f;
    const QImage image = DrawCrossplot(QSize(100, 50), f.Data(), f.palette);
    // Frame.
    EXPECT_EQ(image.pixel(50, 0), kBlack);
    EXPECT_EQ(image.pixel(0, 25), kBlack);
    EXPECT_EQ(image.pixel(99, 25), kBlack);
    // Sample 0 at the EEI and target minimum: centred on the bottom-left corner (0, 50), so its
    // square covers columns -4..3 and rows 46..53; its lowest colour takes palette entry 0.
    EXPECT_EQ(image.pixel(1, 47), ToQRgb(f.palette[0]));
    EXPECT_EQ(image.pixel(3, 46), kBlack) << "outline";
    EXPECT_EQ(image.pixel(4, 47), kWhite);
    // Sample 1 at both maxima: centred on the top-right corner (100, 0), entry 255.
    EXPECT_EQ(image.pixel(97, 2), ToQRgb(f.palette[255]));
    EXPECT_EQ(image.pixel(96, 2), kBlack);
    // Sample 2, the last of the window, is drawn too; its colour sample is null: entry 256.
    EXPECT_EQ(image.pixel(50, 25), ToQRgb(f.palette[kNoColorEntry]));
    EXPECT_EQ(image.pixel(46, 21), kBlack);
    EXPECT_EQ(image.pixel(53, 28), kBlack);
    EXPECT_EQ(image.pixel(54, 25), kWhite);
}

TEST(Crossplot, WithoutColourLogEveryMarkerTakesEntry256) {
    CrossplotFixture f;
    f.palette[kNoColorEntry] = PackColor(1, 2, 3);
    const QImage image = DrawCrossplot(QSize(100, 50), f.Data(false), f.palette);
    EXPECT_EQ(image.pixel(1, 47), ToQRgb(PackColor(1, 2, 3)));
    EXPECT_EQ(image.pixel(97, 2), ToQRgb(PackColor(1, 2, 3)));
}

TEST(Crossplot, RegressionDegenerateRangesDrawInsteadOfFailing) {
    const CrossplotFixture f;
    CrossplotData flat = f.Data();
    flat.X = {150.0, 150.0};
    flat.TargetMin = flat.TargetMax = 0.5;
    flat.ColorMin = flat.ColorMax = 10.0;
    const QImage image = DrawCrossplot(QSize(100, 50), flat, f.palette);
    EXPECT_EQ(image.pixel(50, 25), ToQRgb(f.palette[kNoColorEntry])) << "the last marker, middle";
    EXPECT_EQ(image.pixel(46, 21), kBlack);

    CrossplotData onlyFirst = flat;
    onlyFirst.Eei = std::span<const double>(f.eei).first(1);
    onlyFirst.Target = std::span<const double>(f.target).first(1);
    const QImage zeroColor = DrawCrossplot(QSize(100, 50), onlyFirst, f.palette);
    EXPECT_EQ(zeroColor.pixel(50, 25), ToQRgb(f.palette[0])) << "a colour range of no width";

    CrossplotData empty = f.Data();
    empty.X = {kEmptyMin, kEmptyMax};
    const QImage none = DrawCrossplot(QSize(100, 50), empty, f.palette);
    for (int y = 1; y < 49; ++y) {
        for (int x = 1; x < 99; ++x) {
            ASSERT_EQ(none.pixel(x, y), kWhite) << "an empty range draws no marker";
        }
    }
}

// Five depths of a sand-shale sequence: velocities in m/s, density in g/cm3, and a porosity-like
// target whose values lie far enough apart for the markers never to share a pixel row.
struct TinyWell {
    std::vector<double> depth = {2000.0, 2000.1524, 2000.3048, 2000.4572, 2000.6096};
    std::vector<double> vp = {2500.0, 3300.0, 2750.0, 3650.0, 3050.0};
    std::vector<double> vs = {1050.0, 1900.0, 1250.0, 2050.0, 1600.0};
    std::vector<double> den = {2.18, 2.47, 2.31, 2.56, 2.36};
    std::vector<double> target = {0.30, 0.12, 0.22, 0.05, 0.18};
    // Marker rows: H - Round(H x (t - 0.05) / (0.30 - 0.05)) for a crossplot 300 pixels high.
    std::vector<int> rows = {0, 216, 96, 300, 144};
};

// EEI at chi of every sample of the well, in extended precision, from the logs themselves
// (Whitcombe et al., 2002): a0 r0 (Vp/a0)^p (Vs/b0)^q (Den/r0)^r with p = cos chi + sin chi,
// q = -8 K sin chi, r = cos chi - 4 K sin chi; a0, b0, r0 the means of Vp, Vs and density over
// the window and K the mean of (Vs/Vp)^2.
std::vector<long double> EEIOfTinyWell(const TinyWell& well, int chi) {
    const auto n = static_cast<long double>(well.vp.size());
    long double a0 = 0, b0 = 0, r0 = 0, k = 0;
    for (std::size_t j = 0; j < well.vp.size(); ++j) {
        a0 += well.vp[j];
        b0 += well.vs[j];
        r0 += well.den[j];
        const long double ratio = static_cast<long double>(well.vs[j]) / well.vp[j];
        k += ratio * ratio;
    }
    a0 /= n;
    b0 /= n;
    r0 /= n;
    k /= n;
    const long double angle = chi * 3.141592653589793238462643383279502884L / 180;
    const long double p = std::cos(angle) + std::sin(angle);
    const long double q = -8 * k * std::sin(angle);
    const long double r = std::cos(angle) - 4 * k * std::sin(angle);
    std::vector<long double> eei;
    for (std::size_t j = 0; j < well.vp.size(); ++j) {
        eei.push_back(a0 * r0 * std::pow(well.vp[j] / a0, p) * std::pow(well.vs[j] / b0, q) *
                      std::pow(well.den[j] / r0, r));
    }
    return eei;
}

// The column of an EEI value on an axis of `width` pixels spanning lo..hi. The logs are chosen
// so that no position lies near a half pixel, where the last bits of the scan's EEI could tip
// the rounding.
int ColumnOf(long double eei, double lo, double hi, int width) {
    const long double position = width * ((eei - lo) / (hi - lo));
    const long double fraction = position - std::floor(position);
    EXPECT_GT(std::fabs(fraction - 0.5L), 1e-6L) << "a position too close to a half pixel";
    return static_cast<int>(std::floor(position + 0.5L));
}

// A marker centred on (x, y): in row y its outline sits in columns x - 4 and x + 3 and its fill
// between them. A marker on the bottom edge (y = H) is checked in the last row, which it fills.
void ExpectMarkerAt(const QImage& image, int x, int y, QRgb fill, const std::string& where) {
    const int row = std::min(y, image.height() - 1);
    for (int column = std::max(x - 4, 0); column <= std::min(x + 3, image.width() - 1); ++column) {
        const QRgb expected = column == x - 4 || column == x + 3 ? kBlack : fill;
        EXPECT_EQ(image.pixel(column, row), expected) << where << ", column " << column;
    }
}

TEST(Crossplot, MarkersSitWhereEEIAtTheSelectedChiPutsThem) {
    const TinyWell well;
    ScanInput input;
    input.Depth = well.depth;
    input.Vp = well.vp;
    input.Vs = well.vs;
    input.Den = well.den;
    input.Target = well.target;
    input.NullValue = -999.25;
    const WindowAnalysis scan = ScanChiAngles(input);

    // Markers without a colour log take palette entry 256: a colour nothing else in the picture
    // has.
    Palette palette = DefaultColorScale().PlotPalette;
    palette[kNoColorEntry] = PackColor(10, 20, 30);
    const QRgb fill = qRgb(10, 20, 30);
    constexpr int kWidth = 800;
    PictureCache legends;

    // The X axis spans EEI over all angles (global) or at the drawn angle only (local).
    const auto axis = [&scan](int chi, AxisMode mode) {
        const auto c = static_cast<std::size_t>(chi + 90);
        return mode == AxisMode::Global ? std::pair(scan.EEIMin, scan.EEIMax)
                                        : std::pair(scan.EEIMinByChi[c], scan.EEIMaxByChi[c]);
    };
    struct Case {
        int chi;
        int otherChi; // where EEI orders the samples differently
        AxisMode mode;
    };
    const Case cases[] = {
        {-40, 50, AxisMode::Global},
        {50, -40, AxisMode::Global},
        {-40, 50, AxisMode::Local},
        {50, -40, AxisMode::Local},
    };
    for (const Case& c : cases) {
        PlotRequest request;
        request.Result = &scan;
        request.Chi = c.chi;
        request.Mode = c.mode;
        request.Crossplot = QSize(kWidth, 300);
        request.Legend = QSize(40, 260);
        request.Correlation = QSize(181, 159);
        request.Rotation = QSize(120, 159);
        const QImage image = DrawPlots(request, palette, legends).Crossplot;

        const std::vector<long double> eei = EEIOfTinyWell(well, c.chi);
        const std::vector<long double> otherEei = EEIOfTinyWell(well, c.otherChi);
        const auto [lo, hi] = axis(c.chi, c.mode);
        const auto [otherLo, otherHi] = axis(c.otherChi, c.mode);
        // The deepest sample, the last of the window, is left out: whether it is drawn at all is
        // a question of its own, and these checks are about where markers go.
        for (std::size_t j = 0; j + 1 < eei.size(); ++j) {
            const std::string where = "chi " + std::to_string(c.chi) +
                                      (c.mode == AxisMode::Global ? " global" : " local") +
                                      ", sample " + std::to_string(j);
            const int y = well.rows[j];
            ExpectMarkerAt(image, ColumnOf(eei[j], lo, hi, kWidth), y, fill, where);
            // Where a crossplot drawn at the other angle would fill the marker, there is none.
            const int otherX =
                std::clamp(ColumnOf(otherEei[j], otherLo, otherHi, kWidth), 0, kWidth - 1);
            EXPECT_NE(image.pixel(otherX, std::min(y, image.height() - 1)), fill)
                << where << ": a marker at the column of chi " << c.otherChi;
        }
    }
}

TEST(CorrelationPlot, CurveLevelsAndChiMarker) {
    std::vector<double> corr(181, 0.0);
    corr[0] = 1.0;    // chi -90
    corr[180] = -1.0; // chi 90
    const QSize size(181, 159);
    const QImage atZero = DrawCorrelationPlot(size, corr, 0);
    // The curve starts with a vertical stroke at x = 0 from the middle to chi -90's value. A
    // correlation of +1 plots at Round(159/2) - Round(159/2.2) = 80 - 72 = 8, one pixel below the
    // silver +1 line at Round(159 / 22) = 7, which is drawn over the curve.
    EXPECT_EQ(atZero.pixel(0, 7), kSilver);
    EXPECT_EQ(atZero.pixel(0, 8), kBlue);
    EXPECT_EQ(atZero.pixel(0, 50), kBlue);
    EXPECT_EQ(atZero.pixel(0, 120), kBlack) << "frame below the stroke";
    EXPECT_EQ(atZero.pixel(179, 152), kSilver) << "-1 level at Round(159 x 0.9545...)";
    EXPECT_EQ(atZero.pixel(180, 100), kBlue) << "the last stroke, down to chi 90's -1 at x = W";
    EXPECT_EQ(atZero.pixel(60, 80), kSilver) << "the zero line crosses over the curve";
    EXPECT_EQ(atZero.pixel(60, 79), kWhite);
    // The red marker, two pixels wide, left of x = Round(W / 2) for chi 0.
    const int middle = Round(181 * 0.5);
    EXPECT_EQ(atZero.pixel(middle, 120), kRed);
    EXPECT_EQ(atZero.pixel(middle - 1, 120), kRed);
    EXPECT_EQ(atZero.pixel(middle + 1, 120), kWhite);

    const QImage atMinus90 = DrawCorrelationPlot(size, corr, -90);
    EXPECT_EQ(atMinus90.pixel(0, 120), kRed) << "x = 0: only column 0 is inside";
    EXPECT_EQ(atMinus90.pixel(1, 120), kWhite);
    const QImage at90 = DrawCorrelationPlot(size, corr, 90);
    EXPECT_EQ(at90.pixel(180, 120), kRed) << "x = W: the last column shows";
    EXPECT_EQ(at90.pixel(179, 120), kWhite);
}

TEST(RotationPlot, RayAxisAndHalfCircleAtTheDesignHeight) {
    const QSize size(120, 159);
    const QImage atZero = DrawRotationPlot(size, 0);
    // cy = 80, r = 79.5: the ray along the axis, 2 pixels wide, the grey axis drawn over it.
    EXPECT_EQ(atZero.pixel(40, 79), kRed);
    EXPECT_EQ(atZero.pixel(40, 80), kGrey);
    EXPECT_EQ(atZero.pixel(100, 80), kGrey);
    EXPECT_EQ(atZero.pixel(100, 79), kWhite);
    // The half circle passes (80, 80) at c = 0, where the axis meets it.
    EXPECT_EQ(atZero.pixel(79, 70), kSilver);
    EXPECT_EQ(atZero.pixel(1, 158), kBlack) << "frame";

    const QImage at90 = DrawRotationPlot(size, 90);
    // The ray runs up the left edge to (0, cy - Round(r)) = (0, 0).
    EXPECT_EQ(at90.pixel(0, 40), kRed);
    EXPECT_EQ(at90.pixel(0, 100), kBlack);
    const QImage atMinus90 = DrawRotationPlot(size, -90);
    EXPECT_EQ(atMinus90.pixel(0, 100), kRed);
    EXPECT_EQ(atMinus90.pixel(0, 40), kBlack);
    EXPECT_EQ(atMinus90.pixel(0, 120), kSilver) << "the arc of radius r2 meets the ray at -90";
    // The arc of the angle marker at chi 30 runs from the axis at Round(r2) = 40 upwards.
    const QImage at30 = DrawRotationPlot(size, 30);
    EXPECT_EQ(at30.pixel(40, 80), kSilver);
    EXPECT_EQ(at30.pixel(38, 70), kSilver) << "P(15, r2)";
}

// The plane of a picture 120 x 159 with reach 0.5: origin (Round(60), Round(79.5)) = (60, 80),
// radius min(60, 79.5) - 2 = 58, so 116 pixels per unit of intercept or gradient. A point is
// the 3 x 3 square whose top-left corner is one pixel up and left of its place.
struct PlaneFixture {
    std::vector<InterfacePoint> points;
    Palette palette{};
    InterfacePlane plane;

    PlaneFixture() {
        for (std::size_t k = 0; k < 256; ++k) {
            palette[k] = PackColor(static_cast<std::uint8_t>(k), 0, 200);
        }
        palette[kNoColorEntry] = PackColor(1, 2, 3);
        points = {
            // 0.25 x 116 = 29 across, 0.125 x 116 = 14.5 up, which rounds to 14: place (89, 66).
            // Colour 0.75 of the range 0..1: entry Round(191.25) = 191.
            {1000.5, 0.25, 0.125, 0.75},
            // -29 and -29: place (31, 109); no colour: entry 256.
            {1001.5, -0.25, -0.25, -999.25},
            // A spike's interface, far outside: not drawn, and nothing else disturbed.
            {1002.5, 40, 0, 0.5},
            {1003.5, 1e300, -1e300, 0.5},
            // Two pixel rows higher than the first (16.2 up rounds to 16: place (89, 64)) and
            // deeper, so it paints over the first one's top row. Colour 0.25: entry 64.
            {1004.5, 0.25, 16.2 / 116, 0.25},
        };
        plane.Points = points;
        plane.Reach = 0.5;
        plane.NullValue = -999.25;
        plane.Colored = true;
        plane.ColorMin = 0;
        plane.ColorMax = 1;
        plane.Serial = 1;
    }
    QRgb Entry(std::size_t k) const { return ToQRgb(palette[k]); }
};

// The same plane drawn at once and through the cache (its points drawn for another angle first).
TEST(RotationPlot, InterfacesInACentredPlaneWithTheLineOfChi) {
    const QSize size(120, 159);
    PlaneFixture f;
    PictureCache cache;
    struct Drawer {
        const char* name;
        std::function<QImage(int chi)> draw;
    };
    const Drawer drawers[] = {
        {"at once", [&](int chi) { return DrawRotationPlot(size, chi, f.plane, f.palette); }},
        {"cached",
         [&](int chi) {
             (void)cache.Rotation(size, -chi / 2 - 7, f.plane, f.palette);
             return cache.Rotation(size, chi, f.plane, f.palette);
         }},
    };
    for (const Drawer& d : drawers) {
        SCOPED_TRACE(d.name);
        const QImage atZero = d.draw(0);
        EXPECT_EQ(atZero.pixel(89, 66), f.Entry(191));
        EXPECT_EQ(atZero.pixel(88, 67), f.Entry(191)) << "the point's lower-left pixel";
        EXPECT_EQ(atZero.pixel(89, 65), f.Entry(64)) << "the deeper interface paints over";
        EXPECT_EQ(atZero.pixel(89, 63), f.Entry(64));
        EXPECT_EQ(atZero.pixel(89, 62), kWhite);
        EXPECT_EQ(atZero.pixel(31, 109), f.Entry(kNoColorEntry));
        EXPECT_EQ(atZero.pixel(119, 100), kBlack) << "frame";
        // Chi 0: the line of chi runs along the intercept axis through the whole plane, one
        // pixel wide behind the origin and as a ray two wide (rows 79 and 80) in front of it.
        EXPECT_EQ(atZero.pixel(20, 80), kRed);
        EXPECT_EQ(atZero.pixel(20, 79), kWhite);
        EXPECT_EQ(atZero.pixel(100, 79), kRed);
        EXPECT_EQ(atZero.pixel(60, 140), kGrey) << "the gradient axis";
        EXPECT_EQ(atZero.pixel(61, 22), kSilver) << "the half circle near P(89, 58) = (61, 22)";

        // Chi 45: the line y = 80 - (x - 60) crosses the plane's lower left too; the ray runs
        // to P(45, 58) = (101, 39).
        const QImage at45 = d.draw(45);
        EXPECT_EQ(at45.pixel(40, 100), kRed);
        EXPECT_EQ(at45.pixel(40, 101), kWhite);
        EXPECT_EQ(at45.pixel(80, 60), kRed);
        EXPECT_EQ(at45.pixel(20, 80), kGrey) << "the intercept axis, no longer under chi";
        EXPECT_EQ(at45.pixel(89, 66), f.Entry(191)) << "the points stay where they are";
    }

    // The points are drawn once per cloud: other points under the same serial are not looked
    // at again.
    const std::vector<InterfacePoint> moved = {{1000, -0.25, -0.25, 0.5}};
    InterfacePlane same = f.plane;
    same.Points = moved;
    EXPECT_EQ(cache.Rotation(size, 0, same, f.palette).pixel(89, 66), f.Entry(191));
    // It draws them again when their colours or the cloud change.
    f.plane.ColorMax = 2; // 0.75 of 0..2: entry Round(95.625) = 96
    EXPECT_EQ(cache.Rotation(size, 0, f.plane, f.palette).pixel(89, 66), f.Entry(96));
    f.plane.Colored = false;
    EXPECT_EQ(cache.Rotation(size, 0, f.plane, f.palette).pixel(89, 66),
              f.Entry(kNoColorEntry));
    f.palette[kNoColorEntry] = PackColor(9, 9, 9);
    EXPECT_EQ(cache.Rotation(size, 0, f.plane, f.palette).pixel(89, 66),
              ToQRgb(PackColor(9, 9, 9)));
    f.plane.Points = moved;
    f.plane.Serial = 2;
    const QImage next = cache.Rotation(size, 0, f.plane, f.palette);
    EXPECT_EQ(next.pixel(89, 66), kWhite) << "another analysis's cloud";
    EXPECT_EQ(next.pixel(31, 109), ToQRgb(PackColor(9, 9, 9)));

    // No interfaces: the angle alone, its ray from the middle of the left edge.
    f.plane.Points = {};
    f.plane.Serial = 3;
    EXPECT_EQ(cache.Rotation(size, 0, f.plane, f.palette).pixel(40, 79), kRed);
    EXPECT_EQ(DrawRotationPlot(size, 0, f.plane, f.palette).pixel(40, 79), kRed);
}

// The plane reaches to the 98th percentile of the larger of |A| and |B|, nearest rank, so one
// spike does not squeeze the rest; where nearly every interface is nil, to the largest.
TEST(RotationPlot, ReachOfThePlaneStandsAboveTheSpikes) {
    // 100 interfaces of a Vs log that goes up and down by 1 % from sample to sample, with one
    // spike of Vp: contrasts over the mean of two samples. Ranked, the 98th of the 100 values is
    // taken.
    WindowAnalysis result;
    result.WindowNullValue = -999.25;
    result.K = 0.25;
    const std::size_t n = 101;
    for (std::size_t j = 0; j < n; ++j) {
        result.DepthWin.push_back(1000 + 0.5 * static_cast<double>(j));
        result.VpWin.push_back(3000);
        result.VsWin.push_back(1500 * std::pow(1.01, static_cast<double>(j % 2)));
        result.DenWin.push_back(2.3);
    }
    result.VpWin[50] = 30000; // a spike: two interfaces far larger than the rest
    const InterfaceCloud cloud = InterfaceCloudOf(result);
    ASSERT_EQ(cloud.Points.size(), 100u);
    // Away from the spike, A = 0 and |B| = 2K x 2 x (15 / 1507.5) = 0.0099502.
    EXPECT_NEAR(cloud.Reach, 0.0099502, 1e-7);

    // Blocky layers: one interface of 100 changes; its |B| = 2K x 2 x 0.01 / 1.005 = 0.0099502.
    for (std::size_t j = 0; j < n; ++j) {
        result.VpWin[j] = 3000;
        result.VsWin[j] = j < 60 ? 1500 : 1515;
    }
    EXPECT_NEAR(InterfaceCloudOf(result).Reach, 0.0099502, 1e-7);
    EXPECT_NE(InterfaceCloudOf(result).Serial, InterfaceCloudOf(result).Serial);
}

TEST(Legend, HighestEntryOnTopAndAFrame) {
    Palette palette{};
    for (std::size_t k = 0; k < palette.size(); ++k) {
        palette[k] = PackColor(static_cast<std::uint8_t>(k), 0, 0);
    }
    const QImage legend = DrawLegend(QSize(40, 260), palette);
    EXPECT_EQ(legend.pixel(10, 1), ToQRgb(palette[255 - Round(255.0 / 260)]));
    EXPECT_EQ(legend.pixel(10, 0), kBlack);
    EXPECT_EQ(legend.pixel(10, 258), ToQRgb(palette[255 - Round(258 * 255.0 / 260)]));
    EXPECT_EQ(legend.pixel(0, 100), kBlack);
    EXPECT_EQ(legend.pixel(39, 100), kBlack);
    // The bottom row would show entry 1 for this height; the frame covers it.
    EXPECT_EQ(255 - Round(259 * 255.0 / 260), 1);

    PictureCache cache;
    const qint64 first = cache.Legend(QSize(40, 260), palette).cacheKey();
    EXPECT_EQ(first, cache.Legend(QSize(40, 260), palette).cacheKey())
        << "drawn once while size and palette stay";
    palette[255] = 0;
    EXPECT_NE(first, cache.Legend(QSize(40, 260), palette).cacheKey());
}

TEST(ColorBar, PreviewShowsRelativeValueZeroOnTop) {
    // The default scale: red (255, 0, 0), yellow (255, 255, 0), half-intensity green (0, 128, 0)
    // and blue (0, 0, 255) at relative values 0, 0.33333, 0.66666 and 1, which sit on table
    // entries Round(255 x value) = 0, 85, 170 and 255. The start-up table steps each channel by
    // (j - p1) x (c2 - c1) / (p2 - p1) truncated towards zero. Row y of the 72 x 298 bar shows
    // entry Round(y x 255 / 298), halves to even, so relative value 0 is on top.
    struct Row {
        int y;
        QRgb rgb;
        const char* why;
    };
    const Row rows[] = {
        {0, qRgb(255, 0, 0), "entry 0: the red level"},
        {49, qRgb(255, 126, 0),
         "49 x 255 / 298 = 41.93 -> entry 42; red to yellow, green 42 x 255 / 85 = 126"},
        {99, qRgb(255, 255, 0), "84.71 -> entry 85: the yellow level (0.33333 x 255 = 84.999)"},
        {148, qRgb(129, 193, 0),
         "126.64 -> entry 127; yellow to green: red 255 - 42 x 255 / 85 = 129, green "
         "255 + trunc(-42 x 127 / 85 = -62.75) = 193 (rounding the step would give 192)"},
        {149, qRgb(126, 191, 0),
         "exactly 127.5 -> entry 128 (the tie goes to the even entry); red 255 - 43 x 3 = 126, "
         "green 255 + trunc(-43 x 127 / 85 = -64.25) = 191"},
        {199, qRgb(0, 128, 0), "170.29 -> entry 170: the green level"},
        {200, qRgb(0, 127, 3),
         "171.14 -> entry 171; green to blue: green 128 + trunc(-128 / 85 = -1.51) = 127 "
         "(rounding would give 126), blue 255 / 85 = 3"},
        {234, qRgb(0, 83, 90),
         "200.23 -> entry 200: green 128 + trunc(-30 x 128 / 85 = -45.18) = 83, blue 30 x 3"},
        {297, qRgb(0, 2, 252),
         "the bottom row, 254.14 -> entry 254 (entry 255 is never shown): green "
         "128 + trunc(-84 x 128 / 85 = -126.49) = 2, blue 84 x 3"},
    };
    const QImage bar = PaintColorBar(DefaultColorScale());
    ASSERT_EQ(bar.size(), QSize(72, 298));
    for (const Row& row : rows) {
        for (const int x : {0, 35, 71}) {
            EXPECT_EQ(bar.pixel(x, row.y), row.rgb)
                << "row " << row.y << ", column " << x << ": " << row.why;
        }
    }
}

TEST(PlotLabelTexts, RotationFormulaAndCorrelation) {
    const std::pair<int, const char*> slider[] = {
        {45, "R=0.71P+0.71G"}, {90, "R=6.1E-17P+1G"},  {0, "R=1P-0G"},
        {-30, "R=0.87P-0.5G"}, {-90, "R=6.1E-17P-1G"},
    };
    WindowAnalysis result;
    result.ChiCorr.assign(181, 0.85321);
    for (const auto& [chi, text] : slider) {
        EXPECT_EQ(*TextOf(TextsAfterSlider(result, chi, "SW", {}).Labels, 28), text) << chi;
    }
    EXPECT_EQ(*TextOf(TextsAfterScan(result, 0, AxisMode::Global, "SW", "VSH", {}), 28), "1P-0G");
    // Which text goes on which label; no analysis yet, so every range is empty and its labels
    // blank.
    EXPECT_EQ(TextsAfterScan(result, -90, AxisMode::Global, "SW", "No Color Log", {}),
              (LabelTexts{{8, ""},
                          {9, ""},
                          {10, ""},
                          {11, ""},
                          {16, "Corr=0.853"},
                          {20, "No Color Log"},
                          {21, ""},
                          {22, ""},
                          {23, "EEI(-90) vs. SW"},
                          {28, "6.123E-17P-1G"}}));
    const SliderLabelTexts moved = TextsAfterSlider(result, 12, "SW", {",", "."});
    EXPECT_EQ(moved.GroupBox4, "Set EEI Chi Angle (12)");
    EXPECT_EQ(moved.Labels,
              (LabelTexts{
                  {16, "Corr=0,8532"}, {17, "12"}, {23, "EEI(12) vs. SW"}, {28, "R=0,98P+0,21G"}}));
}

TEST(PlotLabelTexts, RangesShowTheirExtremesInExponentForm) {
    WindowAnalysis result;
    result.ChiCorr.assign(181, -0.5);
    result.EEIMin = 1234.5, result.EEIMax = 98765.4;
    result.EEIMinByChi.assign(181, 2000.0);
    result.EEIMaxByChi.assign(181, 3000.0);
    result.TargetMin = -0.25, result.TargetMax = 0.75;
    result.ColorMin = 12.345, result.ColorMax = 150.0;
    const LabelTexts global = TextsAfterScan(result, 10, AxisMode::Global, "SW", "VSH", {});
    EXPECT_EQ((LabelTexts{global.begin(), global.begin() + 4}),
              (LabelTexts{{8, "1.235E+3"}, {9, "9.877E+4"}, {10, "-2.500E-1"}, {11, "7.500E-1"}}));
    EXPECT_EQ(*TextOf(global, 21), "12.3");
    EXPECT_EQ(*TextOf(global, 22), "150");
    EXPECT_EQ(AxisLabelTexts(result, 10, AxisMode::Local, {}),
              (LabelTexts{{8, "2.000E+3"}, {9, "3.000E+3"}}));
    EXPECT_EQ(TextOf(global, 17), nullptr) << "the chi label moves with the slider only";
}

TEST(PlotAreaPlacement, ChiLabelFollowsTheMarker) {
    const PlotAreaLayout layout = LayoutPlotArea(QSize(kDesignClientWidth, kDesignClientHeight));
    EXPECT_EQ(ChiLabelLeft(layout.Image3, -90), layout.Image3.left() - 10);
    EXPECT_EQ(ChiLabelLeft(layout.Image3, 90), layout.Image3.left() + layout.Image3.width() - 10);
}

} // namespace
} // namespace velkaro
