#include "SyntheticWell.h"
#include "TestFiles.h"
#include "eei/Analysis.h"
#include "eei/Bootstrap.h"
#include "welllog/LogFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace velkaro {
namespace {

// The sample well with its slownesses in m/s and SW as target: the finer angle and Spearman's
// correlation from a separate evaluation of the formulas (tools/eei-reference.py --fine
// --spearman), which tries all 41 angles 0.05 degrees apart about the whole one.
TEST(PeakEstimateCases, SampleWellFinerAngleAndSpearmanAgreeWithTheReference) {
    const OpenedLogFile file = OpenWellLogFile(VELKARO_SAMPLE_WELL);
    AnalysisChoices choices;
    choices.Vp = CurveChoice::Named("DT");
    choices.Vs = CurveChoice::Named("DTS");
    choices.Den = CurveChoice::Named("RHOB");
    choices.Target = CurveChoice::Named("SW");
    const WindowAnalysis result = AnalyseLogFile(MakeAnalysisRequest(file, choices)).Result;
    const PeakEstimate& peak = result.Peak;
    EXPECT_EQ(peak.Chi, 18);
    EXPECT_NEAR(peak.Corr, 0.6826754103133237, 1e-12);
    EXPECT_NEAR(peak.FineChi, 18.15, 1e-12);
    EXPECT_NEAR(peak.FineCorr, 0.682736240564777, 1e-12);
    EXPECT_NEAR(peak.Spearman, 0.35648567883785465, 1e-12);
    // The default of an analysis: 1,000 resamples, and an interval that holds the finer angle.
    EXPECT_EQ(peak.Resamples, 1000);
    EXPECT_LE(peak.ChiLow, peak.FineChi);
    EXPECT_GE(peak.ChiHigh, peak.FineChi);
    EXPECT_LE(peak.CorrLow, peak.Corr);
    EXPECT_GE(peak.CorrHigh, peak.Corr);
}

// Worked by hand: x = 1, 2, 2, 3 ranks 1, 2.5, 2.5, 4; y = 10, 30, 20, 40 ranks 1, 3, 2, 4;
// about the mean rank 2.5, sxy = 4.5, sxx = 4.5, syy = 5: rho = 4.5 / sqrt(22.5).
TEST(SpearmanCases, TiesTakeTheMeanOfTheirRanks) {
    struct Case {
        std::vector<double> x, y, use;
        double rho;
        std::size_t largestTie;
    };
    const std::vector<Case> cases = {
        {{1, 2, 2, 3}, {10, 30, 20, 40}, {1, 1, 1, 1}, 4.5 / std::sqrt(22.5), 1},
        // The sample left out does not count, neither in the ranks nor in the ties.
        {{1, 2, 2, 99, 3}, {10, 30, 20, 10, 40}, {1, 1, 1, 0, 1}, 4.5 / std::sqrt(22.5), 1},
        // y ties three ways: ranks 3, 3, 3, 1 against 1, 2, 3, 4; about 2.5 the deviations are
        // 0.5, 0.5, 0.5, -1.5 and -1.5, -0.5, 0.5, 1.5: sxy = -3, syy = 3, sxx = 5.
        {{1, 2, 3, 4}, {5, 5, 5, 1}, {1, 1, 1, 1}, -3 / std::sqrt(15.0), 3},
        // Negative values before positive ones, -0 tied with 0, and the extremes of doubles:
        // x ranks 1, 2.5, 2.5, 4 against 1, 2, 3, 4: sxy = 4.5, sxx = 4.5, syy = 5.
        {{-3.5, -0.0, 0.0, 2e300}, {-1e-300, 2, 3, 4}, {1, 1, 1, 1}, 4.5 / std::sqrt(22.5), 1},
        // Values a float cannot tell apart are still told apart: x ranks 1.5, 3, 4, 1.5;
        // deviations -1, 0.5, 1.5, -1 against -1.5, -0.5, 0.5, 1.5: sxy = 0.5, sxx = 4.5.
        {{1.0, 1.0 + 1e-12, 1.0 + 2e-12, 1.0},
         {1, 2, 3, 4},
         {1, 1, 1, 1},
         0.5 / std::sqrt(22.5),
         1},
    };
    for (const Case& c : cases) {
        for (const unsigned threads : {1u, 2u}) {
            const RankCorrelation r =
                SpearmanCorrelation(TVector(c.x.begin(), c.x.end()), c.y, c.use, threads);
            EXPECT_NEAR(r.Rho, c.rho, 1e-15);
            EXPECT_EQ(r.LargestTieY, c.largestTie);
        }
    }
    // Against ranks counted the slow way, (values below) + (values equal + 1) / 2, over many
    // samples with many ties.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> level(-40, 40);
    std::vector<double> x(3000), y(3000), use(3000, 1.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = level(random) * 0.25;
        y[i] = level(random) % 7 + 0.5 * x[i];
    }
    const auto countedRanks = [](const std::vector<double>& v) {
        std::vector<long double> ranks;
        for (const double a : v) {
            long double below = 0, equal = 0;
            for (const double b : v) {
                below += b < a ? 1 : 0;
                equal += b == a ? 1 : 0;
            }
            ranks.push_back(below + (equal + 1) / 2);
        }
        return ranks;
    };
    const std::vector<long double> rx = countedRanks(x), ry = countedRanks(y);
    long double mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        mx += rx[i] / x.size();
        my += ry[i] / y.size();
    }
    long double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxy += (rx[i] - mx) * (ry[i] - my);
        sxx += (rx[i] - mx) * (rx[i] - mx);
        syy += (ry[i] - my) * (ry[i] - my);
    }
    EXPECT_NEAR(SpearmanCorrelation(TVector(x.begin(), x.end()), y, use).Rho,
                static_cast<double>(sxy / std::sqrt(sxx * syy)), 1e-13);

    EXPECT_TRUE(std::isnan(
        SpearmanCorrelation(TVector{1, NAN}, std::vector<double>{1, 2}, std::vector<double>{1, 1})
            .Rho))
        << "a value that is not finite has no rank";
}

