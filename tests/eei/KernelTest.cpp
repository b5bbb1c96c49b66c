#include "eei/ChiScan.h"
#include "eei/EEIKernel.h"

#include "KernelPath.h"
#include "SyntheticWell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <immintrin.h>

// glibc's own 4-lane AVX2 exp: the scan's inline exponential must give exactly its results, so
// that the analysis gives the same digits as it did while calling it.
extern "C" __attribute__((target("avx2"))) __m256d GlibcExp4(__m256d) __asm__("_ZGVdN4v_exp");

namespace velkaro {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

[[gnu::target("avx2,fma")]] void GlibcExp(const double* x, double* out) {
    _mm256_storeu_pd(out, GlibcExp4(_mm256_loadu_pd(x)));
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class WidePath : public ::testing::TestWithParam<KernelPath> {};

// The EEI row with p = 1, q = r = 0 and scale 1 is exp of the first log, taken by the inline
// exponential of the path.
TEST_P(WidePath, ExponentialIsGlibcsBitForBit) {
    const KernelPathChoice path(GetParam());
    if (!path.Available()) {
        GTEST_SKIP() << "this CPU cannot run the " << PathName(GetParam()) << " kernels";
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
    for (std::size_t j = 0; j < x.size(); j += 4) {
        double glibc[4];
        GlibcExp(&x[j], glibc);
        for (std::size_t lane = 0; lane < 4; ++lane) {
            if (!SameBits(kernel[j + lane], glibc[lane]) && differ++ < 5) {
                ADD_FAILURE() << "exp(" << x[j + lane] << ") = " << kernel[j + lane]
                              << ", glibc gives " << glibc[lane];
            }
        }
    }
    EXPECT_EQ(differ, 0u);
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

TEST(WidePaths, GiveTheSameBitsAsEachOtherAndAgreeWithExtendedPrecision) {
    if (!KernelPathChoice(KernelPath::Avx512).Available()) {
        GTEST_SKIP() << "this CPU cannot run the AVX-512 kernels";
    }
    for (const std::size_t n :
         {0, 1, 3, 4, 5, 7, 8, 9, 12, 13, 15, 16, 17, 31, 1021, 1024, 1027, 1029, 4096}) {
        for (const int chi : {-90, -33, 0, 18, 90}) {
            SCOPED_TRACE(testing::Message() << n << " samples, chi " << chi);
            const EEIExponents e = ExponentsAt(chi, 0.25);
            Block block = MakeBlock(n, static_cast<unsigned>(n) + 1);
            if (n > 5) {
                // An argument of -720, beyond the exponential's fast range: glibc's own
                // function takes that vector, and EEI comes out subnormal.
                block.a[n / 2] = -720.0 / e.p;
                block.b[n / 2] = 0.0;
                block.c[n / 2] = 0.0;
            }
            const Sums avx2 = SumOn(KernelPath::Avx2, block, e.p, e.q, e.r);
            const Sums avx512 = SumOn(KernelPath::Avx512, block, e.p, e.q, e.r);
            EXPECT_TRUE(SameBits(avx2.sums.SumU, avx512.sums.SumU));
            EXPECT_TRUE(SameBits(avx2.sums.SumUU, avx512.sums.SumUU));
            EXPECT_TRUE(SameBits(avx2.sums.SumUDy, avx512.sums.SumUDy));
            EXPECT_TRUE(SameBits(avx2.sums.Min, avx512.sums.Min));
            EXPECT_TRUE(SameBits(avx2.sums.Max, avx512.sums.Max));
            EXPECT_TRUE(std::equal(avx2.row.begin(), avx2.row.end(), avx512.row.begin(), SameBits));

            // The same sums in extended precision with the scalar exponential.
            long double sumU = 0, sumUU = 0, sumUDy = 0, size = 0;
            long double min = kInf, max = -kInf;
            for (std::size_t j = 0; j < n; ++j) {
                if (block.weight[j] == 0) {
                    continue;
                }
                const long double eei =
                    5000.0L * std::exp(static_cast<long double>(e.p) * block.a[j] +
                                       static_cast<long double>(e.q) * block.b[j] +
                                       static_cast<long double>(e.r) * block.c[j]);
                const long double u = eei - 4800.0L;
                sumU += u;
                sumUU += u * u;
                sumUDy += u * block.dy[j];
                size += std::fabs(u) * (1 + std::fabs(u) + std::fabs(block.dy[j]));
                min = std::min(min, eei);
                max = std::max(max, eei);
            }
            const double tolerance = static_cast<double>(size) * 1e-14;
            EXPECT_NEAR(avx512.sums.SumU, static_cast<double>(sumU), tolerance);
            EXPECT_NEAR(avx512.sums.SumUU, static_cast<double>(sumUU), tolerance);
            EXPECT_NEAR(avx512.sums.SumUDy, static_cast<double>(sumUDy), tolerance);
            if (n > 0) {
                EXPECT_NEAR(avx512.sums.Min, static_cast<double>(min), 1e-12 * 5000.0);
                EXPECT_NEAR(avx512.sums.Max, static_cast<double>(max), 1e-12 * 5000.0);
            }
        }
    }
}

TEST(WidePaths, ScanAWellToTheSameCorrelations) {
    if (!KernelPathChoice(KernelPath::Avx512).Available()) {
        GTEST_SKIP() << "this CPU cannot run the AVX-512 kernels";
    }
    const Well well = MakeWell(20003, 31, 0.01);
    const auto scanOn = [&](KernelPath path) {
        const KernelPathChoice choice(path);
        return ScanChiAngles(ScanInputOf(well));
    };
    const WindowAnalysis avx2 = scanOn(KernelPath::Avx2);
    const WindowAnalysis avx512 = scanOn(KernelPath::Avx512);
    for (std::size_t c = 0; c < avx2.ChiCorr.size(); ++c) {
        SCOPED_TRACE(testing::Message() << "chi " << ChiAtIndex(c));
        EXPECT_TRUE(SameBits(avx2.ChiCorr[c], avx512.ChiCorr[c]));
        EXPECT_TRUE(SameBits(avx2.EEIMinByChi[c], avx512.EEIMinByChi[c]));
        EXPECT_TRUE(SameBits(avx2.EEIMaxByChi[c], avx512.EEIMaxByChi[c]));
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, WidePath, ::testing::Values(KernelPath::Avx2, KernelPath::Avx512),
                         [](const auto& testInfo) {
                             return std::string(PathName(testInfo.param));
                         });

} // namespace
} // namespace velkaro
