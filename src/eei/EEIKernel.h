#pragma once

#include <cstddef>
#include <span>

// The inner loops of the chi scan: one exp per sample and angle. Kept apart so that they alone
// are built for SIMD, once per instruction set, each set an entry of one list chosen from once.
// With them, the inner loop of the bootstrap of the strongest angle: sums per resample and angle.

namespace velkaro {

struct BlockSumTable; // Bootstrap.h

// The instruction sets the kernels are written for. Portable is plain C++ with the standard
// library's exp and runs on any machine; the others are built on x86-64 only: Baseline (SSE2,
// glibc's two-lane vector exp), Avx2 and Avx512 (the exponential inline). Every set keeps the
// scan within the tolerances of ChiScan.h; their last digits may differ.
enum class KernelPath { Portable, Baseline, Avx2, Avx512 };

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

// Resamples of the bootstrap taken together: their block counts side by side (one vector of
// eight doubles on AVX-512), so that the sums of each angle are taken for all of them in one pass
// over the blocks.
constexpr std::size_t kResampleGroup = 8;

// The correlations of one group of bootstrap resamples with the target at every angle of `sums`,
// resample g having drawn block b weight[b * kResampleGroup + g] times (0 for all blocks where
// the group has fewer members): r[angle * kResampleGroup + g] is Pearson's r of that resample
// (NaN where EEI or the target does not vary in it), strongest[g] the first angle of its largest
// finite |r| (sums.Angles where none is finite). Every set keeps r within the scan's correlation
// tolerance (ChiScan.h); their last digits may differ.
void CorrelateResampleGroup(const BlockSumTable& sums, const double* weight, double* r,
                            std::size_t* strongest);

// The plain C++ of the above, which the x86 baseline set shares: SSE2 has no fused multiply-add,
// and its two lanes gain nothing over what the compiler makes of the plain loops.
void PortableCorrelateResamples(const BlockSumTable& sums, const double* weight, double* r,
                                std::size_t* strongest);

// One instruction set's kernels: the functions above, as that set computes them (SumBlock keeps
// the row where `row` is not null), and whether the running CPU can run them.
struct KernelSet {
    KernelPath Path;
    const char* Name;
    bool (*Runs)();
    EEIBlockSums (*SumBlock)(const double* a, const double* b, const double* c, const double* dy,
                             const double* weight, std::size_t n, double p, double q, double r,
                             double scale, double shift, double* row);
    void (*SumDeviations)(const double* eei, std::size_t n, const TargetBlock* targets,
                          std::size_t count, EEIBlockSums* sums);
    void (*Row)(const double* a, const double* b, const double* c, std::size_t n, double p,
                double q, double r, double scale, double* out);
    void (*CorrelateResamples)(const BlockSumTable& sums, const double* weight, double* r,
                               std::size_t* strongest);
};

// The kernel sets built for this machine, narrowest first; the portable one is always there.
std::span<const KernelSet* const> KernelSets();

} // namespace velkaro
