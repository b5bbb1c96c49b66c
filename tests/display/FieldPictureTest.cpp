#include "display/FieldPicture.h"

#include "display/Canvas.h"
#include "display/PlotArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velkaro {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A panel whose plot rect is 541 x 201 pixels at (56, 14): chi steps 3 pixels a degree from
// column 56 (chi -90) to column 596 (chi +90), r steps 100 rows a unit from row 14 (+1) to row
// 214 (-1). The frame runs 5 pixels outside: columns 51 and 601, rows 9 and 219.
const QSize kPanel(737, 259);

// Where (chi, r) falls in panel `panel` of a picture of kPanel panels, by the geometry above:
// column 56 + 3 (chi + 90), row 14 + 100 (1 - r) rounded.
QPoint Pixel(int chi, double r, int panel = 0) {
    return QPoint(56 + 3 * (chi + 90),
                  14 + static_cast<int>(std::lround(100 * (1 - r))) + panel * kPanel.height());
}

QRgb WellColor(std::size_t well) {
    return kFieldWellColors[well];
}

// A correlation curve of one well: r as a function of chi at each whole chi.
std::vector<double> Curve(const std::function<double(int)>& r) {
    std::vector<double> curve;
    for (int chi = -90; chi <= 90; ++chi) {
        curve.push_back(r(chi));
    }
    return curve;
}

// Three wells of one target with curves simple enough to work out by hand:
//   well 0: r = 0.5 at every chi;
//   well 1: r = chi / 100, from -0.9 at chi -90 up to 0.9 at chi 90;
//   well 2: r = -0.8 + 0.01 |chi + 40|, a V whose largest |r| is -0.8 at chi -40, larger than
//           its largest r (0.5 at chi 90).
FieldPanel ThreeWells() {
    return {"SW",
            {{"A.las", Curve([](int) { return 0.5; })},
             {"B.las", Curve([](int chi) { return chi / 100.0; })},
             {"C.las", Curve([](int chi) { return -0.8 + 0.01 * std::abs(chi + 40); })}}};
}

// Text is drawn with the plot labels' font, as the command line draws it.
class FieldPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsurePlotFont(); }
};

TEST_F(FieldPicture, PlotRectLeavesRoomForLabelsAndLegend) {
    const struct {
        QSize panel;
        QRect plot;
    } cases[] = {
        {kPanel, QRect(56, 14, 541, 201)},
        {QSize(800, 300), QRect(56, 14, 604, 242)},
        {QSize(100, 40), QRect(56, 14, 1, 1)}, // too small for a plot: never empty
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FieldPlotRect(c.panel), c.plot) << c.panel.width() << " x " << c.panel.height();
    }
}

// The interval of a well's strongest angle is a bar in its colour at the height of its peak,
// from its low to its high angle, with an end tick at each. In the 541-pixel-wide plot of kPanel,
// chi c lies at column 56 + 3 (c + 90) and r at row 14 + 100 (1 - r): the peak of -0.8 at chi
// -40 on row 194, the bar from -52.5 (column 168.5, rounded to even 168) to -20 (column 266).
TEST_F(FieldPicture, IntervalOfTheStrongestAngleIsABarAtThePeak) {
    FieldPanel panel{"SW", {}};
    panel.Wells.emplace_back("C.las",
                             Curve([](int chi) { return -0.8 + 0.01 * std::abs(chi + 40); }),
                             std::array<double, 2>{-52.5, -20.0});
    const QImage image = DrawFieldSummary({panel}, kPanel);
    const QRgb blue = kFieldWellColors[0];
    for (const int x : {170, 200, 230, 264}) { // inside, clear of the curve and the marker
        EXPECT_EQ(image.pixel(x, 194), blue) << x;
    }
    for (const int x : {168, 266}) { // the end ticks
        EXPECT_EQ(image.pixel(x, 190), blue) << x;
        EXPECT_EQ(image.pixel(x, 198), blue) << x;
    }
    for (const int x : {160, 166, 268, 280}) { // beyond the interval
        EXPECT_NE(image.pixel(x, 194), blue) << x;
    }
    // Without an interval, the same well draws no bar.
    panel.Wells[0].ChiInterval.reset();
    EXPECT_NE(DrawFieldSummary({panel}, kPanel).pixel(200, 194), blue);
}

