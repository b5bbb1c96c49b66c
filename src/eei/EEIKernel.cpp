#include "eei/EEIKernel.h"

#include "eei/WideKernels.h"

#include <atomic>
#include <limits>

// glibc's vector exp (libmvec, 2 to 8 lanes) is declared only under -ffast-math, which the
// analysis must not use: declaring exp as side-effect free and SIMD-callable lets the vectoriser
// call it (4 ulp at most, well inside what the EEI ranges and correlations need).
extern "C" double VectorExp(double) __asm__("exp")
    __attribute__((const, nothrow, simd("notinbranch")));

// GCC 12 keeps these loops vectorised only while every lane does the same arithmetic: samples
// are left out by weights of 0, not by tests for null or NaN, and results are stored whole.

namespace velkaro {

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The baseline block sums (SSE2, glibc's two-lane exp), the row kept or not: the compiler drops
// the store where it is not wanted. CPUs with AVX2 take the wide kernels instead.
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

} // namespace

KernelPath WidestKernelPath() {
    static const KernelPath widest = wide::CpuHasAvx512() ? KernelPath::Avx512
                                     : wide::CpuHasAvx2() ? KernelPath::Avx2
                                                          : KernelPath::Baseline;
    return widest;
}

namespace {
std::atomic<KernelPath>& PathInUse() {
    static std::atomic<KernelPath> path{WidestKernelPath()};
    return path;
}

bool CpuRuns(KernelPath path) {
    switch (path) {
    case KernelPath::Avx512:
        return wide::CpuHasAvx512();
    case KernelPath::Avx2:
        return wide::CpuHasAvx2();
    case KernelPath::Baseline:
        return true;
    }
    return false;
}

// The compiler's vectorisation of glibc's exp, built for AVX2 and for the baseline; the loader
// picks the clone the CPU supports. The row's last few samples always go through it, so that
// they get the same narrower exp functions as before the wide kernels.
__attribute__((target_clones("arch=x86-64-v3", "default"))) void
LibraryRow(const double* a, const double* b, const double* c, std::size_t n, double p, double q,
           double r, double scale, double* out) {
#pragma omp simd
    for (std::size_t j = 0; j < n; ++j) {
        out[j] = scale * VectorExp(p * a[j] + q * b[j] + r * c[j]);
    }
}

EEIBlockSums SumWithRow(const double* a, const double* b, const double* c, const double* dy,
                        const double* weight, std::size_t n, double p, double q, double r,
                        double scale, double shift, double* row) {
    switch (PathInUse().load(std::memory_order_relaxed)) {
    case KernelPath::Avx512:
        return wide::SumEEIBlockAvx512(a, b, c, dy, weight, n, p, q, r, scale, shift, row);
    case KernelPath::Avx2:
        return wide::SumEEIBlockAvx2(a, b, c, dy, weight, n, p, q, r, scale, shift, row);
    case KernelPath::Baseline:
        break;
    }
    return row != nullptr ? SumBlock<true>(a, b, c, dy, weight, n, p, q, r, scale, shift, row)
                          : SumBlock<false>(a, b, c, dy, weight, n, p, q, r, scale, shift, row);
}
} // namespace

KernelPath KernelPathInUse() {
    return PathInUse().load();
}

bool UseKernelPath(KernelPath path) {
    if (!CpuRuns(path)) {
        return false;
    }
    PathInUse().store(path);
    return true;
}

EEIBlockSums SumEEIBlock(const double* a, const double* b, const double* c, const double* dy,
                         const double* weight, std::size_t n, double p, double q, double r,
                         double scale, double shift) {
    return SumWithRow(a, b, c, dy, weight, n, p, q, r, scale, shift, nullptr);
}

EEIBlockSums SumEEIBlockKeepingRow(const double* a, const double* b, const double* c,
                                   const double* dy, const double* weight, std::size_t n, double p,
                                   double q, double r, double scale, double shift, double* row) {
    return SumWithRow(a, b, c, dy, weight, n, p, q, r, scale, shift, row);
}

namespace {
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
} // namespace

void SumDeviationBlocks(const double* eei, std::size_t n, std::span<const TargetBlock> targets,
                        std::span<EEIBlockSums> sums) {
    if (PathInUse().load(std::memory_order_relaxed) != KernelPath::Baseline) {
        wide::SumDeviationBlocksAvx2(eei, n, targets.data(), targets.size(), sums.data());
        return;
    }
    for (std::size_t t = 0; t < targets.size(); ++t) {
        sums[t] = LibraryDeviationBlock(eei, targets[t].dy, targets[t].weight, n, targets[t].shift);
    }
}

void EEIRowKernel(const double* a, const double* b, const double* c, std::size_t n, double p,
                  double q, double r, double scale, double* out) {
    std::size_t done = 0;
    switch (PathInUse().load(std::memory_order_relaxed)) {
    case KernelPath::Avx512:
        wide::EEIRowAvx512(a, b, c, n, p, q, r, scale, out);
        done = n - n % 4;
        break;
    case KernelPath::Avx2:
        wide::EEIRowAvx2(a, b, c, n, p, q, r, scale, out);
        done = n - n % 4;
        break;
    case KernelPath::Baseline:
        break;
    }
    LibraryRow(a + done, b + done, c + done, n - done, p, q, r, scale, out + done);
}

} // namespace velkaro
