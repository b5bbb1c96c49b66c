#include "eei/ChiScan.h"
#include "eei/EEIKernel.h"

#include "KernelPath.h"
#include "SyntheticWell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace velkaro {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// How many doubles lie between a and b (0 when equal, and for two NaNs or two equal infinities).
std::uint64_t UlpDistance(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b) ? 0 : std::numeric_limits<std::uint64_t>::max();
    }
    // Doubles ordered as integers: negative ones mirrored below zero.
    const auto ordered = [](double x) {
        std::int64_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
    };
    const std::int64_t ia = ordered(a);
    const std::int64_t ib = ordered(b);
    return ia > ib ? static_cast<std::uint64_t>(ia) - static_cast<std::uint64_t>(ib)
                   : static_cast<std::uint64_t>(ib) - static_cast<std::uint64_t>(ia);
}

class EveryPath : public ::testing::TestWithParam<KernelPath> {};

// The EEI row with p = 1, q = r = 0 and scale 1 is exp of the first log, taken by the path's
// exponential: within 4 ulp of the correctly rounded value (glibc's vector exp promises that
// much; the inline exponential follows its algorithm), over the arguments EEI meets and every
// argument exp has.
TEST_P(EveryPath, ExponentialIsWithinFourUlpOfExtendedPrecision) {
    const KernelPathChoice path(GetParam());
    if (!path.Available()) {
        GTEST_SKIP() << "this machine cannot run the " << PathName(GetParam()) << " kernels";
    }
    std::vector<double> x = {
        0.0, -0.0, 1e-300, -1e-300, 1.0, -1.0,
        // Either side of where the fast path hands over to glibc (|x| > 708.39...), of
        // overflow (709.78) and of the last subnormal (-745.13).
        708.39, 708.3964, 708.3965, 708.4, -708.39, -708.3964, -708.3965, -708.4, 709.78, 709.79,
        -745.13, -745.14, -744.0, 1000.0, -1000.0, kInf, -kInf,
        std::numeric_limits<double>::quiet_NaN(),
        // Halfway between two table entries (ln 2 / 2048 apart), where rounding of N decides.
        0.5 * std::log(2.0) / 1024.0, -0.5 * std::log(2.0) / 1024.0, 2.5 * std::log(2.0) / 1024.0};
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> eeiArguments(-3.0, 3.0);
    std::uniform_real_distribution<double> everyArgument(-746.0, 746.0);
    for (int i = 0; i < 400000; ++i) {
        x.push_back(eeiArguments(random));
    }
    for (int i = 0; i < 100000; ++i) {
        x.push_back(everyArgument(random));
    }
    x.resize(x.size() + (8 - x.size() % 8) % 8, 0.5);
    const std::vector<double> zeros(x.size(), 0.0);
    std::vector<double> kernel(x.size());
    EEIRowKernel(x.data(), zeros.data(), zeros.data(), x.size(), 1.0, 0.0, 0.0, 1.0, kernel.data());
    std::size_t differ = 0;
    std::uint64_t worst = 0;
    for (std::size_t j = 0; j < x.size(); ++j) {
        const double expected = static_cast<double>(std::exp(static_cast<long double>(x[j])));
        const std::uint64_t ulps = UlpDistance(kernel[j], expected);
        worst = std::max(worst, ulps);
        if (ulps > 4 && differ++ < 5) {
            ADD_FAILURE() << "exp(" << x[j] << ") = " << kernel[j] << ", " << expected
                          << " in extended precision, " << ulps << " ulp apart";
        }
    }
    EXPECT_EQ(differ, 0u);
    RecordProperty("worst_ulp", static_cast<int>(std::min<std::uint64_t>(worst, 1000000)));
}

// A block of samples as the scan hands it over: logarithms of a sand-shale well, one sample in
// ten without a target (weight 0, deviation 0) and some without EEI (all logs 0).
struct Block {
    std::vector<double> a, b, c, dy, weight;
};

Block MakeBlock(std::size_t n, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> ln(-0.6, 0.6), unit(0.0, 1.0), deviation(-3.0, 3.0);
    Block block;
    for (std::size_t j = 0; j < n; ++j) {
        const bool paired = unit(random) > 0.1;
        const bool hasEEI = paired || unit(random) > 0.5;
        block.a.push_back(hasEEI ? ln(random) : 0.0);
        block.b.push_back(hasEEI ? ln(random) : 0.0);
        block.c.push_back(hasEEI ? ln(random) : 0.0);
        block.weight.push_back(paired ? 1.0 : 0.0);
        block.dy.push_back(paired ? deviation(random) : 0.0);
    }
    return block;
}

// The kernel's sums and row for one block on one path.
struct Sums {
    EEIBlockSums sums;
    std::vector<double> row;
};

Sums SumOn(KernelPath path, const Block& block, double p, double q, double r) {
    const KernelPathChoice choice(path);
    Sums out{{}, std::vector<double>(block.a.size())};
    out.sums = SumEEIBlockKeepingRow(block.a.data(), block.b.data(), block.c.data(),
                                     block.dy.data(), block.weight.data(), block.a.size(), p, q, r,
                                     5000.0, 4800.0, out.row.data());
    return out;
}