TEST_F(FieldPicture, OnePanelPerTargetStackedDownwards) {
    const struct {
        std::size_t panels;
        QSize image;
    } cases[] = {
        {1, QSize(737, 259)},
        {3, QSize(737, 777)},
    };
    for (const auto& c : cases) {
        const std::vector<FieldPanel> panels(c.panels, ThreeWells());
        EXPECT_EQ(DrawFieldSummary(panels, kPanel).size(), c.image) << c.panels << " panels";
    }
    EXPECT_TRUE(DrawFieldSummary({}, kPanel).isNull()) << "no target, no picture";
}

TEST_F(FieldPicture, EachPanelDrawsItsOwnTargetsWellsInItsOwnRows) {
    // Two wells at +r and -r in each panel: their mean, 0, lies clear of both.
    const double r[] = {0.5, 0.8, 0.2};
    std::vector<FieldPanel> panels;
    for (const double value : r) {
        panels.push_back({"T",
                          {{"A.las", Curve([value](int) { return value; })},
                           {"B.las", Curve([value](int) { return -value; })}}});
    }
    const QImage image = DrawFieldSummary(panels, kPanel);
    for (int p = 0; p < 3; ++p) {
        const std::string where = "panel " + std::to_string(p);
        EXPECT_EQ(image.pixel(Pixel(30, r[p], p)), WellColor(0)) << where;
        EXPECT_EQ(image.pixel(Pixel(30, -r[p], p)), WellColor(1)) << where;
        EXPECT_EQ(image.pixel(Pixel(30, 0.0, p)), kBlack) << where << ": the mean";
        EXPECT_EQ(image.pixel(300, 9 + p * 259), kBlack) << where << ": frame top";
        EXPECT_EQ(image.pixel(300, 219 + p * 259), kBlack) << where << ": frame bottom";
    }
}

TEST_F(FieldPicture, EveryWellIsAThinLineInItsColourAndTheMeanABoldBlackLine) {
    const QImage image = DrawFieldSummary({ThreeWells()}, kPanel);
    // Away from crossings, the mean and the peak markers.
    const struct {
        std::size_t well;
        int chi;
        double r;
    } wells[] = {
        {0, -20, 0.5},  {0, 30, 0.5},  {0, 60, 0.5}, //
        {1, -20, -0.2}, {1, 30, 0.3},  {1, 60, 0.6}, //
        {2, -20, -0.6}, {2, 30, -0.1}, {2, 60, 0.2}, // -0.8 + 0.01 x 20, x 70, x 100
    };
    for (const auto& c : wells) {
        EXPECT_EQ(image.pixel(Pixel(c.chi, c.r)), WellColor(c.well))
            << "well " << c.well << " at chi " << c.chi;
    }
    // Well 0 is flat: one row thick.
    for (const int chi : {-20, 30, 60}) {
        EXPECT_EQ(image.pixel(Pixel(chi, 0.5) + QPoint(0, -1)), kWhite) << chi;
        EXPECT_EQ(image.pixel(Pixel(chi, 0.5) + QPoint(0, 1)), kWhite) << chi;
    }

    // The mean of the three wells, three rows thick; the wells either side of it are further
    // than the line's reach (one row, and one more where it climbs a row between columns).
    const struct {
        int chi;
        double mean;
    } means[] = {
        {-20, -0.1},     // (0.5 - 0.2 - 0.6) / 3
        {30, 0.7 / 3},   // (0.5 + 0.3 - 0.1) / 3, row 14 + 76.67
        {60, 1.3 / 3},   // (0.5 + 0.6 + 0.2) / 3, row 14 + 56.67
        {-90, -0.7 / 3}, // (0.5 - 0.9 - 0.3) / 3 at the left end
    };
    for (const auto& c : means) {
        const QPoint at = Pixel(c.chi, c.mean);
        for (const int dy : {-1, 0, 1}) {
            EXPECT_EQ(image.pixel(at + QPoint(0, dy)), kBlack) << "chi " << c.chi << ", " << dy;
        }
        for (const int dy : {-3, 3}) {
            EXPECT_NE(image.pixel(at + QPoint(0, dy)), kBlack) << "chi " << c.chi << ", " << dy;
        }
    }
}

