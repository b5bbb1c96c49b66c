#include "CorrelationOracle.h"
#include "SyntheticWell.h"
#include "eei/Analysis.h"
#include "eei/Bootstrap.h"
#include "eei/ChiCircle.h"
#include "eei/ChiScan.h"
#include "welllog/LogFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace velkaro {
namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Whether the interval from low up to high (across the ends when low > high) holds chi.
bool Holds(double low, double high, double chi) {
    return low <= high ? low <= chi && chi <= high : chi >= low || chi <= high;
}

// Resample peaks worked by hand. Eleven peaks 2 degrees apart: the 5th percentile lies at
// position 0.05 x 10 = 0.5, halfway between the first two, the 95th at 9.5, halfway between the
// last two (10 % / 90 % would give the 2nd and 10th themselves, the lower neighbour the 1st and
// 10th). Across the ends a peak at -88 is the line of +92 beside a centre of 88, its r's sign
// turned.
TEST(ResampleIntervalCases, PercentilesOfPeaksTakenAboutTheEstimate) {
    struct Case {
        const char* name;
        std::vector<ResamplePeak> peaks;
        double centre, centreCorr;
        PeakIntervals expected;
    };
    const auto plain = [] {
        std::vector<ResamplePeak> peaks;
        for (int i = 0; i <= 10; ++i) {
            peaks.push_back({2.0 * i, 0.1 + 0.02 * i}); // 0, 2 ... 20 with r 0.10 ... 0.30
        }
        return peaks;
    }();
    // The lines 80, 82 ... 100 with r 0.50 ... 0.70; beyond 90 they are written as -88 ... -80
    // with r turned, as the scan finds them there.
    const auto acrossTheEnds = [] {
        std::vector<ResamplePeak> peaks;
        for (int i = 0; i <= 10; ++i) {
            const double line = 80.0 + 2 * i;
            const double r = 0.5 + 0.02 * i;
            peaks.push_back(line > 90 ? ResamplePeak{line - 180, -r} : ResamplePeak{line, r});
        }
        return peaks;
    }();
    const std::vector<Case> cases = {
        {"plain", plain, 10.0, 0.2, {1.0, 19.0, 0.11, 0.29}},
        // 81 and 99, the line of -81: an interval from 81 up through +-90 to -81.
        {"across the ends", acrossTheEnds, 88.0, 0.6, {81.0, -81.0, 0.51, 0.69}},
        // The same peaks about an estimate written at the other end, -90, the line of 90: the
        // interval is the same, and r has the sign it has at -90.
        {"centre written as -90", acrossTheEnds, -90.0, -0.6, {81.0, -81.0, -0.69, -0.51}},
        // +90 and -90 are one line: peaks at both ends are one angle, and their r one sign.
        {"both ends", {{90, 0.8}, {-90, -0.8}, {90, 0.8}, {-90, -0.8}, {90, 0.8}}, 90.0, 0.8,
         {90.0, 90.0, 0.8, 0.8}},
        // A peak exactly 90 degrees from the estimate, on either side, is the line at the
        // estimate - 90: the half circle about it runs from 90 below up to, not including, 90
        // above. About 0 the peak +90 (r 0.6) is taken as -90 with r turned, -0.6, and the peak
        // -90 stands: chi -90, -90, -10, 0 at positions 0.15 and 2.85 give -90 and
        // -10 + 0.85 x 10 = -1.5; |r| 0.2, 0.3, 0.6, 0.6 give 0.2 + 0.15 x 0.1 = 0.215 and 0.6.
        // (The turn of r shows in the other branch, below.)
        {"peaks exactly 90 from the estimate",
         {{-10, 0.2}, {0, 0.3}, {90, 0.6}, {-90, -0.6}},
         0.0,
         0.3,
         {-90.0, -1.5, 0.215, 0.6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PeakIntervals got = IntervalsOf(c.peaks, c.centre, c.centreCorr);
        EXPECT_NEAR(got.ChiLow, c.expected.ChiLow, 1e-12);
        EXPECT_NEAR(got.ChiHigh, c.expected.ChiHigh, 1e-12);
        EXPECT_NEAR(got.CorrLow, c.expected.CorrLow, 1e-12);
        EXPECT_NEAR(got.CorrHigh, c.expected.CorrHigh, 1e-12);
    }
    EXPECT_TRUE(std::isnan(IntervalsOf({}, 0.0, 0.5).ChiLow));
    // The two peaks 90 degrees from the estimate are one line, -90, with one r, -0.6: the other
    // branch's median r is -0.6, where an r left unturned at +90 would give a median of 0.
    const PeakIntervals across = IntervalsOf(cases[4].peaks, 0.0, 0.3);
    EXPECT_EQ(across.OtherBranchShare, 0.5);
    EXPECT_EQ(across.OtherBranchChi, -90.0);
    EXPECT_NEAR(across.OtherBranchCorr, -0.6, 1e-15);
}

// Resamples that peak on another branch of r(chi), worked by hand. Eighteen peaks sit near the
// estimate and two elsewhere: the share is 2 of 20, their median angle and r the middle of the
// two; the interval of r is the 5th and 95th percentile of |r| over all twenty (position 0.95
// and 18.05 of the sorted strengths), with the estimate's sign, so it never crosses zero.
TEST(ResampleIntervalCases, ResamplesOnAnotherBranchAreToldApart) {
    struct Case {
        const char* name;
        std::vector<ResamplePeak> others;
        double centre, centreCorr;
        double share, chi, corr;     // the other branch
        double corrLow, corrHigh;    // the interval of r
    };
    const auto withNearOnes = [](double centre, double r, std::vector<ResamplePeak> others) {
        std::vector<ResamplePeak> peaks;
        for (int i = 0; i < 18; ++i) {
            peaks.push_back({centre + (i % 3) - 1, r}); // 17 ... 19 degrees from each other
        }
        peaks.insert(peaks.end(), others.begin(), others.end());
        return peaks;
    };
    const std::vector<Case> cases = {
        // 40 and 50 degrees away, r of the other sign: strengths 0.4, 0.5, then eighteen 0.6.
        {"far and of the other sign", {{50, -0.4}, {60, -0.5}}, 10.0, 0.6, 0.1, 55.0, -0.45,
         0.4 + 0.95 * 0.1, 0.6},
        // The same with the estimate negative: the interval is mirrored, and the other branch
        // (positive now) is still told apart by its sign and distance.
        {"negative estimate", {{50, 0.4}, {60, 0.5}}, 10.0, -0.6, 0.1, 55.0, 0.45, -0.6,
         -(0.4 + 0.95 * 0.1)},
        // Near in angle but of the other sign: another branch all the same.
        {"other sign alone", {{12, -0.4}, {8, -0.5}}, 10.0, 0.6, 0.1, 10.0, -0.45,
         0.4 + 0.95 * 0.1, 0.6},
        // Across the ends: -60 is the line of 120, 32 degrees beyond an estimate at 88, its r
        // turned beside it; written back within the range, it is -60 with its own r.
        {"across the ends", {{-60, 0.5}, {-60, 0.5}}, 88.0, 0.7, 0.1, -60.0, 0.5,
         0.5 + 0.95 * 0.0, 0.7},
        // A single resample of nineteen away: told apart, its share 1/19.
        {"one far peak", {{60, 0.6}}, 10.0, 0.6, 1.0 / 19, 60.0, 0.6, 0.6, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ResamplePeak> peaks = withNearOnes(c.centre, c.centreCorr, c.others);
        const PeakIntervals got = IntervalsOf(peaks, c.centre, c.centreCorr);
        EXPECT_NEAR(got.OtherBranchShare, c.share, 1e-12);
        EXPECT_NEAR(got.OtherBranchChi, c.chi, 1e-12);
        EXPECT_NEAR(got.OtherBranchCorr, c.corr, 1e-12);
        EXPECT_NEAR(got.CorrLow, c.corrLow, 1e-12);
        EXPECT_NEAR(got.CorrHigh, c.corrHigh, 1e-12);
        EXPECT_GE(got.CorrLow * got.CorrHigh, 0.0) << "the interval of r crosses 0";
    }
    const PeakIntervals none = IntervalsOf(std::vector<ResamplePeak>(5, {10, 0.5}), 10.0, 0.5);
    EXPECT_EQ(none.OtherBranchShare, 0.0);
    EXPECT_TRUE(std::isnan(none.OtherBranchChi));
}

// The arc of a field's strongest angles, worked by hand. +89 and -89 lie 2 degrees apart across
// the ends, so their median is the line between them, +-90, not 0.
TEST(ChiArcCases, TheShortestArcHoldsTheAngles) {
    struct Case {
        std::vector<double> angles;
        double low, median, high;
        bool wraps;
    };
    const std::vector<Case> cases = {
        {{10, 30, 20}, 10, 20, 30, false},
        {{-89, 89}, 89, 90, -89, true},
        {{85, -85, 88}, 85, 88, -85, true},
        {{-80, 86, -88, 84}, 84, 89, -80, true}, // along the arc 84, 86, 92, 100
        {{-30, 30}, -30, 0, 30, false}, // 60 apart, 120 round the ends
        {{-50, 50}, 50, 90, -50, true}, // 100 apart, 80 round the ends
        {{-45, 45}, -45, 0, 45, false}, // a tie: the plain order stands
        {{-90, 90}, 90, 90, 90, false}, // one line, written at both ends
        {{-7}, -7, -7, -7, false},
    };
    for (const Case& c : cases) {
        std::vector<double> angles = c.angles;
        const ChiArc arc = ArcOf(angles);
        SCOPED_TRACE(testing::Message() << "angles " << testing::PrintToString(c.angles));
        EXPECT_DOUBLE_EQ(arc.Low, c.low);
        EXPECT_DOUBLE_EQ(std::fabs(arc.Median) == 90 ? 90 : arc.Median, c.median);
        EXPECT_DOUBLE_EQ(arc.High, c.high);
        EXPECT_EQ(arc.Wraps(), c.wraps);
    }
}

// A correlation that peaks at 89.9 and runs on round the ends as the line does:
// r(chi) = cos(chi - 89.9), so r(chi + 180) = -r(chi). The whole angles -90 and +90 tie in |r|
// (cos 0.1 each) and the first, -90, is the strongest whole angle; the finer angle lies across
// the ends from it, at 89.9 with r = 1.
TEST(FineAngleCases, TheGridRunsOnRoundTheEnds) {
    struct Case {
        double peak;
        double expectedChi;
    };
    for (const Case c : {Case{89.9, 89.9}, Case{-89.85, -89.85}, Case{17.35, 17.35}}) {
        SCOPED_TRACE(c.peak);
        const auto corr = [&](double chi) {
            return static_cast<double>(std::cos((chi - c.peak) * kPi / 180));
        };
        std::vector<double> chiCorr;
        for (int chi = kChiMin; chi <= kChiMax; ++chi) {
            chiCorr.push_back(corr(chi));
        }
        for (const unsigned threads : {1u, 2u}) {
            const FineAngle fine = FinePeakNear(chiCorr, corr, threads);
            EXPECT_NEAR(fine.Chi, c.expectedChi, 1e-9);
            EXPECT_NEAR(fine.Corr, 1.0, 1e-12);
        }
    }
}

// A well whose target is the logarithm of EEI at a chosen angle, with noise: logs that vary by a
// few per cent, so that EEI is all but its logarithm and r runs on smoothly round the ends.
Well WellAlong(double chi, unsigned seed, std::size_t n = 800) {
    std::mt19937_64 random(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    Well w;
    for (std::size_t j = 0; j < n; ++j) {
        w.depth.push_back(2000 + 0.5 * static_cast<double>(j));
        w.vp.push_back(3000 * (1 + 0.04 * normal(random)));
        w.vs.push_back(1500 * (1 + 0.04 * normal(random)));
        w.den.push_back(2.3 * (1 + 0.02 * normal(random)));
    }
    // The exponents at chi with K = (1500/3000)^2, about the logs' nominal values: the target
    // follows the line of chi, whatever the means come out as.
    const long double a = chi * kPi / 180, k = 0.25L;
    const long double p = std::cos(a) + std::sin(a), q = -8 * k * std::sin(a),
                      r = std::cos(a) - 4 * k * std::sin(a);
    for (std::size_t j = 0; j < n; ++j) {
        const long double line = p * std::log(w.vp[j] / 3000.0L) +
                                 q * std::log(w.vs[j] / 1500.0L) + r * std::log(w.den[j] / 2.3L);
        w.target.push_back(static_cast<double>(line) + 0.03 * normal(random));
    }
    return w;
}

WindowAnalysis ScanOf(const Well& w) {
    ScanInput in = ScanInputOf(w, false);
    in.Settings.BlockLength = 10;
    return ScanChiAngles(in);
}

// A well whose line is +88 beside one at -2. The strongest whole angle is the oracle's; the
// resamples of the well at +88 fall on both sides of the ends, and its interval runs across them
// and holds 88, with an r interval of the estimate's sign. The well at -2 keeps a plain interval.
TEST(SeamCases, AnIntervalAcrossTheEndsHoldsTheLine) {
    struct Case {
        double line;
        bool wraps;
    };
    for (const Case c : {Case{88, true}, Case{-2, false}}) {
        SCOPED_TRACE(c.line);
        const Well w = WellAlong(c.line, 7);
        const WindowAnalysis result = ScanOf(w);
        int oracleChi = 0;
        long double oracleCorr = 0;
        for (int chi = kChiMin; chi <= kChiMax; ++chi) {
            const long double r = OracleCorrelation(w.vp, w.vs, w.den, w.target, chi, -999.25);
            if (std::fabs(r) > std::fabs(oracleCorr)) {
                oracleChi = chi;
                oracleCorr = r;
            }
        }
        const PeakEstimate& peak = result.Peak;
        EXPECT_EQ(peak.Chi, oracleChi);
        EXPECT_NEAR(peak.Corr, static_cast<double>(oracleCorr), kCorrelationTolerance);
        ASSERT_EQ(peak.Resamples, 1000);
        EXPECT_EQ(peak.ChiIntervalWraps(), c.wraps)
            << "interval " << peak.ChiLow << " to " << peak.ChiHigh;
        EXPECT_TRUE(Holds(peak.ChiLow, peak.ChiHigh, c.line))
            << "interval " << peak.ChiLow << " to " << peak.ChiHigh;
        // Not the whole range: a few degrees either side of the line.
        const double width = peak.ChiHigh - peak.ChiLow + (c.wraps ? kChiTurn : 0);
        EXPECT_LT(width, 20);
        EXPECT_GT(peak.CorrLow * peak.Corr, 0) << "r interval " << peak.CorrLow << " to "
                                               << peak.CorrHigh;
        EXPECT_GT(peak.CorrHigh * peak.Corr, 0);
        EXPECT_LE(std::fabs(peak.CorrLow), 1.0);
    }
}

// EEI at -90 is (AvgVp AvgDen)^2 / EEI(+90): the exponents only change sign. The means are the
// test's own, in long double.
TEST(SeamCases, EEIAtTheTwoEndsMultiplyToTheSquaredScale) {
    const Well w = WellAlong(40, 3, 200);
    const WindowAnalysis result = ScanOf(w);
    const auto mean = [](const std::vector<double>& log) {
        long double sum = 0;
        for (const double v : log) {
            sum += v;
        }
        return sum / static_cast<long double>(log.size());
    };
    const long double scale = mean(w.vp) * mean(w.den);
    const TVector minus = result.EEIRows.Row(-90);
    const TVector& plus = result.EEIRows.Row(90);
    ASSERT_EQ(minus.size(), w.vp.size());
    for (std::size_t j = 0; j < minus.size(); ++j) {
        const long double product = static_cast<long double>(minus[j]) * plus[j];
        EXPECT_NEAR(static_cast<double>(product / (scale * scale)), 1.0,
                    3 * kEEIRelativeTolerance)
            << "sample " << j;
    }
}

// A further target gets every figure the target gets, and the same ones: analysed as a further
// target beside another, a curve's finer angle, Spearman's correlation, pair count and intervals
// equal its own as the target. On the sample well, and on a North Sea well where the shared
// wells are at hand.
TEST(FurtherTargetCases, EveryFigureOfTheTargetAsAFurtherTarget) {
    struct Case {
        std::string path;
        std::string vp, vs, den, main, further;
        std::optional<double> top, bottom;
    };
    std::vector<Case> cases = {{VELKARO_SAMPLE_WELL, "DT", "DTS", "RHOB", "SW", "PHIE", {}, {}}};
    const std::string f4 = std::string(VELKARO_SHARED_DATA_DIR) + "/15_9-F-4_INPUT.las";
    if (std::filesystem::exists(f4)) {
        cases.push_back({f4, "DT", "DTS", "RHOB", "NPHI", "GR", 10659.45, 11253.28});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const OpenedLogFile file = OpenWellLogFile(c.path);
        AnalysisSettings settings;
        settings.Vp = CurveChoice::Named(c.vp);
        settings.Vs = CurveChoice::Named(c.vs);
        settings.Den = CurveChoice::Named(c.den);
        settings.Top = c.top;
        settings.Bottom = c.bottom;
        settings.Target = CurveChoice::Named(c.main);
        settings.AlsoTargets = {CurveChoice::Named(c.further)};
        const WindowAnalysis beside = AnalyseLogFile(MakeAnalysisRequest(file, settings)).Result;
        settings.Target = CurveChoice::Named(c.further);
        settings.AlsoTargets.clear();
        const WindowAnalysis alone = AnalyseLogFile(MakeAnalysisRequest(file, settings)).Result;
        ASSERT_EQ(beside.AlsoTargetCorr.size(), 1u);
        ASSERT_EQ(beside.AlsoTargetCorr[0].Error, "");
        const PeakEstimate& further = beside.AlsoTargetCorr[0].Peak;
        const PeakEstimate& target = alone.Peak;
        EXPECT_EQ(further.Chi, target.Chi);
        EXPECT_NEAR(further.Corr, target.Corr, kCorrelationTolerance);
        EXPECT_NEAR(further.FineChi, target.FineChi, 1e-12);
        EXPECT_NEAR(further.FineCorr, target.FineCorr, kCorrelationTolerance);
        EXPECT_NEAR(further.Spearman, target.Spearman, 1e-12);
        EXPECT_EQ(further.Pairs, target.Pairs);
        EXPECT_EQ(further.Resamples, 1000);
        EXPECT_EQ(further.BlockLength, target.BlockLength);
        EXPECT_EQ(further.Blocks, target.Blocks);
        EXPECT_NEAR(further.ChiLow, target.ChiLow, 1e-9);
        EXPECT_NEAR(further.ChiHigh, target.ChiHigh, 1e-9);
        EXPECT_NEAR(further.CorrLow, target.CorrLow, 1e-12);
        EXPECT_NEAR(further.CorrHigh, target.CorrHigh, 1e-12);
        // And they are its own, not the other target's.
        EXPECT_NE(further.Spearman, beside.Peak.Spearman);
    }
}

} // namespace
} // namespace velkaro
