#include "eei/X86Kernels.h"

#include "eei/WideKernels.h"

#include <limits>

// glibc's vector exp (libmvec, 2 to 8 lanes) is declared only under -ffast-math, which the
// analysis must not use: declaring exp as side-effect free and SIMD-callable lets the vectoriser
// call it (4 ulp at most, well inside what the EEI ranges and correlations need).
extern "C" double VectorExp(double) __asm__("exp")
    __attribute__((const, nothrow, simd("notinbranch")));

// GCC 12 keeps these loops vectorised only while every lane does the same arithmetic: samples
// are left out by weights of 0, not by tests for null or NaN, and results are stored whole.

namespace velkaro::x86 {

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The baseline block sums (SSE2, glibc's two-lane exp), the row kept or not: the compiler drops
// the store where it is not wanted.
template <bool kKeepRow>
[[gnu::always_inline]] inline EEIBlockSums
SumBlock(const double* a, const double* b, const double* c, const double* dy, const double* weight,
         std::size_t n, double p, double q, double r, double scale, double shift, double* row) {
    double sumU = 0;
    double sumUU = 0;
    double sumUDy = 0;
    double min = kInfinity;
    double max = -kInfinity;
#pragma omp simd reduction(+ : sumU, sumUU, sumUDy) reduction(min : min) reduction(max : max)
    for (std::size_t j = 0; j < n; ++j) {
        const double e = scale * VectorExp(p * a[j] + q * b[j] + r * c[j]);
        if constexpr (kKeepRow) {
            row[j] = e;
        }
        const double u = (e - shift) * weight[j];
        sumU += u;
        sumUU += u * u;
        sumUDy += u * dy[j];
        const double low = weight[j] > 0.5 ? e : kInfinity;
        const double high = weight[j] > 0.5 ? e : -kInfinity;
        min = low < min ? low : min;
        max = high > max ? high : max;
    }
    return {sumU, sumUU, sumUDy, min, max};
}

EEIBlockSums BaselineSumBlock(const double* a, const double* b, const double* c, const double* dy,
                              const double* weight, std::size_t n, double p, double q, double r,
                              double scale, double shift, double* row) {
    return row != nullptr ? SumBlock<true>(a, b, c, dy, weight, n, p, q, r, scale, shift, row)
                          : SumBlock<false>(a, b, c, dy, weight, n, p, q, r, scale, shift, row);
}

// The compiler's vectorisation of glibc's exp, built for AVX2 and for the baseline; the loader
// picks the clone the CPU supports. The wide rows leave it their last few samples.
__attribute__((target_clones("arch=x86-64-v3", "default"))) void
LibraryRow(const double* a, const double* b, const double* c, std::size_t n, double p, double q,
           double r, double scale, double* out) {
#pragma omp simd
    for (std::size_t j = 0; j < n; ++j) {
        out[j] = scale * VectorExp(p * a[j] + q * b[j] + r * c[j]);
    }
}

__attribute__((target_clones("arch=x86-64-v3", "default"))) EEIBlockSums
LibraryDeviationBlock(const double* eei, const double* dy, const double* weight, std::size_t n,
                      double shift) {
    double sumU = 0;
    double sumUU = 0;
    double sumUDy = 0;
#pragma omp simd reduction(+ : sumU, sumUU, sumUDy)
    for (std::size_t j = 0; j < n; ++j) {
        const double u = (eei[j] - shift) * weight[j];
        sumU += u;
        sumUU += u * u;
        sumUDy += u * dy[j];
    }
    return {sumU, sumUU, sumUDy, 0, 0};
}

void BaselineSumDeviations(const double* eei, std::size_t n, const TargetBlock* targets,
                           std::size_t count, EEIBlockSums* sums) {
    for (std::size_t t = 0; t < count; ++t) {
        sums[t] = LibraryDeviationBlock(eei, targets[t].dy, targets[t].weight, n, targets[t].shift);
    }
}

// The wide rows take whole vectors of four; the rest goes through the library's loop.
template <auto kWideRow>
void WideRow(const double* a, const double* b, const double* c, std::size_t n, double p, double q,
             double r, double scale, double* out) {
    kWideRow(a, b, c, n, p, q, r, scale, out);
    const std::size_t done = n - n % 4;
    LibraryRow(a + done, b + done, c + done, n - done, p, q, r, scale, out + done);
}

} // namespace

const KernelSet kBaselineKernels = {
    KernelPath::Baseline,  "Baseline", [] { return true; },       BaselineSumBlock,
    BaselineSumDeviations, LibraryRow, PortableCorrelateResamples};
const KernelSet kAvx2Kernels = {KernelPath::Avx2,
                                "Avx2",
                                wide::CpuHasAvx2,
                                wide::SumEEIBlockAvx2,
                                wide::SumDeviationBlocksAvx2,
                                WideRow<wide::EEIRowAvx2>,
                                wide::CorrelateResamplesAvx2};
const KernelSet kAvx512Kernels = {KernelPath::Avx512,
                                  "Avx512",
                                  wide::CpuHasAvx512,
                                  wide::SumEEIBlockAvx512,
                                  wide::SumDeviationBlocksAvx2,
                                  WideRow<wide::EEIRowAvx512>,
                                  wide::CorrelateResamplesAvx512};

} // namespace velkaro::x86