TEST_F(FieldPicture, WellColoursComeInTurnAndStayDistinguishable) {
    static_assert(kFieldWellColors.size() == 9, "the cases below wrap after nine wells");
    // Ten flat wells at r = 0.9, 0.8, ..., 0.0; their mean, 0.45, lies between wells 4 and 5.
    FieldPanel panel{"SW", {}};
    for (int i = 0; i < 10; ++i) {
        const double r = (9 - i) / 10.0;
        panel.Wells.push_back({"W.las", Curve([r](int) { return r; })});
    }
    const QImage image = DrawFieldSummary({panel}, kPanel);
    const struct {
        double r;
        std::size_t color;
    } cases[] = {{0.9, 0}, {0.8, 1}, {0.1, 8}, {0.0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(image.pixel(Pixel(30, c.r)), WellColor(c.color)) << "r " << c.r;
    }
    for (std::size_t i = 0; i < kFieldWellColors.size(); ++i) {
        for (const QRgb other : {kWhite, kBlack, kSilver, kGrey}) {
            EXPECT_NE(kFieldWellColors[i], other) << "colour " << i;
        }
        for (std::size_t j = i + 1; j < kFieldWellColors.size(); ++j) {
            EXPECT_NE(kFieldWellColors[i], kFieldWellColors[j]) << i << " and " << j;
        }
    }
}

TEST_F(FieldPicture, PeakChiIsTheLargestAbsoluteCorrelationFirstOnTies) {
    std::vector<double> nanAtLargest = Curve([](int chi) { return chi == 0 ? kNaN : 0.1; });
    nanAtLargest[ChiIndex(70)] = -0.4;
    const struct {
        const char* name;
        std::vector<double> chiCorr;
        std::optional<int> peak;
    } cases[] = {
        {"negative peak beats the largest r",
         Curve([](int chi) { return -0.8 + 0.01 * std::abs(chi + 40); }), -40},
        {"constant: the first chi", Curve([](int) { return 0.5; }), -90},
        {"-0.9 at -90 ties 0.9 at 90", Curve([](int chi) { return chi / 100.0; }), -90},
        {"-0.3 at -10 ties 0.3 at 10",
         Curve([](int chi) { return chi == -10  ? -0.3
                                    : chi == 10 ? 0.3
                                                : 0.0; }), -10},
        {"NaN values are no peak", nanAtLargest, 70},
        {"all NaN", Curve([](int) { return kNaN; }), std::nullopt},
        {"failed well", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FieldPeakChi(c.chiCorr), c.peak) << c.name;
    }
}

TEST_F(FieldPicture, PeakMarkersSitOnEachWellsPeak) {
    const QImage image = DrawFieldSummary({ThreeWells()}, kPanel);
    // The disc reaches 3 pixels from the peak; 3 rows below it no curve passes, since each of
    // these curves rises away from its peak or stays flat.
    const struct {
        std::size_t well;
        int chi;
        double r;
        const char* why;
    } peaks[] = {
        {2, -40, -0.8, "|-0.8| beats the largest r, 0.5 at chi 90"},
        {0, -90, 0.5, "a constant curve peaks at its first chi"},
        {1, -90, -0.9, "-0.9 at chi -90 ties 0.9 at chi 90: the first"},
    };
    for (const auto& c : peaks) {
        EXPECT_EQ(image.pixel(Pixel(c.chi, c.r) + QPoint(0, 3)), WellColor(c.well)) << c.why;
    }
    // Where a wrong rule would put them: the largest r, or the last of tied angles.
    const struct {
        std::size_t well;
        int chi;
        double r;
    } notPeaks[] = {{2, 90, 0.5}, {0, 90, 0.5}, {1, 90, 0.9}};
    for (const auto& c : notPeaks) {
        EXPECT_NE(image.pixel(Pixel(c.chi, c.r) + QPoint(0, 3)), WellColor(c.well))
            << "well " << c.well << " at chi " << c.chi;
    }
}

TEST_F(FieldPicture, FailedWellsDrawNothingAndKeepTheOthersColours) {
    const FieldPanel panel{"SW",
                           {{"failed.las", {}},
                            {"A.las", Curve([](int) { return 0.5; })},
                            {"B.las", Curve([](int) { return -0.5; })}}};
    const QImage image = DrawFieldSummary({panel}, kPanel);
    EXPECT_EQ(image.pixel(Pixel(30, 0.5)), WellColor(1)) << "the second well keeps colour 1";
    EXPECT_EQ(image.pixel(Pixel(30, -0.5)), WellColor(2));
    EXPECT_EQ(image.pixel(Pixel(30, 0.0)), kBlack) << "the mean of the two wells drawn";
    for (int y = 10; y < 219; ++y) {
        for (int x = 52; x < 601; ++x) {
            ASSERT_NE(image.pixel(x, y), WellColor(0)) << "colour 0 at " << x << ", " << y;
        }
    }

    // A field where every well failed: the frame and the levels, nothing inside.
    const FieldPanel allFailed{"SW", {{"a.las", {}}, {"b.las", {}}}};
    const QImage empty = DrawFieldSummary({allFailed}, kPanel);
    for (int y = 10; y < 219; ++y) {
        for (int x = 52; x < 601; ++x) {
            const QRgb pixel = empty.pixel(x, y);
            ASSERT_NE(pixel, kBlack) << x << ", " << y;
            for (const QRgb color : kFieldWellColors) {
                ASSERT_NE(pixel, color) << x << ", " << y;
            }
        }
    }
    const struct {
        QPoint at;
        QRgb color;
        const char* what;
    } frame[] = {
        {{300, 14}, kSilver, "+1 level"},
        {{300, 114}, kSilver, "0 level"},
        {{300, 214}, kSilver, "-1 level"},
        {{300, 60}, kWhite, "inside"},
        {{300, 9}, kBlack, "frame top"},
        {{300, 219}, kBlack, "frame bottom"},
        {{51, 100}, kBlack, "frame left"},
        {{601, 100}, kBlack, "frame right"},
        {{53, 14}, kSilver, "level inside the frame's padding"},
    };
    for (const auto& c : frame) {
        EXPECT_EQ(empty.pixel(c.at), c.color) << c.what;
    }
}

TEST_F(FieldPicture, AbsentCorrelationsBreakTheLine) {
    // Well 0 has no value at chi -1, 0 and 1, nor at 29 and 31 either side of chi 30.
    std::vector<double> gappy = Curve(
        [](int chi) { return (chi >= -1 && chi <= 1) || chi == 29 || chi == 31 ? kNaN : 0.5; });
    const FieldPanel panel{"SW", {{"A.las", gappy}, {"B.las", Curve([](int) { return -0.5; })}}};
    const QImage image = DrawFieldSummary({panel}, kPanel);
    const struct {
        int chi;
        QRgb color;
        const char* why;
    } row[] = {
        {-2, WellColor(0), "the last value before the gap is drawn"},
        {-1, kWhite, "no line over the gap"},
        {1, kWhite, "no line over the gap"},
        {2, WellColor(0), "the first value after it"},
        {30, WellColor(0), "a value alone between gaps shows as a dot"},
    };
    for (const auto& c : row) {
        EXPECT_EQ(image.pixel(Pixel(c.chi, 0.5)), c.color) << "chi " << c.chi << ": " << c.why;
    }
    EXPECT_EQ(image.pixel(Pixel(30, 0.5) + QPoint(-1, 0)), kWhite) << "the dot is alone";
    EXPECT_EQ(image.pixel(Pixel(30, 0.5) + QPoint(1, 0)), kWhite) << "the dot is alone";
    // The mean is over the wells with a value: well 1 alone in the gap, both either side.
    EXPECT_EQ(image.pixel(Pixel(0, -0.5)), kBlack) << "mean -0.5 in the gap";
    EXPECT_EQ(image.pixel(Pixel(-10, 0.0)), kBlack) << "mean 0 where both have values";
}

TEST_F(FieldPicture, AxisLabelsAndLegendAreWritten) {
    const QImage image = DrawFieldSummary({ThreeWells(), ThreeWells(), ThreeWells()}, kPanel);
    const auto darkPixels = [&image](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                count += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
            }
        }
        return count;
    };
    for (int p = 0; p < 3; ++p) {
        const int top = p * 259;
        // Clear of the frame and its tick marks (4 pixels outside it).
        EXPECT_GT(darkPixels(0, top, 45, top + 258), 0) << "correlation labels, panel " << p;
        EXPECT_GT(darkPixels(0, top + 225, 736, top + 258), 0) << "chi labels, panel " << p;
        EXPECT_GT(darkPixels(607, top, 736, top + 258), 0) << "legend, panel " << p;
    }
}

TEST_F(FieldPicture, RefusesACurveOfTheWrongLength) {
    const FieldPanel panel{"SW", {{"short.las", std::vector<double>(180, 0.5)}}};
    EXPECT_THROW(DrawFieldSummary({panel}, kPanel), std::invalid_argument);
}

} // namespace
} // namespace velkaro
