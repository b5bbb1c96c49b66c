#pragma once

#include "eei/EEIKernel.h"

#include <cstddef>

// The scan's kernels written out in AVX2 and AVX-512, with the exponential taken inline: glibc's
// vector exp algorithm and table lane by lane, and four partial sums as the compiler-vectorised
// AVX2 loops keep them, without a call and spilling per four samples, and eight samples per
// instruction where the CPU has AVX-512. They are two entries of the kernel sets (X86Kernels.cpp).
// The bootstrap's sums per resample and angle as well, several angles at a time.

namespace velkaro::wide {

// Whether the running CPU (and its operating system) supports each kernel set.
bool CpuHasAvx2();
bool CpuHasAvx512();

EEIBlockSums SumEEIBlockAvx2(const double* a, const double* b, const double* c, const double* dy,
                             const double* weight, std::size_t n, double p, double q, double r,
                             double scale, double shift, double* row);
EEIBlockSums SumEEIBlockAvx512(const double* a, const double* b, const double* c, const double* dy,
                               const double* weight, std::size_t n, double p, double q, double r,
                               double scale, double shift, double* row);

void SumDeviationBlocksAvx2(const double* eei, std::size_t n, const TargetBlock* targets,
                            std::size_t count, EEIBlockSums* sums);

// The EEI log of the first n - n % 4 samples; the caller takes the last few, whose exp the
// vectorised loop takes with glibc's narrower functions.
void EEIRowAvx2(const double* a, const double* b, const double* c, std::size_t n, double p,
                double q, double r, double scale, double* out);
void EEIRowAvx512(const double* a, const double* b, const double* c, std::size_t n, double p,
                  double q, double r, double scale, double* out);

// The bootstrap's correlations of a group of resamples (CorrelateResampleGroup): the eight
// resamples as two vectors of four, or as one of eight.
void CorrelateResamplesAvx2(const BlockSumTable& sums, const double* weight, double* r,
                            std::size_t* strongest);
void CorrelateResamplesAvx512(const BlockSumTable& sums, const double* weight, double* r,
                              std::size_t* strongest);

} // namespace velkaro::wide
