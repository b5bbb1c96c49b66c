#pragma once

#include "eei/EEIKernel.h"

// The kernel sets of x86-64 CPUs. Built on x86-64 only: elsewhere the portable set serves.

#if defined(__x86_64__)
namespace velkaro::x86 {

extern const KernelSet kBaselineKernels; // SSE2, glibc's two-lane vector exp
extern const KernelSet kAvx2Kernels;     // the exponential inline, four samples at a time
extern const KernelSet kAvx512Kernels;   // the same, eight at a time

} // namespace velkaro::x86
#endif
