#pragma once

#include "eei/EEIKernel.h"

#include <cstddef>

// The scan's kernels written out in AVX2 and AVX-512, with the exponential taken inline. They
// give the same bits as the compiler-vectorised AVX2 loops that call glibc's vector exp: the same
// exp algorithm lane by lane, and the same four partial sums in the same order. Only the time
// changes: no call and no spilling per four samples, and eight samples per instruction where the
// CPU has AVX-512. Callers choose among them with the CPU's features (EEIKernel.cpp).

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

} // namespace velkaro::wide
