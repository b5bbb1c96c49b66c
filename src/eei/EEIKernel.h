#pragma once

#include <cstddef>
#include <span>

// The inner loops of the chi scan: one exp per sample and angle, vectorised. Kept apart so that
// they alone are built for SIMD, once per instruction set.

namespace velkaro {

// The instruction sets the kernels are written for. The AVX2 and AVX-512 kernels give the same
// bits; the baseline one (SSE2, for older CPUs) uses glibc's two-lane exp and two partial sums,
// so its last digits may differ.
enum class KernelPath { Baseline, Avx2, Avx512 };

// The widest path this CPU runs; the kernels take it unless told otherwise.
KernelPath WidestKernelPath();
KernelPath KernelPathInUse();
// Makes every kernel below take `path`, for tests and benchmarks that compare the paths. Returns
// false, changing nothing, if this CPU cannot run it.
bool UseKernelPath(KernelPath path);

// Sums of one block of samples at one angle, with u = EEI - shift and dy the target's deviation
// from its mean.
struct EEIBlockSums {
    double SumU = 0;
    double SumUU = 0;
    double SumUDy = 0;
    double Min = 0;
    double Max = 0;
};

// EEI = scale * exp(p a + q b + r c) for n samples, a, b, c the logarithms of the samples'
// ratios to their window means (finite everywhere; 0 for samples that take no part); returns
// the block's sums and extremes over the samples of weight 1 (the others have weight 0 and dy 0).
EEIBlockSums SumEEIBlock(const double* a, const double* b, const double* c, const double* dy,
                         const double* weight, std::size_t n, double p, double q, double r,
                         double scale, double shift);

// The same, also keeping each sample's EEI in row[0..n): further targets are correlated with the
// same EEI values without taking the exponential again.
EEIBlockSums SumEEIBlockKeepingRow(const double* a, const double* b, const double* c,
                                   const double* dy, const double* weight, std::size_t n, double p,
                                   double q, double r, double scale, double shift, double* row);

// One further target's part of a block: its deviations and weights from the block's first
// sample, and the value its EEI sums are taken about.
struct TargetBlock {
    const double* dy;
    const double* weight;
    double shift;
};

// Sums of one block for each further target: u = (eei - shift) * weight, summed with u^2 and
// u dy, into sums[t] for targets[t]. Min and Max are left at 0: the EEI range belongs to the
// analysis's own target. The targets are taken together, so that their sums run side by side.
void SumDeviationBlocks(const double* eei, std::size_t n, std::span<const TargetBlock> targets,
                        std::span<EEIBlockSums> sums);

// The EEI log itself: out[j] = scale * exp(p a + q b + r c) for every sample.
void EEIRowKernel(const double* a, const double* b, const double* c, std::size_t n, double p,
                  double q, double r, double scale, double* out);

} // namespace velkaro
