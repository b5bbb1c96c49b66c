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

// An interval across +-90, from 84 up to 90 and on from -90 to -85 (+90 and -90 are one line),
// is two bars: from column 56 + 3 x 174 = 578 to the right edge at 596, and from the left edge at
// 56 to column 56 + 3 x 5 = 71, each with its tick at the interval's end. The well peaks at 88
// with r 0.8, on row 34; nothing is drawn between the two bars.
TEST_F(FieldPicture, AnIntervalAcrossTheEndsIsABarToEachEdge) {
    FieldPanel panel{"NPHI", {}};
    panel.Wells.emplace_back("F.las", Curve([](int chi) { return 0.8 - 0.005 * std::abs(chi - 88); }),
                             std::array<double, 2>{84.0, -85.0});
    const QImage image = DrawFieldSummary({panel}, kPanel);
    const QRgb blue = kFieldWellColors[0];
    for (const int x : {56, 60, 66, 70, 580, 590, 596}) {
        EXPECT_EQ(image.pixel(x, 34), blue) << x;
    }
    for (const int x : {71, 578}) { // the end ticks
        EXPECT_EQ(image.pixel(x, 30), blue) << x;
        EXPECT_EQ(image.pixel(x, 38), blue) << x;
    }
    for (const int x : {76, 200, 326, 450, 572}) { // between the bars
        EXPECT_NE(image.pixel(x, 34), blue) << x;
    }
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

// Two wells whose curves run through their own peaks: well 0 a peak of 0.8 at chi 0, falling
// 0.005 a degree either side; well 1 a trough of -0.8 at chi 45, rising 0.005 a degree either
// side. Well 0 peaks at column 56 + 3 x 90 = 326, row 14 + 100 x 0.2 = 34; well 1 at column
// 56 + 3 x 135 = 461, row 14 + 100 x 1.8 = 194. A degree either side of each peak, r differs by
// 0.005 (half a row, rounded to even: rows 34 and 194 again), so each curve runs level through
// its marker's middle row. Their mean, 0.0025 (|chi - 45| - |chi|) from 0.1125 down to -0.1125,
// lies on rows 103 to 125 (102 to 126 with its thickness), clear of both markers.
FieldPanel TwoPeaks(bool firstEstimated, bool secondEstimated) {
    FieldPanel panel{"SW",
                     {{"A.las", Curve([](int chi) { return 0.8 - 0.005 * std::abs(chi); })},
                      {"B.las", Curve([](int chi) { return -0.8 + 0.005 * std::abs(chi - 45); })}}};
    panel.Wells[0].VsEstimated = firstEstimated;
    panel.Wells[1].VsEstimated = secondEstimated;
    return panel;
}

// A well whose Vs was estimated has its peak marked by a ring in its colour, white inside; the
// other keeps the filled disc. The marker covers the pixels within a squared distance of 10 of
// the peak; a ring's hole is the 3 x 3 pixels within 2, white even where the well's own curve
// crosses it (the peak's own pixel and those left and right of it lie on the curve).
TEST_F(FieldPicture, AWellWhoseVsWasEstimatedHasARingForItsPeak) {
    const QPoint peaks[] = {QPoint(326, 34), QPoint(461, 194)};
    const struct {
        QPoint offset;
        bool inHole;
    } pixels[] = {
        {{0, 0}, true},   // the peak, on the curve
        {{1, 0}, true},   // on the curve
        {{-1, -1}, true}, // 1 + 1 = 2
        {{1, 1}, true},   //
        {{0, 2}, false},  // 4: the ring
        {{0, -3}, false}, // 9: the ring's top
        {{0, 3}, false},  // 9: its bottom
        {{2, -2}, false}, // 8
        {{-3, 1}, false}, // 10, the edge of the disc
    };
    for (const bool firstEstimated : {true, false}) {
        const QImage image = DrawFieldSummary({TwoPeaks(firstEstimated, !firstEstimated)}, kPanel);
        for (std::size_t well = 0; well < 2; ++well) {
            const bool ring = (well == 0) == firstEstimated;
            for (const auto& p : pixels) {
                const QPoint at = peaks[well] + p.offset;
                EXPECT_EQ(image.pixel(at), ring && p.inHole ? kWhite : WellColor(well))
                    << "well " << well << (ring ? " (ring)" : " (disc)") << " at " << at.x() << ", "
                    << at.y();
            }
            // Just beyond the disc (squared distance 13), off the chi grid's column through
            // both peaks (chi 0 and 45 are ticks): the plot, not the marker.
            for (const QPoint beyond : {QPoint(2, 3), QPoint(-3, -2)}) {
                EXPECT_EQ(image.pixel(peaks[well] + beyond), kWhite) << "well " << well;
            }
        }
    }
}

// The legend's rows from the top of the plot, 16 pixels each (middle of row k at 14 + 16 k + 8),
// their samples centred on column 615 + 12 = 627 and their texts from column 645: the ring's row
// comes last, after the peak's, only where some well draws a ring. A well marked but failed
// draws nothing, and so no ring.
TEST_F(FieldPicture, LegendNamesTheRingOnlyWhereAWellDrawsOne) {
    const auto failedFirst = [] {
        FieldPanel panel = TwoPeaks(true, false);
        panel.Wells[0].ChiCorr.clear();
        return panel;
    };
    const auto pooled = [] {
        FieldPanel panel = TwoPeaks(false, true);
        panel.Pooled = Curve([](int) { return 0.5; });
        return panel;
    };
    const struct {
        const char* name;
        FieldPanel panel;
        int row; // the ring's row, or the row after the peak's where there is none
        bool ring;
    } cases[] = {
        {"no well estimated", TwoPeaks(false, false), 4, false},
        {"the first estimated", TwoPeaks(true, false), 4, true},
        {"both estimated", TwoPeaks(true, true), 4, true},
        {"the estimated well failed: its row of failures moves the peak to row 4", failedFirst(), 5,
         false},
        {"with the pooled curve's row before the peak's", pooled(), 5, true},
    };
    for (const auto& c : cases) {
        const QImage image = DrawFieldSummary({c.panel}, kPanel);
        const int top = 14 + 16 * c.row;
        const int middle = top + 8;
        EXPECT_EQ(image.pixel(627, middle), kWhite) << c.name << ": the hole, or nothing";
        for (const QPoint ringPixel : {QPoint(627, middle - 3), QPoint(627, middle + 3),
                                       QPoint(624, middle), QPoint(630, middle)}) {
            EXPECT_EQ(image.pixel(ringPixel), c.ring ? kGrey : kWhite) << c.name;
        }
        EXPECT_EQ(image.pixel(627, middle - 16), kGrey) << c.name << ": the peak's disc";
        int dark = 0;
        for (int y = top; y < top + 16; ++y) {
            for (int x = 645; x < 736; ++x) {
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
            }
        }
        EXPECT_EQ(dark > 0, c.ring) << c.name << ": " << dark << " dark pixels of text";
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
    FieldPanel pooled{"SW", {{"A.las", Curve([](int) { return 0.5; })}}};
    pooled.Pooled.assign(182, 0.5);
    EXPECT_THROW(DrawFieldSummary({pooled}, kPanel), std::invalid_argument);
}

// The pooled curve: the dark grey kFieldPooledColor, a 2 x 2 block per point drawn reaching a
// pixel up and left of it, dashes of 6 points and gaps of 3 along a level line from its first
// value. A level pooled r = 0.5 lies on row 14 + 100 x 0.5 = 64 and so paints rows 63 and 64;
// the points drawn are columns 56 + 9k .. 61 + 9k, each painting its own column and the one to
// its left, so a column c from 55 to 596 is painted unless (c - 56) mod 9 is 6 or 7. The last
// point, column 596 (chi 90, 540 = 60 x 9 past the first), begins a dash and is painted.
bool PooledColumn(int x) {
    return x >= 55 && x <= 596 && (x - 56 + 9) % 9 != 6 && (x - 56 + 9) % 9 != 7;
}

// Two wells at r = 0.8 and -0.8, whose mean is 0 (rows 113 to 115) and whose markers sit at chi
// -90 on rows 31 to 37 and 191 to 197: nothing crosses rows 63 and 64 but the pooled curve.
FieldPanel PooledPanel(std::vector<double> pooled) {
    FieldPanel panel{
        "Sand A: SW",
        {{"A.las", Curve([](int) { return 0.8; })}, {"B.las", Curve([](int) { return -0.8; })}}};
    panel.Pooled = std::move(pooled);
    return panel;
}

TEST_F(FieldPicture, PooledCurveIsADashedDarkGreyLine) {
    for (const QRgb other : kFieldWellColors) {
        EXPECT_NE(kFieldPooledColor, other);
    }
    for (const QRgb other : {kWhite, kBlack, kSilver, kGrey}) {
        EXPECT_NE(kFieldPooledColor, other);
    }
    const QImage image = DrawFieldSummary({PooledPanel(Curve([](int) { return 0.5; }))}, kPanel);
    // A few columns worked out one by one: dashes begin at 55, 64, 73, ...; gaps are 62-63,
    // 71-72, ..., 593-594.
    const struct {
        int x;
        bool painted;
    } columns[] = {{54, false},  {55, true},   {56, true},  {61, true},  {62, false},  {63, false},
                   {64, true},   {70, true},   {71, false}, {300, true}, {305, false}, {592, true},
                   {593, false}, {594, false}, {595, true}, {596, true}, {597, false}};
    static_assert((300 - 56) % 9 == 1 && (305 - 56) % 9 == 6, "columns 300 and 305 above");
    for (const auto& c : columns) {
        for (const int y : {63, 64}) {
            EXPECT_EQ(image.pixel(c.x, y) == kFieldPooledColor, c.painted) << c.x << ", " << y;
        }
        EXPECT_EQ(c.painted, PooledColumn(c.x)) << c.x;
    }
    // Inside the frame the pooled colour is on those pixels and nowhere else.
    int painted = 0;
    for (int y = 10; y < 219; ++y) {
        for (int x = 52; x < 601; ++x) {
            const bool pooled = image.pixel(x, y) == kFieldPooledColor;
            ASSERT_EQ(pooled, (y == 63 || y == 64) && PooledColumn(x)) << x << ", " << y;
            painted += pooled ? 1 : 0;
        }
    }
    EXPECT_EQ(painted, 2 * (7 * 60 + 2)) << "60 whole periods of 7 painted columns, then 595-596";
    // Between the dashes the white of the plot; the wells and the mean drawn as ever.
    EXPECT_EQ(image.pixel(62, 64), kWhite);
    EXPECT_EQ(image.pixel(Pixel(30, 0.8)), WellColor(0));
    EXPECT_EQ(image.pixel(Pixel(30, -0.8)), WellColor(1));
    for (const int dy : {-1, 0, 1}) {
        EXPECT_EQ(image.pixel(Pixel(30, 0.0) + QPoint(0, dy)), kBlack) << dy;
    }
}

TEST_F(FieldPicture, PooledCurveLiesOverTheMeanAndUnderTheMarkers) {
    // A third well at 0 but for a peak of 0.9 at chi 0 (row 24, its marker a disc on rows 21 to
    // 27 of column 326): the mean is 0 (row 114, painted 113 to 115) but at chi 0. The pooled
    // curve is 0 as well, and 0.9 at chi 0, through the marker.
    FieldPanel onMean = PooledPanel(Curve([](int chi) { return chi == 0 ? 0.9 : 0.0; }));
    onMean.Wells.push_back({"C.las", Curve([](int chi) { return chi == 0 ? 0.9 : 0.0; })});
    const QImage image = DrawFieldSummary({onMean}, kPanel);
    // Column 300 is in a dash, 305 in a gap (300 - 56 = 9 x 27 + 1, 305 - 56 = 9 x 27 + 6):
    // the dash covers the mean's upper two rows and leaves its lowest; the gap shows it whole.
    const struct {
        int x;
        int y;
        QRgb color;
    } pixels[] = {
        {300, 112, kWhite},
        {300, 113, kFieldPooledColor},
        {300, 114, kFieldPooledColor},
        {300, 115, kBlack},
        {300, 116, kWhite},
        {305, 112, kWhite},
        {305, 113, kBlack},
        {305, 114, kBlack},
        {305, 115, kBlack},
    };
    for (const auto& c : pixels) {
        EXPECT_EQ(image.pixel(c.x, c.y), c.color) << c.x << ", " << c.y;
    }
    // The peak's disc covers whatever of the pooled curve crosses it.
    for (int y = 21; y <= 27; ++y) {
        for (int x = 323; x <= 329; ++x) {
            const int dx = x - 326;
            const int dy = y - 24;
            if (dx * dx + dy * dy <= 10) {
                EXPECT_EQ(image.pixel(x, y), WellColor(2)) << x << ", " << y;
            }
        }
    }
}

TEST_F(FieldPicture, AbsentPooledValuesBreakTheDashes) {
    // No pooled value at chi -1, 0 and 1: a run from -90 to -2 and one from 2 to 90, whose
    // dashes begin afresh at chi 2, column 332.
    FieldPanel panel = PooledPanel(Curve([](int chi) { return std::abs(chi) <= 1 ? kNaN : 0.5; }));
    const QImage image = DrawFieldSummary({panel}, kPanel);
    const struct {
        int x;
        bool painted;
        const char* why;
    } columns[] = {
        {320, true, "chi -2, the first run's last point: 264 = 9 x 29 + 3 past its start"},
        {321, false, "no line over the gap"},
        {326, false, "no line over the gap"},
        {330, false, "no line over the gap"},
        {331, true, "the second run's first point paints the column left of it"},
        {337, true, "the second run's sixth point"},
        {338, false, "its first gap: 6 points past its start"},
        {339, false, "its first gap"},
        {340, true, "its second dash"},
    };
    for (const auto& c : columns) {
        EXPECT_EQ(image.pixel(c.x, 64) == kFieldPooledColor, c.painted) << c.x << ": " << c.why;
    }
}

// The legend's rows are 16 pixels high from the top of the plot, their samples from column 615
// (14 right of the frame) for 24 pixels: the title, the wells, the mean on row 2 (its middle at
// pixel row 14 + 2 x 16 + 8 = 54), then the pooled curve, where there is one, on row 3 (middle
// 70), and the peak marker's grey disc on the row after (middle 70 without, 86 with the pooled).
TEST_F(FieldPicture, LegendShowsThePooledRowOnlyWithAPooledCurve) {
    const std::vector<FieldPanel> panels = {PooledPanel(Curve([](int) { return 0.5; })),
                                            PooledPanel({})};
    const QImage image = DrawFieldSummary(panels, kPanel);
    const auto inkOf = [&image](int top, int bottom, QRgb color) {
        int count = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = 610; x < 645; ++x) {
                count += image.pixel(x, y) == color ? 1 : 0;
            }
        }
        return count;
    };
    // The sample's points drawn: 615-620, 624-629, 633-638, each painting the column to its
    // left too, on rows 69 and 70.
    for (const int x : {614, 620, 623, 629, 632, 638}) {
        EXPECT_EQ(image.pixel(x, 69), kFieldPooledColor) << x;
        EXPECT_EQ(image.pixel(x, 70), kFieldPooledColor) << x;
    }
    for (const int x : {621, 622, 630, 631, 639}) {
        EXPECT_EQ(image.pixel(x, 70), kWhite) << x;
    }
    EXPECT_EQ(inkOf(62, 78, kFieldPooledColor), 2 * 21) << "three dashes of seven columns";
    EXPECT_EQ(image.pixel(627, 86), kGrey) << "the peak marker a row further down";
    EXPECT_EQ(image.pixel(627, 54), kBlack) << "the mean's sample where it was";

    // The panel without: no pooled sample; the marker where it always was.
    const int below = kPanel.height();
    EXPECT_EQ(inkOf(below, below + 258, kFieldPooledColor), 0);
    EXPECT_EQ(image.pixel(627, below + 70), kGrey) << "the peak marker right under the mean";
    EXPECT_EQ(image.pixel(627, below + 54), kBlack) << "the mean's sample";
    EXPECT_EQ(image.pixel(627, below + 86), kWhite);

    // The text "pooled" beside the sample: dark text pixels right of it on row 3 with the
    // pooled curve, none on row 3 of the other panel but the "peak |r|" it holds there; the
    // texts' rows are compared through the dark pixels under the sample's own row.
    const auto darkText = [&image](int top) {
        int count = 0;
        for (int y = top; y < top + 16; ++y) {
            for (int x = 645; x < 736; ++x) {
                count += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(darkText(62), 0) << "\"pooled\"";
    EXPECT_GT(darkText(78), 0) << "\"peak |r|\" a row down";
    EXPECT_EQ(darkText(94), 0) << "nothing after it";
    EXPECT_GT(darkText(below + 62), 0) << "\"peak |r|\" right under the mean";
    EXPECT_EQ(darkText(below + 78), 0) << "no row for a pooled curve";
}

// Without a pooled curve a panel is drawn as it always was: the pixels of the legend and of the
// plot that a pooled curve or its row would move or cover keep their known colours.
TEST_F(FieldPicture, PanelWithoutPooledCurveIsUnchanged) {
    const QImage image = DrawFieldSummary({ThreeWells()}, kPanel);
    const struct {
        QPoint at;
        QRgb color;
        const char* what;
    } pixels[] = {
        {{627, 54}, kBlack, "the mean's sample, legend row 2"},
        {{614, 53}, kBlack, "the mean's sample, a pixel up and left of its start"},
        {{627, 70}, kGrey, "the peak marker's sample, legend row 3"},
        {{627, 86}, kWhite, "nothing on row 4"},
        {{300, 63}, kWhite, "well 0 alone at r = 0.5, one row thick"},
        {{300, 64}, WellColor(0), "well 0 alone at r = 0.5, one row thick"},
        {{300, 65}, kWhite, "well 0 alone at r = 0.5, one row thick"},
        {Pixel(30, 0.7 / 3), kBlack, "the mean"},
    };
    for (const auto& c : pixels) {
        EXPECT_EQ(image.pixel(c.at), c.color) << c.what;
    }
    // Within the frame and the legend's samples (the texts' edges are shades of grey, any of
    // them).
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 52; x < 645; ++x) {
            if (x < 601 || x >= 610) {
                ASSERT_NE(image.pixel(x, y), kFieldPooledColor) << x << ", " << y;
            }
        }
    }
}

} // namespace
} // namespace velkaro
