/*
 * Checks ScanChiAngles on synthetic wells by comparing it with a second, slower evaluation of the
 * same formulas in long double. Evaluate builds that reference for a set of logs and a target:
 * window means and K first, then for each whole angle from -90 to 90 the exponents, the EEI row,
 * its range and its correlation. The parameterised test compares the figures of one scan with it
 * over several sizes, units, thread counts and instruction sets. The tests after it use relations
 * that hold without the reference, such as EEI at chi = 0 being Vp times density, or compare two
 * scans that must agree. The rest cover refusal messages, samples set aside, further targets and
 * constants given for a field. Arrays by angle are indexed by chi + 90.
 */
#include "eei/ChiScan.h"
#include "welllog/Errors.h"
#include "welllog/NumberText.h"
#include "welllog/VelocityUnits.h"

#include "KernelPath.h"
#include "SyntheticWell.h"
#include "support/Refusal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace velkaro {
namespace {

// The marker has an exact binary form (999 + 1/4), so plain == and != find it without a tolerance.
constexpr double kNull = -999.25;
using Extended = long double;

// ---------------------------------------------------------------------------------------------
// The oracle: EEI and its correlations evaluated straight from the formulas, in extended
// precision, one power at a time, without any of the scan's shortcuts.

Extended PowerOf(Extended base, Extended exponent) {
    // Tested before the base, so a power of 0 is 1 for whatever base comes in. This is the Vs
    // factor at chi = 0, where q is 0 and Vs must drop out of EEI.
    if (exponent == 0) {
        return 1;
    }
    if (base == 0 && exponent > 0) {
        return 0;
    }
    // Whole exponents go by repeated squaring, which spares them the rounding of exp and log and
    // also takes negative bases: (-2)^3 is -8. The bound keeps the cast to an integer in range.
    if (exponent == std::floor(exponent) && std::fabs(exponent) <= 2147483647.0L) {
        unsigned long long n = static_cast<unsigned long long>(std::fabs(exponent));
        Extended result = 1;
        Extended square = base;
        // Each set bit of n multiplies in the matching square. For exponent 5, binary 101, the
        // result takes base, skips base^2 and takes base^4. The square formed after the highest
        // bit is not used, so an overflow there does not reach the result.
        while (n != 0) {
            if (n & 1u) {
                result *= square;
            }
            square *= square;
            n >>= 1u;
        }
        // A negative exponent inverts the finished product, so base^-2 is 1 / (base x base).
        return exponent < 0 ? 1 / result : result;
    }
    if (base > 0) {
        return std::exp(exponent * std::log(base));
    }
    // Reached by a negative base with a fractional exponent, by 0 with a negative fractional one
    // and by a NaN base. Throwing stops the test there instead of letting a NaN run on into the
    // sums.
    throw std::domain_error("Invalid argument");
}

// The reference figures for one well and one target. The means and K stay in long double, and the
// outer index of eei matches that of corr, min and max, so chi = -90 is at 0 and chi = 90 at 180.
struct Oracle {
    Extended avgVp = 0, avgVs = 0, avgDen = 0, k = 0;
    // NaN rather than the null marker stands for a missing value here, so the comparing tests ask
    // isnan of this side and equality with kNull of the scan's.
    std::vector<std::vector<Extended>> eei; // [chi + 90][sample], NaN where null
    // Taken over the depths where the target is valid too, which can be fewer than the depths that
    // have a value in eei.
    std::vector<Extended> corr, min, max;
};

// Each log is averaged over its own valid samples, whatever the other logs hold at those depths. A
// log with none gives 0/0, a NaN.
Extended MeanOf(const std::vector<double>& log) {
    Extended sum = 0;
    int count = 0;
    for (double v : log) {
        if (v != kNull) {
            sum += v;
            ++count;
        }
    }
    return sum / count;
}

// K: the mean of (Vs/Vp)^2 over the depths where both velocities are valid.
Extended MeanSquaredRatio(const std::vector<double>& vp, const std::vector<double>& vs) {
    // Squares are averaged, not the ratio of the two means squared: ratios of 0.4 and 0.6 give
    // (0.16 + 0.36) / 2 = 0.26, where the squared mean ratio would be 0.25. Density and target
    // play no part, so a depth where either is null still counts.
    Extended sumRatio = 0;
    int ratios = 0;
    for (std::size_t j = 0; j < vp.size(); ++j) {
        if (vp[j] != kNull && vs[j] != kNull) {
            const Extended ratio = static_cast<Extended>(vs[j]) / vp[j];
            sumRatio += ratio * ratio;
            ++ratios;
        }
    }
    return sumRatio / ratios;
}

// Constants given for a field instead of the window's own.
struct GivenConstants {
    // The two members are independent: whichever is left empty falls back to the window's own
    // figure in Evaluate.
    std::optional<std::array<double, 3>> norms; // Vp, Vs, density
    std::optional<double> k;
};

Oracle Evaluate(const std::vector<double>& vp, const std::vector<double>& vs,
                const std::vector<double>& den, const std::vector<double>& target,
                const GivenConstants& given = {}) {
    Oracle o;
    o.avgVp = given.norms ? (*given.norms)[0] : MeanOf(vp);
    o.avgVs = given.norms ? (*given.norms)[1] : MeanOf(vs);
    o.avgDen = given.norms ? (*given.norms)[2] : MeanOf(den);
    o.k = given.k ? *given.k : MeanSquaredRatio(vp, vs);
    // K, the angle and the three exponents are rounded to double before use, so the extended
    // precision serves the powers, products and sums. Multiplying K by 8 or 4 only shifts its
    // binary exponent and adds no rounding of its own.
    const double k = static_cast<double>(o.k);
    const Extended pi = 3.141592653589793238462643383279502884L;
    for (int chi = -90; chi <= 90; ++chi) {
        const double a = static_cast<double>(chi * pi / 180);
        // With K = 0.25 the exponents at chi = 0 are p = 1, q = 0, r = 1, and at chi = 90 about p
        // = 1, q = -2, r = -1.
        const double p = static_cast<double>(std::cos(static_cast<Extended>(a)) +
                                             std::sin(static_cast<Extended>(a)));
        const double q = static_cast<double>((k * -8.0) * std::sin(static_cast<Extended>(a)));
        const double r = static_cast<double>(std::cos(static_cast<Extended>(a)) -
                                             (k * 4.0) * std::sin(static_cast<Extended>(a)));
        // The row starts as NaN throughout, and the loop below fills in only the depths where all
        // three logs are valid.
        std::vector<Extended> row(vp.size(), NAN);
        Extended sx = 0, sy = 0, lo = INFINITY, hi = -INFINITY;
        int used = 0;
        for (std::size_t j = 0; j < vp.size(); ++j) {
            if (vp[j] == kNull || vs[j] == kNull || den[j] == kNull) {
                continue;
            }
            const Extended scale =
                static_cast<Extended>(static_cast<double>(o.avgDen)) * static_cast<double>(o.avgVp);
            // Each log is divided by its mean first, so the bases lie near 1 and the powers stay
            // moderate. The scale, mean density times mean Vp, gives the result the units of an
            // impedance at every angle.
            row[j] = ((PowerOf(vp[j] / o.avgVp, p) * scale) * PowerOf(vs[j] / o.avgVs, q)) *
                     PowerOf(den[j] / o.avgDen, r);
            // EEI is stored for this depth even when the target is null, but the sums, the range
            // and the count take only depths with a target. A target with gaps thus changes corr,
            // min and max and leaves eei as it was.
            if (target[j] != kNull) {
                sx += row[j];
                sy += target[j];
                lo = std::min(lo, row[j]);
                hi = std::max(hi, row[j]);
                ++used;
            }
        }
        // A second pass works on deviations from the means. Summing raw squares and subtracting
        // afterwards would lose digits when the values are large beside their spread, as
        // impedances above 1E7 can be.
        const Extended mx = sx / used, my = sy / used;
        Extended sxx = 0, syy = 0, sxy = 0;
        for (std::size_t j = 0; j < vp.size(); ++j) {
            if (!std::isnan(row[j]) && target[j] != kNull) {
                const Extended dx = row[j] - mx, dy = target[j] - my;
                sxx += dx * dx;
                syy += dy * dy;
                sxy += dx * dy;
            }
        }
        o.eei.push_back(std::move(row));
        // Pearson's coefficient. The counts cancel between numerator and denominator, so plain
        // sums of products serve in place of covariances.
        o.corr.push_back(sxy / std::sqrt(syy * sxx));
        o.min.push_back(lo);
        o.max.push_back(hi);
    }
    return o;
}

// Needs a non-zero expected value. The means, K and EEI of positive logs meet that; correlations
// can pass through 0 and are compared by absolute difference instead.
Extended RelativeError(Extended actual, Extended expected) {
    return std::fabs(actual - expected) / std::fabs(expected);
}

// One row of the comparison: how the well is made, then how the scan is run. The last two members
// have defaults, so a row that leaves them out tests the scan's own choices.
struct OracleCase {
    const char* name;
    std::size_t samples;
    unsigned seed;
    double nullFraction;
    double vpScale;
    double denScale;
    double targetOffset;
    unsigned threads = 0;                          // 0: as the scan decides for the window's length
    std::optional<KernelPath> path = std::nullopt; // none: the widest this CPU runs
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const OracleCase& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state of its own; it only carries the parameter type to the suite below.
class ScanAgainstOracle : public ::testing::TestWithParam<OracleCase> {};

TEST_P(ScanAgainstOracle, EveryValueAgreesWithTheExtendedPrecisionFormulas) {
    const OracleCase& c = GetParam();
    // The path is chosen before the scan runs, and the object stays in scope until the test ends.
    // The suite can list every instruction set, since a machine without one skips that case
    // instead of failing it.
    const KernelPathChoice path(c.path.value_or(WidestKernelPath()));
    if (!path.Available()) {
        GTEST_SKIP() << "this machine cannot run the " << PathName(*c.path) << " kernels";
    }
    const Well well =
        MakeWell(c.samples, c.seed, c.nullFraction, c.vpScale, c.denScale, c.targetOffset);
    ScanInput input = ScanInputOf(well);
    input.Settings.Threads = c.threads;
    const WindowAnalysis scan = ScanChiAngles(input);
    const Oracle oracle = Evaluate(well.vp, well.vs, well.den, well.target);

    EXPECT_LE(RelativeError(scan.AvgVp, oracle.avgVp), kEEIRelativeTolerance);
    EXPECT_LE(RelativeError(scan.AvgVs, oracle.avgVs), kEEIRelativeTolerance);
    EXPECT_LE(RelativeError(scan.AvgDen, oracle.avgDen), kEEIRelativeTolerance);
    EXPECT_LE(RelativeError(scan.K, oracle.k), kEEIRelativeTolerance);

    // The worst error over all angles and samples is kept and judged once after the loops, so a
    // loss of precision gives one failure with its size rather than one for each sample.
    Extended worstEEI = 0, worstCorr = 0, worstRange = 0;
    for (int chi = -90; chi <= 90; ++chi) {
        const auto c90 = static_cast<std::size_t>(chi + 90);
        const TVector& row = scan.EEIRows.Row(chi);
        ASSERT_EQ(row.size(), c.samples);
        for (std::size_t j = 0; j < row.size(); ++j) {
            const Extended expected = oracle.eei[c90][j];
            if (std::isnan(expected)) {
                // A missing depth must hold the marker exactly; a NaN or a computed number there
                // fails at once.
                ASSERT_EQ(row[j], kNull) << "chi " << chi << " sample " << j;
            } else {
                worstEEI = std::max(worstEEI, RelativeError(row[j], expected));
            }
        }
        // An absolute difference, because a correlation near 0 would turn a harmless rounding
        // error into a huge relative one.
        worstCorr = std::max(worstCorr, std::fabs(scan.ChiCorr[c90] - oracle.corr[c90]));
        worstRange = std::max(worstRange, RelativeError(scan.EEIMinByChi[c90], oracle.min[c90]));
        worstRange = std::max(worstRange, RelativeError(scan.EEIMaxByChi[c90], oracle.max[c90]));
    }
    EXPECT_LE(worstEEI, kEEIRelativeTolerance);
    EXPECT_LE(worstCorr, kCorrelationTolerance);
    EXPECT_LE(worstRange, kEEIRelativeTolerance);
    // The measured errors go into the test report as properties, so a drift towards the tolerance
    // can be seen while the test still passes.
    RecordProperty("worst_eei_relative_error", ExponentText(static_cast<double>(worstEEI), 4, 1));
    RecordProperty("worst_corr_error", ExponentText(static_cast<double>(worstCorr), 4, 1));
}

// The four odd-length cases share size, seed and nulls, so they scan the same well and differ only
// in the kernels. 11103 samples leave 3 over after blocks of four and 7 after blocks of eight. The
// last argument names each test after its case, so names must be unique and plain letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    SyntheticWells, ScanAgainstOracle,
    ::testing::Values(
        OracleCase{"Clean", 2000, 1, 0.0, 1.0, 1.0, 0.0},
        OracleCase{"NullsInEveryLog", 2500, 2, 0.03, 1.0, 1.0, 0.0},
        // m/s and kg/m3: EEI values above 1E7, and a target that is negative throughout.
        OracleCase{"LargeImpedanceNegativeTarget", 1500, 3, 0.01, 1.0, 1000.0, -5.0},
        // Velocities in km/s and density in g/cm3: EEI values of a few units.
        OracleCase{"SmallUnits", 1200, 4, 0.02, 0.001, 1.0, 0.0},
        // The angles split over threads: two as on this machine's cores, three so that the
        // workers take unequal shares, and a window long enough for the scan to split it itself.
        OracleCase{"TwoThreads", 1500, 12, 0.02, 1.0, 1.0, 0.0, 2},
        OracleCase{"ThreeThreads", 1000, 13, 0.02, 1.0, 1000.0, -5.0, 3},
        OracleCase{"LongWindowSplitByTheScan", 11100, 14, 0.01, 1.0, 1.0, 0.0},
        // Each instruction set's kernels, over two stretches of the scan and a last block whose
        // length is not a multiple of four or eight.
        OracleCase{"OddLengthPortable", 11103, 15, 0.01, 1.0, 1.0, 0.0, 0, KernelPath::Portable},
        OracleCase{"OddLengthBaseline", 11103, 15, 0.01, 1.0, 1.0, 0.0, 0, KernelPath::Baseline},
        OracleCase{"OddLengthAvx2", 11103, 15, 0.01, 1.0, 1.0, 0.0, 0, KernelPath::Avx2},
        OracleCase{"OddLengthAvx512", 11103, 15, 0.01, 1.0, 1.0, 0.0, 0, KernelPath::Avx512}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// At chi = 0 the exponents are 1, 0 and 1, so both means cancel and EEI is Vp times density. A
// null Vs still makes the value null, although Vs has no weight at this angle.
TEST(ChiScanPhysics, EEIAtChiZeroIsAcousticImpedance) {
    const Well well = MakeWell(3000, 5, 0.02);
    const WindowAnalysis scan = ScanChiAngles(ScanInputOf(well));
    const TVector& row = scan.EEIRows.Row(0);
    for (std::size_t j = 0; j < row.size(); ++j) {
        if (well.vp[j] == kNull || well.vs[j] == kNull || well.den[j] == kNull) {
            EXPECT_EQ(row[j], kNull);
        } else {
            EXPECT_NEAR(row[j] / (well.vp[j] * well.den[j]), 1.0, 1e-14) << j;
        }
    }
}

// A correlation does not depend on the target's scale: a target at the ends of what a double
// holds correlates as the long-double formulas say, never as an infinity or as noise. A LAS
// file may hold 1.7976931348623157E308 or 4.9E-324 as well as an array may.
TEST(ChiScanPhysics, RegressionTargetsAtTheEndsOfTheDoubleRangeCorrelateAsAnyOther) {
    // The null fraction is 0 because the cases change every sample: a marker multiplied by 1E300
    // would no longer equal kNull and would count as a value.
    const Well base = MakeWell(200, 8, 0.0);
    struct Case {
        const char* name;
        double (*sample)(double target, std::size_t j);
    };
    // Plain sums of squares in double would fail here: a sample near 1E300 squares to about 1E600,
    // and the largest double less the lowest is already infinite. The denormal case keeps
    // multiples of 2^-14 of the original values, since the smallest double is 2^-1074. Scan and
    // oracle both read the samples after that rounding. The oracle itself relies on a long double
    // with a wider exponent range than double.
    const std::vector<Case> cases = {
        {"one sample the largest double",
         [](double t, std::size_t j) { return j == 17 ? std::numeric_limits<double>::max() : t; }},
        {"both ends of the range",
         [](double t, std::size_t j) {
             return j == 17 ? std::numeric_limits<double>::max()
                            : j == 18 ? std::numeric_limits<double>::lowest() : t;
         }},
        {"every sample times 1E300", [](double t, std::size_t) { return t * 1e300; }},
        {"denormal samples", [](double t, std::size_t) { return std::ldexp(t, -1060); }},
    };
    for (const Case& c : cases) {
        Well well = base;
        for (std::size_t j = 0; j < well.target.size(); ++j) {
            well.target[j] = c.sample(well.target[j], j);
        }
        const WindowAnalysis scan = ScanChiAngles(ScanInputOf(well));
        const Oracle oracle = Evaluate(well.vp, well.vs, well.den, well.target);
        Extended worst = 0;
        for (std::size_t i = 0; i < scan.ChiCorr.size(); ++i) {
            worst = std::max(worst, std::fabs(scan.ChiCorr[i] - oracle.corr[i]));
        }
        EXPECT_LE(worst, 1e-12) << c.name;
    }
}

TEST(ChiScanPhysics, EEIIsElasticImpedanceRaisedToCosChi) {
    // For 0 < chi < 45 degrees, chi stands for an incidence angle theta with sin^2 theta = tan chi,
    // and EEI(chi) = a0 r0 (EI(theta) / (a0 r0))^cos chi, with the normalised elastic impedance
    // EI(theta) = a0 r0 (Vp/a0)^(1 + sin^2 theta) (Vs/b0)^(-8 K sin^2 theta)
    // (Den/r0)^(1 - 4 K sin^2 theta), a0, b0, r0 the window means of Vp, Vs and density and K the
    // mean of (Vs/Vp)^2 (Whitcombe et al., 2002). EI is evaluated here from the raw logs.
    const Well well = MakeWell(1500, 11, 0.03);
    // The link is p = cos chi (1 + tan chi), with q and r factored the same way. At chi = 10 that
    // is 0.98481 x 1.17633 = 1.15846, which is also cos 10 + sin 10. Above 45 degrees tan chi
    // exceeds 1 and no real theta has that sine.
    const WindowAnalysis scan = ScanChiAngles(ScanInputOf(well));
    const Extended a0 = MeanOf(well.vp);
    const Extended b0 = MeanOf(well.vs);
    const Extended r0 = MeanOf(well.den);
    const Extended k = MeanSquaredRatio(well.vp, well.vs);
    const auto isNull = [&well](std::size_t j) {
        return well.vp[j] == kNull || well.vs[j] == kNull || well.den[j] == kNull;
    };
    std::size_t nullDepths = 0;
    for (std::size_t j = 0; j < well.vp.size(); ++j) {
        nullDepths += isNull(j) ? 1 : 0;
    }
    // Without this check a well that happened to have no gaps would pass while the null branch
    // below was never run.
    ASSERT_GT(nullDepths, 0u) << "the well should have depths with a null Vp, Vs or density";

    const Extended pi = 3.141592653589793238462643383279502884L;
    for (const int chi : {10, 25, 40}) {
        const Extended angle = chi * pi / 180;
        const Extended sin2Theta = std::tan(angle);
        const TVector& row = scan.EEIRows.Row(chi);
        ASSERT_EQ(row.size(), well.vp.size());
        Extended worst = 0;
        for (std::size_t j = 0; j < row.size(); ++j) {
            if (isNull(j)) {
                EXPECT_EQ(row[j], kNull) << "chi " << chi << " sample " << j;
                continue;
            }
            // Uses std::pow and the plain means, not PowerOf or Evaluate, so an error in the
            // oracle's exponents would not be repeated here.
            const Extended ei = a0 * r0 * std::pow(well.vp[j] / a0, 1 + sin2Theta) *
                                std::pow(well.vs[j] / b0, -8 * k * sin2Theta) *
                                std::pow(well.den[j] / r0, 1 - 4 * k * sin2Theta);
            const Extended expected = a0 * r0 * std::pow(ei / (a0 * r0), std::cos(angle));
            worst = std::max(worst, RelativeError(row[j], expected));
        }
        EXPECT_LE(worst, 1e-12L) << "chi " << chi;
    }
}

TEST(ChiScanPhysics, RangesAreTheTrueExtremes) {
    const Well well = MakeWell(1000, 6, 0.02, 1.6, 1000.0, -5.0);
    const WindowAnalysis scan = ScanChiAngles(ScanInputOf(well));
    // Starts at minus infinity: a start of 0 would survive as the maximum of a target that is
    // negative throughout.
    double targetMax = -INFINITY;
    for (double t : well.target) {
        if (t != kNull) {
            targetMax = std::max(targetMax, t);
        }
    }
    EXPECT_EQ(scan.TargetMax, targetMax) << "a negative target keeps its true maximum";
    EXPECT_LT(scan.TargetMax, 0.0);
    EXPECT_GT(scan.EEIMax, 1e7) << "impedances in m/s x kg/m3 are not clipped";
    // Index 90 is chi = 0, where EEI is Vp times density: 3000 m/s by 2300 kg/m3 is 6.9E6.
    EXPECT_GT(scan.EEIMinByChi[90], 1e6);
    // The overall range must be one of the values by angle, bit for bit, hence equality without a
    // tolerance.
    EXPECT_EQ(scan.EEIMin, *std::min_element(scan.EEIMinByChi.begin(), scan.EEIMinByChi.end()));
    EXPECT_EQ(scan.EEIMax, *std::max_element(scan.EEIMaxByChi.begin(), scan.EEIMaxByChi.end()));
    EXPECT_EQ(scan.ColorMin, 0.0);
}

TEST(ChiScanPhysics, NoColourLogLeavesAnEmptyColourRange) {
    const Well well = MakeWell(500, 7, 0.0);
    const WindowAnalysis scan = ScanChiAngles(ScanInputOf(well, false));
    EXPECT_TRUE(scan.ColorWin.empty());
    // An absent log is told by HasRange being false, not by looking at the two numbers; the
    // target's range beside it is unaffected.
    EXPECT_FALSE(HasRange(scan.ColorMin, scan.ColorMax));
    EXPECT_TRUE(HasRange(scan.TargetMin, scan.TargetMax));
}

TEST(ChiScanPhysics, UnitsAreConvertedBeforeTheMeans) {
    Well well = MakeWell(800, 8, 0.01);
    Well slowness = well;
    for (auto* log : {&slowness.vp, &slowness.vs}) {
        for (double& v : *log) {
            // The marker is left alone: converted, it would become about -305 and no longer read
            // as null.
            if (v != kNull) {
                v = 304800.0 / v; // m/s -> us/ft
            }
        }
    }
    ScanInput in = ScanInputOf(slowness);
    in.VpUnit = VelocityConversion::UsPerFtToMPerS;
    in.VsUnit = VelocityConversion::UsPerFtToMPerS;
    const WindowAnalysis converted = ScanChiAngles(in);
    const WindowAnalysis direct = ScanChiAngles(ScanInputOf(well));
    // Averaging slownesses first would give another mean: 2000 and 3000 m/s are 152.4 and 101.6
    // us/ft, whose mean 127 is 2400 m/s, not 2500. The small tolerance covers the rounding of
    // converting there and back.
    EXPECT_NEAR(converted.AvgVp / direct.AvgVp, 1.0, 1e-14);
    EXPECT_NEAR(converted.K / direct.K, 1.0, 1e-13);
    for (std::size_t c = 0; c < 181; ++c) {
        EXPECT_NEAR(converted.ChiCorr[c], direct.ChiCorr[c], 1e-12);
    }
    // The window kept in the result holds converted velocities, not the slownesses that were
    // passed in.
    EXPECT_EQ(converted.VpWin[0],
              ConvertVelocity(VelocityConversion::UsPerFtToMPerS, slowness.vp[0]));
}

TEST(ChiScanPhysics, CorrelationPeaksWhereTheTargetIsBuilt) {
    // A target made from EEI at chi = 30 itself correlates perfectly there.
    Well well = MakeWell(2000, 9, 0.0);
    // Two scans are needed: the first supplies the EEI row, which does not depend on the target,
    // and the second correlates with that row as target. The row is copied into the well before
    // the second scan.
    const WindowAnalysis first = ScanChiAngles(ScanInputOf(well));
    const TVector& eei30 = first.EEIRows.Row(30);
    well.target.assign(eei30.begin(), eei30.end());
    const WindowAnalysis scan = ScanChiAngles(ScanInputOf(well));
    const auto best = std::max_element(scan.ChiCorr.begin(), scan.ChiCorr.end());
    // The signed maximum is sought, as the target is the row itself and r there is +1. Index 120
    // is chi = 30, and index 60 below is chi = -30.
    EXPECT_EQ(best - scan.ChiCorr.begin(), 30 + 90);
    EXPECT_NEAR(*best, 1.0, 1e-12);
    EXPECT_LT(scan.ChiCorr[60], *best);
}

TEST(ChiScanErrors, SayWhatIsWrongAndWhere) {
    // Six samples 0.1524 apart run from 1500 to 1500.762, the depths quoted in the messages;
    // sample 3 lies at 1500.4572.
    const Well base = MakeWell(6, 10, 0.0);
    struct Case {
        const char* name;
        std::function<void(Well&, ScanInput&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"one sample",
         [](Well& w, ScanInput&) {
             // All six logs are cut together so that their lengths still match and the single
             // sample is the only thing wrong.
             for (auto* log : {&w.depth, &w.vp, &w.vs, &w.den, &w.target, &w.color}) {
                 log->resize(1);
             }
         },
         "The window holds a single sample, at depth 1500: a correlation needs more. Widen the "
         "window."},
        {"all Vs null", [](Well& w, ScanInput&) { w.vs.assign(6, kNull); },
         "The window from depth 1500 to 1500.762 holds no valid Vs sample: all are null. Choose "
         "another curve or window."},
        {"every Vp impossible",
         [](Well& w, ScanInput&) {
             // Five impossible values and one null: the message must name both reasons, where the
             // all-null Vs above names only the first.
             w.vp.assign(6, -1.0);
             w.vp[2] = kNull;
         },
         "The window from depth 1500 to 1500.762 holds no valid Vp sample: all are null or set "
         "aside as impossible. Choose another curve or window."},
        {"one complete depth",
         [](Well& w, ScanInput&) {
             // The value is saved first because assign overwrites the whole log, leaving depth 3
             // as the only complete one.
             const double kept = w.target[3];
             w.target.assign(6, kNull);
             w.target[3] = kept;
         },
         "Only one depth in the window, 1500.4572, has Vp, Vs, density and target all valid: a "
         "correlation needs at least two. Widen the window or choose other curves."},
        {"constant target", [](Well& w, ScanInput&) { w.target.assign(6, 0.25); },
         "The target log does not vary over the window (every valid sample is 0.25): there is "
         "nothing to correlate with."},
        {"constant EEI",
         [](Well& w, ScanInput&) {
             // All three logs are constant while the target still varies, so the refusal has to
             // come from EEI. It names -90, the first angle of the range.
             w.vp.assign(6, 3000.0);
             w.vs.assign(6, 1500.0);
             w.den.assign(6, 2.3);
         },
         "EEI at chi = -90 is the same at every valid sample of the window, so it cannot be "
         "correlated with the target. Choose a wider window."},
        // A slowness taken as a velocity beside a true velocity: exponents in the thousands.
        {"units mixed",
         [](Well& w, ScanInput&) {
             // Vs/Vp is 50, 55 and 45, with squares 2500, 3025 and 2025, whose mean is 2516.7. At
             // chi = -90 the exponent of Vs is 8K, about 20133, and 1.1 to that power is near
             // 1E833, far above the largest double.
             w.vp.assign(6, 30.0);
             w.vs = {1500, 1650, 1350, 1500, 1650, 1350};
         },
         "EEI at chi = -90 is beyond the range of numbers: K, the mean of (Vs/Vp)^2, is 2517, "
         "where rock gives less than 1. Check the units of Vp and Vs."},
        {"no complete sample", [](Well& w, ScanInput&) { w.target.assign(6, kNull); },
         "No depth in the window has Vp, Vs, density and target all valid."},
        {"no Vp with Vs",
         [](Well& w, ScanInput&) {
             // Each velocity has valid samples, so both means exist, but no depth has the two
             // together and K has nothing to average.
             w.vp = {1, 2, 3, kNull, kNull, kNull};
             w.vs = {kNull, kNull, kNull, 4, 5, 6};
         },
         "No depth in the window has both a valid Vp and a valid Vs sample."},
    };
    for (const Case& c : cases) {
        Well well = base;
        ScanInput in;
        c.spoil(well, in);
        // The input is built after the spoiling so that it reflects the changed logs; only the
        // units are carried over from the other one.
        ScanInput input = ScanInputOf(well);
        input.VpUnit = in.VpUnit;
        input.VsUnit = in.VsUnit;
        ExpectRefusal<AnalysisError>([&] { ScanChiAngles(input); }, c.message, c.name);
    }
}

// A velocity or density of 0 or below, or one without a finite value, is a tool's dropout: the
// analysis must come out exactly as if the file had held its null marker there.
TEST(ChiScanSetAside, ImpossibleSamplesCountAsNull) {
    Well impossible = MakeWell(400, 15, 0.01);
    for (double& v : impossible.vs) {
        v = v == kNull ? v : 304800.0 / v; // a shear sonic in us/ft
    }
    // Copied after the change to slowness and before the spoiling, so the two wells differ only at
    // the five samples below.
    Well nulled = impossible;
    const struct {
        std::vector<double> Well::*log;
        std::size_t sample;
        double value;
    } spoiled[] = {
        {&Well::vp, 40, -22.6},
        {&Well::vp, 7, 0.0},
        {&Well::den, 2, 0.0},
        {&Well::vs, 91, 0.0}, // a slowness of 0: no finite velocity
        {&Well::vp, 300, std::numeric_limits<double>::infinity()},
    };
    // The same five places get the impossible value in one well and the marker in the other.
    for (const auto& s : spoiled) {
        (impossible.*s.log)[s.sample] = s.value;
        (nulled.*s.log)[s.sample] = kNull;
    }
    const auto scan = [](const Well& well) {
        ScanInput input = ScanInputOf(well);
        input.VsUnit = VelocityConversion::UsPerFtToMPerS;
        return ScanChiAngles(input);
    };
    // Every comparison below is exact. That works on whole vectors because missing samples hold
    // the marker; NaNs would make equal vectors compare unequal.
    const WindowAnalysis a = scan(impossible);
    const WindowAnalysis b = scan(nulled);
    EXPECT_EQ(a.VpWin, b.VpWin);
    EXPECT_EQ(a.VsWin, b.VsWin);
    EXPECT_EQ(a.DenWin, b.DenWin);
    EXPECT_EQ(a.AvgVp, b.AvgVp);
    EXPECT_EQ(a.AvgVs, b.AvgVs);
    EXPECT_EQ(a.AvgDen, b.AvgDen);
    EXPECT_EQ(a.K, b.K);
    EXPECT_EQ(a.ChiCorr, b.ChiCorr);
    EXPECT_EQ(a.EEIMinByChi, b.EEIMinByChi);
    EXPECT_EQ(a.EEIMaxByChi, b.EEIMaxByChi);
    for (const int chi : {-90, 0, 45}) {
        EXPECT_EQ(a.EEIRows.Row(chi), b.EEIRows.Row(chi)) << chi;
    }
    EXPECT_EQ(a.EEIRows.Row(0)[40], kNull);

    ASSERT_EQ(a.SetAside.size(), 3u);
    // Counts are by log and the first depth is the shallowest, not the first listed above: for Vp
    // samples 7, 40 and 300 it is sample 7. NotFinite counts the infinite Vp and the Vs slowness
    // of 0, which converts to 304800 / 0; the zero density is finite and is not counted there.
    const struct {
        const char* log;
        std::int32_t count, notFinite;
        double firstDepth;
    } expected[] = {
        {"Vp", 3, 1, 1500.0 + 7 * 0.1524},
        {"Vs", 1, 1, 1500.0 + 91 * 0.1524},
        {"Den", 1, 0, 1500.0 + 2 * 0.1524},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a.SetAside[i].Log, expected[i].log);
        EXPECT_EQ(a.SetAside[i].Count, expected[i].count) << expected[i].log;
        EXPECT_EQ(a.SetAside[i].NotFinite, expected[i].notFinite) << expected[i].log;
        EXPECT_EQ(a.SetAside[i].FirstDepth, expected[i].firstDepth) << expected[i].log;
    }
    // Nulls that came with the file are not reported as set aside.
    EXPECT_TRUE(b.SetAside.empty());
}

} // namespace
} // namespace velkaro