// Politis & White's length against the theory of an AR(1) series x[t] = 0.9 x[t-1] + e[t]:
// G = 2 g0 phi / (1 - phi)^2, g = g0 (1 + phi) / (1 - phi), D = 4/3 g^2, and
// b = (2 G^2 / D)^(1/3) n^(1/3) = 5.12 n^(1/3), 207 for n = 65,536. Independent noise calls for
// blocks of a sample or two.
TEST(BlockLengthCases, FollowTheDependenceOfTheSeries) {
    std::mt19937_64 random(11);
    std::normal_distribution<double> noise;
    std::vector<double> white(65536), ar(65536);
    double x = 0;
    for (std::size_t t = 0; t < ar.size(); ++t) {
        white[t] = noise(random);
        x = 0.9 * x + noise(random);
        ar[t] = x;
    }
    EXPECT_LE(PolitisWhiteBlockLength(white), 3u);
    const std::size_t arLength = PolitisWhiteBlockLength(ar);
    EXPECT_GT(arLength, 120u);
    EXPECT_LT(arLength, 350u);
}

ScanInput Bootstrapped(const Well& well) {
    ScanInput in = ScanInputOf(well, false);
    in.Resamples = 1000;
    return in;
}

double Width(const PeakEstimate& peak) {
    return peak.ChiHigh - peak.ChiLow;
}

TEST(BootstrapCases, SameSeedSameIntervalsOnAnyNumberOfThreads) {
    const Well well = MakeWell(6000, 5, 0.02);
    ScanInput in = Bootstrapped(well);
    in.Threads = 1;
    const PeakEstimate one = ScanChiAngles(in).Peak;
    in.Threads = 2;
    const PeakEstimate two = ScanChiAngles(in).Peak;
    EXPECT_EQ(one.ChiLow, two.ChiLow);
    EXPECT_EQ(one.ChiHigh, two.ChiHigh);
    EXPECT_EQ(one.CorrLow, two.CorrLow);
    EXPECT_EQ(one.CorrHigh, two.CorrHigh);
    in.Seed = 7;
    const PeakEstimate other = ScanChiAngles(in).Peak;
    EXPECT_TRUE(other.ChiLow != one.ChiLow || other.ChiHigh != one.ChiHigh)
        << "another seed draws other blocks";
    EXPECT_LE(one.ChiLow, one.FineChi);
    EXPECT_GE(one.ChiHigh, one.FineChi);
    in.Resamples = 0;
    const PeakEstimate none = ScanChiAngles(in).Peak;
    EXPECT_EQ(none.Resamples, 0);
    EXPECT_TRUE(std::isnan(none.ChiLow));
    EXPECT_EQ(none.FineChi, one.FineChi) << "the finer angle needs no resamples";
}

// The synthetic well's shale fraction is a random walk: neighbouring samples share their rock,
// which the blocks must keep together. Blocks of one sample pretend to know more than the well
// tells, and give a narrower interval.
TEST(BootstrapCases, BlocksFollowTheDependenceAndWidenTheInterval) {
    const Well well = MakeWell(8000, 21, 0.0);
    ScanInput in = Bootstrapped(well);
    const PeakEstimate blocks = ScanChiAngles(in).Peak;
    EXPECT_GT(blocks.BlockLength, 5);
    EXPECT_LE(blocks.Blocks, 256);
    in.BlockLength = 1;
    const PeakEstimate single = ScanChiAngles(in).Peak;
    EXPECT_EQ(single.BlockLength, 32) << "at most 256 blocks: 8,000 samples in blocks of 32";
    in.BlockLength = 0;
    EXPECT_GT(Width(blocks), Width(single));
}

// More of the same rock pins the angle down: the interval narrows as the well gets longer.
TEST(BootstrapCases, IntervalNarrowsAsTheWellGetsLonger) {
    const PeakEstimate shortWell = ScanChiAngles(Bootstrapped(MakeWell(1500, 9, 0.0))).Peak;
    const PeakEstimate longWell = ScanChiAngles(Bootstrapped(MakeWell(48000, 9, 0.0))).Peak;
    EXPECT_LT(Width(longWell), Width(shortWell) / 2);
    EXPECT_LT(longWell.CorrHigh - longWell.CorrLow, (shortWell.CorrHigh - shortWell.CorrLow) / 2);
    EXPECT_LE(longWell.ChiLow, longWell.FineChi);
    EXPECT_GE(longWell.ChiHigh, longWell.FineChi);
}

} // namespace
} // namespace velkaro