TEST_P(EveryPath, BlockSumsAgreeWithExtendedPrecision) {
    if (!KernelPathChoice(GetParam()).Available()) {
        GTEST_SKIP() << "this machine cannot run the " << PathName(GetParam()) << " kernels";
    }
    for (const std::size_t n :
         {0, 1, 3, 4, 5, 7, 8, 9, 12, 13, 15, 16, 17, 31, 1021, 1024, 1027, 1029, 4096}) {
        for (const int chi : {-90, -33, 0, 18, 90}) {
            SCOPED_TRACE(testing::Message() << n << " samples, chi " << chi);
            const EEIExponents e = ExponentsAt(chi, 0.25);
            Block block = MakeBlock(n, static_cast<unsigned>(n) + 1);
            if (n > 5) {
                // An argument of -720, beyond the inline exponential's fast range: the library's
                // function takes that vector, and EEI comes out subnormal.
                block.a[n / 2] = -720.0 / e.p;
                block.b[n / 2] = 0.0;
                block.c[n / 2] = 0.0;
            }
            const Sums kernel = SumOn(GetParam(), block, e.p, e.q, e.r);

            // The same sums in extended precision with the scalar exponential.
            long double sumU = 0, sumUU = 0, sumUDy = 0, size = 0;
            long double min = kInf, max = -kInf;
            for (std::size_t j = 0; j < n; ++j) {
                const long double eei =
                    5000.0L * std::exp(static_cast<long double>(e.p) * block.a[j] +
                                       static_cast<long double>(e.q) * block.b[j] +
                                       static_cast<long double>(e.r) * block.c[j]);
                // (A subnormal EEI has fewer digits than the tolerance asks of the others.)
                EXPECT_LE(std::fabs(kernel.row[j] - eei),
                          std::max(kEEIRelativeTolerance * eei, 1e-300L))
                    << j;
                if (block.weight[j] == 0) {
                    continue;
                }
                const long double u = eei - 4800.0L;
                sumU += u;
                sumUU += u * u;
                sumUDy += u * block.dy[j];
                size += std::fabs(u) * (1 + std::fabs(u) + std::fabs(block.dy[j]));
                min = std::min(min, eei);
                max = std::max(max, eei);
            }
            const double tolerance = static_cast<double>(size) * 1e-14;
            EXPECT_NEAR(kernel.sums.SumU, static_cast<double>(sumU), tolerance);
            EXPECT_NEAR(kernel.sums.SumUU, static_cast<double>(sumUU), tolerance);
            EXPECT_NEAR(kernel.sums.SumUDy, static_cast<double>(sumUDy), tolerance);
            if (n > 0) {
                EXPECT_NEAR(kernel.sums.Min, static_cast<double>(min), 1e-12 * 5000.0);
                EXPECT_NEAR(kernel.sums.Max, static_cast<double>(max), 1e-12 * 5000.0);
            }
        }
    }
}

// Each further target's sums of a block, from the EEI row: the same on every path as taken in
// extended precision.
TEST_P(EveryPath, DeviationSumsOfFurtherTargetsAgreeWithExtendedPrecision) {
    if (!KernelPathChoice(GetParam()).Available()) {
        GTEST_SKIP() << "this machine cannot run the " << PathName(GetParam()) << " kernels";
    }
    const KernelPathChoice path(GetParam());
    for (const std::size_t n : {0, 3, 4, 13, 1027}) {
        const Block first = MakeBlock(n, 5);
        const Block second = MakeBlock(n, 6);
        std::vector<double> eei(n);
        for (std::size_t j = 0; j < n; ++j) {
            eei[j] = 5000.0 + 300.0 * first.a[j];
        }
        const TargetBlock targets[] = {{first.dy.data(), first.weight.data(), 4900.0},
                                       {second.dy.data(), second.weight.data(), 5100.0}};
        EEIBlockSums sums[2];
        SumDeviationBlocks(eei.data(), n, targets, sums);
        for (std::size_t t = 0; t < 2; ++t) {
            long double sumU = 0, sumUU = 0, sumUDy = 0;
            for (std::size_t j = 0; j < n; ++j) {
                const long double u =
                    (static_cast<long double>(eei[j]) - targets[t].shift) * targets[t].weight[j];
                sumU += u;
                sumUU += u * u;
                sumUDy += u * targets[t].dy[j];
            }
            EXPECT_NEAR(sums[t].SumU, static_cast<double>(sumU), 1e-9) << n << " target " << t;
            EXPECT_NEAR(sums[t].SumUU, static_cast<double>(sumUU), 1e-6) << n << " target " << t;
            EXPECT_NEAR(sums[t].SumUDy, static_cast<double>(sumUDy), 1e-8) << n << " target " << t;
        }
    }
}

TEST(KernelSets, PortableIsBuiltEverywhereAndTheWidestIsChosen) {
    ASSERT_FALSE(KernelSets().empty());
    EXPECT_EQ(KernelSets().front()->Path, KernelPath::Portable);
    EXPECT_TRUE(KernelSets().front()->Runs());
    KernelPath widest = KernelPath::Portable;
    for (const KernelSet* set : KernelSets()) {
        if (set->Runs()) {
            widest = set->Path;
        }
    }
    EXPECT_EQ(WidestKernelPath(), widest);
    EXPECT_EQ(KernelPathInUse(), widest) << "unless a test chose another";
}

INSTANTIATE_TEST_SUITE_P(Paths, EveryPath, ::testing::ValuesIn(BuiltKernelPaths()),
                         [](const auto& testInfo) {
                             return std::string(PathName(testInfo.param));
                         });

} // namespace
} // namespace velkaro