namespace velkaro {
namespace {

// Further targets are correlated with EEI values the scan computes once for all targets, their
// sums taken side by side; each must come out as the oracle gives it with that target alone,
// over its own valid samples, with the angles on one thread or split over two, across several
// blocks of samples, on every instruction set's kernels.
TEST(ChiScanFurtherTargets, EachAgreesWithTheOracleForItAlone) {
    const Well well = MakeWell(2603, 21, 0.02);
    // Five targets with their own gaps: porosity-like, shale-like and three others.
    std::vector<std::vector<double>> targets(5, std::vector<double>(well.vp.size()));
    for (std::size_t j = 0; j < well.vp.size(); ++j) {
        // Where density is null this gives 0.3 + 99.925 = 100.225, an ordinary number. It does no
        // harm, because a depth without density has no EEI and takes no part in the correlation.
        targets[0][j] = j % 37 == 5 ? kNull : 0.3 - well.den[j] / 10.0;
        targets[1][j] = j % 53 == 9 ? kNull : well.color[j];
        targets[2][j] = j % 41 == 0 || well.vp[j] == kNull ? kNull : well.vp[j] / 1000.0;
        targets[3][j] = j % 29 == 3 ? kNull : std::sin(static_cast<double>(j) / 50.0);
        // The well's own target appears again as a further one, so the two routes are checked on
        // the same data.
        targets[4][j] = well.target[j];
    }
    std::vector<Oracle> oracles;
    for (const std::vector<double>& target : targets) {
        oracles.push_back(Evaluate(well.vp, well.vs, well.den, target));
    }
    const WindowAnalysis alone = ScanChiAngles(ScanInputOf(well));
    for (const KernelPath path : {KernelPath::Baseline, KernelPath::Avx2, KernelPath::Avx512}) {
        // Chosen anew for each path and before any scan of that pass; a path the machine lacks is
        // passed over.
        const KernelPathChoice choice(path);
        if (!choice.Available()) {
            continue;
        }
        for (const unsigned threads : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << PathName(path) << ", " << threads << " threads");
            ScanInput input = ScanInputOf(well);
            input.Settings.Threads = threads;
            input.AlsoTargets.assign(targets.begin(), targets.end());
            const WindowAnalysis scan = ScanChiAngles(input);
            ASSERT_EQ(scan.AlsoTargetCorr.size(), targets.size());
            for (std::size_t t = 0; t < targets.size(); ++t) {
                const TargetCorrelation& also = scan.AlsoTargetCorr[t];
                ASSERT_TRUE(also.Error.empty()) << also.Error;
                ASSERT_EQ(also.ChiCorr.size(), 181u);
                for (std::size_t c = 0; c < 181; ++c) {
                    ASSERT_NEAR(also.ChiCorr[c], static_cast<double>(oracles[t].corr[c]), 1e-12)
                        << "target " << t << " chi " << ChiAtIndex(c);
                }
            }
            // Bit-for-bit equality with the scan that had no further targets is asked only on the
            // widest path. It is asked for one thread and for two, so splitting the angles must
            // not change a single digit.
            if (path == WidestKernelPath()) {
                // The analysis's own target is untouched by the others.
                EXPECT_EQ(scan.ChiCorr, alone.ChiCorr);
                EXPECT_EQ(scan.EEIMinByChi, alone.EEIMinByChi);
            }
        }
    }
}

// A further target that cannot be correlated costs that target alone.
TEST(ChiScanFurtherTargets, OneThatCannotBeCorrelatedSaysWhyAndSparesTheOthers) {
    const Well well = MakeWell(300, 22, 0.0);
    const std::vector<double> flat(well.vp.size(), 0.25);
    const std::vector<double> absent(well.vp.size(), kNull);
    ScanInput input = ScanInputOf(well);
    // The usable target stands between two that fail, so a result stored in the wrong place would
    // show.
    input.AlsoTargets = {flat, well.color, absent};
    const WindowAnalysis scan = ScanChiAngles(input);
    ASSERT_EQ(scan.AlsoTargetCorr.size(), 3u);
    EXPECT_EQ(scan.AlsoTargetCorr[0].Error,
              "The target log does not vary over the window (every valid sample is 0.25): there "
              "is nothing to correlate with.");
    // A failed target is reported as text beside an empty ChiCorr, with the wording the scan's own
    // target gets when it is refused. No exception is thrown, and the main correlation below still
    // has all its angles.
    EXPECT_TRUE(scan.AlsoTargetCorr[0].ChiCorr.empty());
    EXPECT_TRUE(scan.AlsoTargetCorr[1].Error.empty());
    EXPECT_EQ(scan.AlsoTargetCorr[1].ChiCorr.size(), 181u);
    EXPECT_EQ(scan.AlsoTargetCorr[2].Error,
              "No depth in the window has Vp, Vs, density and target all valid.");
    EXPECT_EQ(scan.ChiCorr.size(), 181u);
}

// Constants given for a field replace the window's own: EEI follows them (the oracle evaluates
// the formulas with the same constants), the correlations do not depend on the normalisation,
// and K changes both.
TEST(ChiScanGivenConstants, NormsScaleEEIKChangesTheCorrelations) {
    const Well well = MakeWell(1500, 23, 0.02);
    const WindowAnalysis own = ScanChiAngles(ScanInputOf(well));
    // At a given angle new norms multiply every EEI value by one common factor, which a
    // correlation ignores. K enters the exponents of Vs and density, so it shifts their weight
    // against Vp and changes r.
    const std::array<double, 3> norms = {3000.0, 1500.0, 2.0};
    const struct {
        const char* name;
        std::optional<std::array<double, 3>> norms;
        std::optional<double> k;
    } cases[] = {{"norms", norms, std::nullopt}, {"K", std::nullopt, 0.25}, {"both", norms, 0.25}};
    for (const auto& c : cases) {
        ScanInput input = ScanInputOf(well);
        if (c.norms) {
            input.Settings.Norms = NormConstants{(*c.norms)[0], (*c.norms)[1], (*c.norms)[2]};
        }
        input.Settings.K = c.k;
        const WindowAnalysis scan = ScanChiAngles(input);
        const Oracle oracle = Evaluate(well.vp, well.vs, well.den, well.target, {c.norms, c.k});
        EXPECT_EQ(scan.AvgVp, static_cast<double>(oracle.avgVp)) << c.name;
        EXPECT_EQ(scan.AvgDen, static_cast<double>(oracle.avgDen)) << c.name;
        EXPECT_EQ(scan.K, static_cast<double>(oracle.k)) << c.name;
        // The window's own means stay known for a field's mean.
        EXPECT_EQ(scan.WindowMeans.Vp, own.AvgVp) << c.name;
        Extended worstEEI = 0, worstCorr = 0, normsEffect = 0, kEffect = 0;
        // Every 15 degrees is enough for these effects, 13 angles in all. At chi = 0 the sine is 0
        // and K has no influence, which is why the largest change over the angles is judged.
        for (int chi = -90; chi <= 90; chi += 15) {
            const auto c90 = ChiIndex(chi);
            const TVector& row = scan.EEIRows.Row(chi);
            for (std::size_t j = 0; j < row.size(); ++j) {
                if (!std::isnan(oracle.eei[c90][j])) {
                    worstEEI = std::max(worstEEI, RelativeError(row[j], oracle.eei[c90][j]));
                }
            }
            worstCorr = std::max(worstCorr, std::fabs(scan.ChiCorr[c90] - oracle.corr[c90]));
            const Extended change = std::fabs(scan.ChiCorr[c90] - own.ChiCorr[c90]);
            // The case with both constants counts towards the K effect, so normsEffect is filled
            // only by the case with norms alone and stays 0 in the other two.
            Extended& effect = c.k ? kEffect : normsEffect;
            effect = std::max(effect, change);
        }
        EXPECT_LE(worstEEI, 1e-13) << c.name;
        EXPECT_LE(worstCorr, 1e-12) << c.name;
        EXPECT_LE(normsEffect, 1e-12) << c.name << ": the normalisation changed a correlation";
        // A lower bound: it fails if the given K were ignored, which the checks against small
        // tolerances on the norms could not show.
        if (c.k) {
            EXPECT_GT(kEffect, 1e-3) << c.name << ": K left the correlations as they were";
        }
    }
}

} // namespace
} // namespace velkaro
