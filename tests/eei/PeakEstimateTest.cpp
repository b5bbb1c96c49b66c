#include "KernelPath.h"
#include "CorrelationOracle.h"
#include "SyntheticWell.h"
#include "TestFiles.h"
#include "eei/Analysis.h"
#include "eei/Bootstrap.h"
#include "eei/Ranks.h"
#include "eei/EEIKernel.h"
#include "welllog/LogFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace velkaro {
namespace {

// The sample well with its slownesses in m/s and SW as target: the finer angle and Spearman's
// correlation from a separate evaluation of the formulas (tools/eei-reference.py --fine
// --spearman), which tries all 41 angles 0.05 degrees apart about the whole one.
TEST(PeakEstimateCases, SampleWellFinerAngleAndSpearmanAgreeWithTheReference) {
    const OpenedLogFile file = OpenWellLogFile(VELKARO_SAMPLE_WELL);
    AnalysisSettings choices;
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
        const RankCorrelation r = SpearmanCorrelation(c.x, c.y, c.use);
        EXPECT_NEAR(r.Rho, c.rho, 1e-15);
        EXPECT_EQ(r.LargestTieY, c.largestTie);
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
    EXPECT_NEAR(SpearmanCorrelation(x, y, use).Rho,
                static_cast<double>(sxy / std::sqrt(sxx * syy)), 1e-13);

    EXPECT_TRUE(std::isnan(
        SpearmanCorrelation(std::vector<double>{1, NAN}, std::vector<double>{1, 2},
                            std::vector<double>{1, 1})
            .Rho))
        << "a value that is not finite has no rank";
}

// A series long enough to be put in order by two threads: each thread's share of every digit
// must land after the shares before it, and ties that straddle the threads' halves must count
// once. The same correlation, bit for bit, on one thread and on two, and the formulas' ranks.
TEST(SpearmanCases, TwoThreadsRankAsOne) {
    std::mt19937 random(8);
    std::uniform_int_distribution<int> level(0, 400);
    std::normal_distribution<double> noise;
    const std::size_t n = 150000;
    std::vector<double> x(n), y(n), use(n, 1.0);
    for (std::size_t i = 0; i < n; ++i) {
        y[i] = level(random) * 0.5;                       // about 375 samples to each value
        // A third tie at one value, whose run in order straddles the middle.
        x[i] = i % 3 == 0 ? 100.0 : y[i] + 50 * noise(random);
        use[i] = i % 11 == 5 ? 0.0 : 1.0;
    }
    const RankCorrelation one = SpearmanCorrelation(x, y, use, 1);
    const RankCorrelation two = SpearmanCorrelation(x, y, use, 2);
    EXPECT_EQ(one.Rho, two.Rho);
    EXPECT_EQ(one.LargestTieY, two.LargestTieY);
    std::vector<double> usedX, usedY;
    for (std::size_t i = 0; i < n; ++i) {
        if (use[i] != 0) {
            usedX.push_back(x[i]);
            usedY.push_back(y[i]);
        }
    }
    EXPECT_NEAR(two.Rho, static_cast<double>(OracleSpearman(usedX, usedY)), 1e-13);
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
    in.Settings.Resamples = 1000;
    return in;
}

double Width(const PeakEstimate& peak) {
    return peak.ChiHigh - peak.ChiLow;
}

TEST(BootstrapCases, SameSeedSameIntervalsOnAnyNumberOfThreads) {
    const Well well = MakeWell(6000, 5, 0.02);
    ScanInput in = Bootstrapped(well);
    in.Settings.Threads = 1;
    const PeakEstimate one = ScanChiAngles(in).Peak;
    in.Settings.Threads = 2;
    const PeakEstimate two = ScanChiAngles(in).Peak;
    EXPECT_EQ(one.ChiLow, two.ChiLow);
    EXPECT_EQ(one.ChiHigh, two.ChiHigh);
    EXPECT_EQ(one.CorrLow, two.CorrLow);
    EXPECT_EQ(one.CorrHigh, two.CorrHigh);
    in.Settings.Seed = 7;
    const PeakEstimate other = ScanChiAngles(in).Peak;
    EXPECT_TRUE(other.ChiLow != one.ChiLow || other.ChiHigh != one.ChiHigh)
        << "another seed draws other blocks";
    EXPECT_LE(one.ChiLow, one.FineChi);
    EXPECT_GE(one.ChiHigh, one.FineChi);
    in.Settings.Resamples = 0;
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
    in.Settings.BlockLength = 1;
    const PeakEstimate single = ScanChiAngles(in).Peak;
    EXPECT_EQ(single.BlockLength, 32) << "at most 256 blocks: 8,000 samples in blocks of 32";
    in.Settings.BlockLength = 0;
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

// The bootstrap's kernels on each instruction set built here (those the CPU cannot run skip).
class BootstrapOnEveryPath : public ::testing::TestWithParam<KernelPath> {};

// The block sums of depths drawn at random, a few (4 to 9) per block: the target's deviation dy
// follows an elastic part x; EEI at angle phi is 1000 (x cos phi + z sin phi), z independent of
// both, taken about a value 300 below its mean, with phi from -60 to 80 degrees over the angles
// (or 10 degrees at every angle): the correlation is strongest near phi = 0 and falls off both
// ways. The last block of several holds one depth with the target at its mean, and EEI does not
// vary at the second of three or more angles (its value is the one it is taken about).
BlockSumTable SampledTable(std::size_t blocks, std::size_t angles, bool sameAtEveryAngle,
                           unsigned seed) {
    std::mt19937_64 random(seed);
    std::normal_distribution<double> normal;
    std::uniform_int_distribution<int> depths(4, 9);
    BlockSumTable t;
    t.Blocks = blocks;
    t.Angles = angles;
    t.Pairs.assign(blocks, 0.0);
    t.Dy.assign(blocks, 0.0);
    t.DyDy.assign(blocks, 0.0);
    t.U.assign(angles * blocks, 0.0);
    t.UU.assign(angles * blocks, 0.0);
    t.UDy.assign(angles * blocks, 0.0);
    for (std::size_t b = 0; b < blocks; ++b) {
        const bool atTheMean = blocks > 1 && b + 1 == blocks;
        for (int j = atTheMean ? 1 : depths(random); j > 0; --j) {
            const double x = normal(random), z = normal(random);
            const double dy = atTheMean ? 0.0 : 0.05 * (x + 0.5 * normal(random));
            t.Pairs[b] += 1;
            t.Dy[b] += dy;
            t.DyDy[b] += dy * dy;
            for (std::size_t a = 0; a < angles; ++a) {
                const double degrees =
                    sameAtEveryAngle || angles == 1
                        ? 10.0
                        : -60.0 + 140.0 * static_cast<double>(a) / static_cast<double>(angles - 1);
                const double phi = degrees * std::numbers::pi / 180;
                const double u = (angles >= 3 && a == 1 && !sameAtEveryAngle)
                                     ? 0.0
                                     : 300.0 + 1000.0 * (x * std::cos(phi) + z * std::sin(phi));
                t.U[a * blocks + b] += u;
                t.UU[a * blocks + b] += u * u;
                t.UDy[a * blocks + b] += u * dy;
            }
        }
    }
    return t;
}

// A group of resamples as the bootstrap draws them: six draw `blocks` blocks at random; the
// seventh draws the last block every time (for several blocks, the depth at the target's mean:
// nothing to correlate with), the eighth nothing (a group with fewer members).
std::vector<double> GroupWeights(std::size_t blocks, unsigned seed) {
    std::mt19937_64 random(seed);
    std::vector<double> weight(blocks * kResampleGroup, 0.0);
    for (std::size_t g = 0; g < 6; ++g) {
        for (std::size_t i = 0; i < blocks; ++i) {
            weight[(random() % blocks) * kResampleGroup + g] += 1;
        }
    }
    weight[(blocks - 1) * kResampleGroup + 6] = static_cast<double>(blocks);
    return weight;
}

// Pearson's r of each resample and angle from the table's sums, in extended precision, NaN where
// EEI or the target does not vary in the resample.
std::vector<long double> ExtendedCorrelations(const BlockSumTable& t,
                                              const std::vector<double>& weight) {
    std::vector<long double> r(t.Angles * kResampleGroup);
    for (std::size_t g = 0; g < kResampleGroup; ++g) {
        long double n = 0, sy = 0, syy = 0;
        for (std::size_t b = 0; b < t.Blocks; ++b) {
            const long double w = weight[b * kResampleGroup + g];
            n += w * t.Pairs[b];
            sy += w * t.Dy[b];
            syy += w * t.DyDy[b];
        }
        const long double sTT = n > 0 ? syy - sy * sy / n : 0;
        for (std::size_t a = 0; a < t.Angles; ++a) {
            long double su = 0, suu = 0, suy = 0;
            for (std::size_t b = 0; b < t.Blocks; ++b) {
                const long double w = weight[b * kResampleGroup + g];
                su += w * t.U[a * t.Blocks + b];
                suu += w * t.UU[a * t.Blocks + b];
                suy += w * t.UDy[a * t.Blocks + b];
            }
            const long double sxx = n > 0 ? suu - su * su / n : 0;
            const long double sxy = n > 0 ? suy - su * sy / n : 0;
            r[a * kResampleGroup + g] =
                sxx > 0 && sTT > 0 ? sxy / std::sqrt(sxx * sTT) : std::nanl("");
        }
    }
    return r;
}

// Each resample's correlations on every path against the extended evaluation, within the
// scan's promise for a correlation (kCorrelationTolerance, 1e-12): a resample's sums are those
// of the scan reweighted by small whole numbers, and the sums about the means lose no more to
// cancellation than the scan's do (EEI is taken about a value within its spread); the paths
// differ in the last few bits (fused multiply-adds, 1/n taken once, a reciprocal square root
// refined by Newton steps). The strongest angle must be the extended evaluation's: every
// fixture has the strongest |r| of each resample clear of every other angle's by more than
// twice the tolerance (checked below), so that no rounding can turn the order, except for
// angles whose sums are the same, which tie in every evaluation and leave the first.
TEST_P(BootstrapOnEveryPath, ResampleCorrelationsAgreeWithExtendedPrecision) {
    const KernelPathChoice path(GetParam());
    if (!path.Available()) {
        GTEST_SKIP() << "this machine cannot run the " << PathName(GetParam()) << " kernels";
    }
    struct Case {
        std::size_t blocks, angles;
        bool sameAtEveryAngle;
    };
    // One block, and 181 angles: forty-five whole fours and one over; a few angles, fewer than
    // four or one four and one; the most blocks a window gets.
    const std::vector<Case> cases = {{1, 181, false},   {2, 5, false},  {5, 3, false},
                                     {21, 181, false},  {21, 4, false}, {64, 1, false},
                                     {256, 181, false}, {21, 181, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blocks << " blocks, " << c.angles << " angles"
                                        << (c.sameAtEveryAngle ? ", the same EEI at each" : ""));
        const auto seed = static_cast<unsigned>(c.blocks * 1000 + c.angles);
        const BlockSumTable table = SampledTable(c.blocks, c.angles, c.sameAtEveryAngle, seed);
        const std::vector<double> weight = GroupWeights(c.blocks, seed + 1);
        std::vector<double> r(c.angles * kResampleGroup);
        std::vector<std::size_t> strongest(kResampleGroup);
        CorrelateResampleGroup(table, weight.data(), r.data(), strongest.data());

        const std::vector<long double> expected = ExtendedCorrelations(table, weight);
        for (std::size_t g = 0; g < kResampleGroup; ++g) {
            std::size_t best = c.angles;
            for (std::size_t a = 0; a < c.angles; ++a) {
                const std::size_t i = a * kResampleGroup + g;
                if (std::isnan(expected[i])) {
                    EXPECT_TRUE(std::isnan(r[i])) << "resample " << g << ", angle " << a;
                    continue;
                }
                EXPECT_NEAR(r[i], static_cast<double>(expected[i]), kCorrelationTolerance)
                    << "resample " << g << ", angle " << a;
                if (best == c.angles ||
                    std::fabs(expected[i]) > std::fabs(expected[best * kResampleGroup + g])) {
                    best = a;
                }
            }
            EXPECT_EQ(strongest[g], best) << "resample " << g;
            for (std::size_t a = 0; best < c.angles && a < c.angles; ++a) {
                const long double other = std::fabs(expected[a * kResampleGroup + g]);
                const long double top = std::fabs(expected[best * kResampleGroup + g]);
                ASSERT_TRUE(std::isnan(other) || other == top ||
                            top - other > 2 * kCorrelationTolerance)
                    << "the fixture has a near tie: resample " << g << ", angles " << best
                    << " and " << a;
            }
        }
        EXPECT_EQ(strongest[7], c.angles) << "a resample of no blocks has no peak";
        if (c.blocks > 1) {
            EXPECT_EQ(strongest[6], c.angles) << "the target does not vary in a lone depth";
        }
        if (c.sameAtEveryAngle) {
            EXPECT_EQ(strongest[0], 0u) << "on a tie the first angle keeps the peak";
        }
    }
}

// A table whose peak no resample can mistake: at one angle EEI is the target itself (r = 1 in
// every resample), at the others the target plus a part that in every block is uncorrelated
// with it and sums to 0, c times as much at c angles above the peak and at c/2 below. A
// resample's r at those is then 1 / sqrt(1 + c^2 Q), Q its sum of that part's squares over the
// target's; Q >= 1/2 here, so that every other angle is at least 0.18 below the peak.
BlockSumTable OnePeakTable(std::size_t blocks, std::size_t peak, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    BlockSumTable t;
    t.Blocks = blocks;
    t.Angles = kChiCount;
    for (std::size_t b = 0; b < blocks; ++b) {
        const double pairs = 4 + std::floor(6 * unit(random));
        const double dy = unit(random) - 0.5;
        // A spread within the block beside its mean: dy^2 / pairs and as much again or more.
        const double dydy = dy * dy / pairs * (2 + unit(random)) + 0.01;
        t.Pairs.push_back(pairs);
        t.Dy.push_back(dy);
        t.DyDy.push_back(dydy);
    }
    t.U.assign(t.Angles * blocks, 0.0);
    t.UU.assign(t.Angles * blocks, 0.0);
    t.UDy.assign(t.Angles * blocks, 0.0);
    for (std::size_t b = 0; b < blocks; ++b) {
        const double part = (0.5 + unit(random)) * t.DyDy[b];
        for (std::size_t a = 0; a < t.Angles; ++a) {
            const double c =
                a < peak ? 2.0 * static_cast<double>(peak - a) : static_cast<double>(a - peak);
            t.U[a * blocks + b] = t.Dy[b];
            t.UU[a * blocks + b] = t.DyDy[b] + c * c * part;
            t.UDy[a * blocks + b] = t.DyDy[b];
        }
    }
    return t;
}

// Every path's intervals against the portable set's. Each resample peaks at the same whole angle
// on every path, and the parabola's vertex between its neighbours moves by at most about twice
// the error of r (a few ulp) over the curvature (above 0.6 here): 1e-12 of a degree bounds it
// with room, and a percentile of values that each moved by at most that moves by at most that.
// Where r falls off more slowly above the peak than below, every resample's vertex lies above
// it, within half a degree.
TEST_P(BootstrapOnEveryPath, IntervalsAgreeWithThePortableSet) {
    if (!KernelPathChoice(GetParam()).Available()) {
        GTEST_SKIP() << "this machine cannot run the " << PathName(GetParam()) << " kernels";
    }
    constexpr std::size_t kPeak = 107; // chi = 17
    const double peakChi = ChiAtIndex(kPeak);
    for (const std::size_t blocks : {std::size_t{21}, kMaxBootstrapBlocks}) {
        SCOPED_TRACE(testing::Message() << blocks << " blocks");
        const BlockSumTable table = OnePeakTable(blocks, kPeak, static_cast<unsigned>(blocks));
        const auto intervalsOn = [&](KernelPath path) {
            const KernelPathChoice choice(path);
            return BootstrapPeak(table, peakChi, 1.0, 1000, kDefaultBootstrapSeed, 2);
        };
        const PeakIntervals portable = intervalsOn(KernelPath::Portable);
        const PeakIntervals here = intervalsOn(GetParam());
        EXPECT_NEAR(here.ChiLow, portable.ChiLow, 1e-12);
        EXPECT_NEAR(here.ChiHigh, portable.ChiHigh, 1e-12);
        EXPECT_NEAR(here.CorrLow, portable.CorrLow, 1e-15);
        EXPECT_NEAR(here.CorrHigh, portable.CorrHigh, 1e-15);
        EXPECT_GT(here.ChiLow, peakChi);
        EXPECT_LT(here.ChiLow, here.ChiHigh) << "resamples differ in how fast r falls off";
        EXPECT_LT(here.ChiHigh, peakChi + 0.5);
        EXPECT_NEAR(here.CorrLow, 1.0, 1e-15);
        EXPECT_LE(here.CorrHigh, 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, BootstrapOnEveryPath, ::testing::ValuesIn(BuiltKernelPaths()),
                         [](const auto& testInfo) {
                             return std::string(PathName(testInfo.param));
                         });

} // namespace
} // namespace velkaro
