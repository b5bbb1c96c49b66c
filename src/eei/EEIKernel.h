#pragma once

#include <cstddef>

// The inner loops of the chi scan: one exp per sample and angle, vectorised. Kept apart so that
// they alone are built for SIMD and cloned per instruction set.

namespace velkaro {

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
// ratios to their window means; returns the block's sums and extremes.
EEIBlockSums SumEEIBlock(const double* a, const double* b, const double* c, const double* dy,
                         std::size_t n, double p, double q, double r, double scale, double shift);

// The EEI log itself: out[j] = scale * exp(p a + q b + r c), or nullValue where a[j] is NaN (a
// null sample).
void EEIRowKernel(const double* a, const double* b, const double* c, std::size_t n, double p,
                  double q, double r, double scale, double nullValue, double* out);

} // namespace velkaro
