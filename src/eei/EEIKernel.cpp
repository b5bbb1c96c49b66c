/*
 * Sends each public kernel call to one of several interchangeable function tables, and supplies
 * the plain C++ table itself. One process-wide atomic pointer names the table in use: first use
 * sets it to the last listed set that this CPU runs, and UseKernelPath may replace it later. Each
 * call loads the pointer afresh, so a switch takes effect from the next call on.
 */
#include "eei/EEIKernel.h"

#include "eei/Bootstrap.h"
#include "eei/X86Kernels.h"

#include <array>
#include <atomic>
#include <cmath>
#include <limits>

namespace velkaro {

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The portable kernels: the same sums in plain loops, exp from the standard library.
EEIBlockSums PortableSumBlock(const double* a, const double* b, const double* c, const double* dy,
                              const double* weight, std::size_t n, double p, double q, double r,
                              double scale, double shift, double* row) {
    double sumU = 0;
    double sumUU = 0;
    double sumUDy = 0;
    // Starting from the infinities makes a block without a weighted sample return Min = +inf and
    // Max = -inf, which change nothing when merged with another block's extremes.
    double min = kInfinity;
    double max = -kInfinity;
    for (std::size_t j = 0; j < n; ++j) {
        const double e = scale * std::exp(p * a[j] + q * b[j] + r * c[j]);
        if (row != nullptr) {
            row[j] = e;
        }
        // A weight of 0 cancels the sample without a branch, but only while e is finite: 0 times
        // infinity would put NaN in all three sums. Hence the logarithms must be finite even for
        // samples that take no part.
        const double u = (e - shift) * weight[j];
        sumU += u;
        sumUU += u * u;
        sumUDy += u * dy[j];
        if (weight[j] > 0.5) {
            min = e < min ? e : min;
            max = e > max ? e : max;
        }
    }
    return {sumU, sumUU, sumUDy, min, max};
}

// Takes no exponential: `eei` holds values already computed for these n samples, such as the row
// PortableSumBlock fills.
void PortableSumDeviations(const double* eei, std::size_t n, const TargetBlock* targets,
                           std::size_t count, EEIBlockSums* sums) {
    for (std::size_t t = 0; t < count; ++t) {
        double sumU = 0;
        double sumUU = 0;
        double sumUDy = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const double u = (eei[j] - targets[t].shift) * targets[t].weight[j];
            sumU += u;
            sumUU += u * u;
            sumUDy += u * targets[t].dy[j];
        }
        sums[t] = {sumU, sumUU, sumUDy, 0, 0};
    }
}

void PortableRow(const double* a, const double* b, const double* c, std::size_t n, double p,
                 double q, double r, double scale, double* out) {
    for (std::size_t j = 0; j < n; ++j) {
        out[j] = scale * std::exp(p * a[j] + q * b[j] + r * c[j]);
    }
}

} // namespace

// Pearson's r of each resample from its raw sums, as the sums about the resample's means: each
// angle's three sums run over the blocks for the whole group at once.
void PortableCorrelateResamples(const BlockSumTable& t, const double* weight, double* r,
                                std::size_t* strongest) {
    constexpr std::size_t kG = kResampleGroup;
    const std::size_t blocks = t.Blocks;
    double n[kG] = {}, sy[kG] = {}, syy[kG] = {};
    for (std::size_t b = 0; b < blocks; ++b) {
        for (std::size_t g = 0; g < kG; ++g) {
            // Weights lie block by block, eight resamples side by side: with kG = 8, block 2 of
            // resample 3 is weight[19]. A block drawn twice counts its pairs and sums twice.
            n[g] += weight[b * kG + g] * t.Pairs[b];
            sy[g] += weight[b * kG + g] * t.Dy[b];
            syy[g] += weight[b * kG + g] * t.DyDy[b];
        }
    }
    double sTT[kG], strongestSize[kG];
    for (std::size_t g = 0; g < kG; ++g) {
        // The sum of squares about the mean, from raw sums: values 1, 2, 3 give 14 - 6 * 6 / 3 =
        // 2. A member with no blocks drawn has n = 0, so 0 / 0 makes this NaN.
        sTT[g] = syy[g] - sy[g] * sy[g] / n[g];
        strongestSize[g] = -1; // below any |r|
        strongest[g] = t.Angles;
    }
    for (std::size_t a = 0; a < t.Angles; ++a) {
        double su[kG] = {}, suu[kG] = {}, suy[kG] = {};
        // The table holds all blocks of one angle together: with 10 blocks, angle 2 begins at
        // entry 20.
        const double* u = &t.U[a * blocks];
        const double* uu = &t.UU[a * blocks];
        const double* uy = &t.UDy[a * blocks];
        for (std::size_t b = 0; b < blocks; ++b) {
            for (std::size_t g = 0; g < kG; ++g) {
                su[g] += weight[b * kG + g] * u[b];
                suu[g] += weight[b * kG + g] * uu[b];
                suy[g] += weight[b * kG + g] * uy[b];
            }
        }
        for (std::size_t g = 0; g < kG; ++g) {
            const double sxx = suu[g] - su[g] * su[g] / n[g];
            const double sxy = suy[g] - su[g] * sy[g] / n[g];
            // Both comparisons are false for NaN too, so an empty member gets NaN at every angle
            // and its `strongest` stays at t.Angles.
            const double value = sxx > 0 && sTT[g] > 0 ? sxy / std::sqrt(sxx * sTT[g]) : kNaN;
            r[a * kG + g] = value;
            // Strictly larger, so that the first of equal angles stays; NaN is never larger, and
            // an infinite r (spreads whose product underflowed) is no peak either.
            const double size = std::fabs(value);
            if (size > strongestSize[g] && size <= std::numeric_limits<double>::max()) {
                strongestSize[g] = size;
                strongest[g] = a;
            }
        }
    }
}

namespace {

// The entries follow the field order of KernelSet. Runs is true here on any machine, so a usable
// set exists whatever the CPU.
constexpr KernelSet kPortableKernels = {
    KernelPath::Portable,  "Portable",  [] { return true; },       PortableSumBlock,
    PortableSumDeviations, PortableRow, PortableCorrelateResamples};

const auto& AllSets() {
    // Order matters: WidestSet keeps the last set that runs, so a wider set belongs after the
    // narrower ones. The array is static because KernelSets hands out a span over it.
    static const auto sets = std::to_array<const KernelSet*>({
        &kPortableKernels,
#if defined(__x86_64__)
            &x86::kBaselineKernels, &x86::kAvx2Kernels, &x86::kAvx512Kernels,
#endif
    });
    return sets;
}

const KernelSet* SetOf(KernelPath path) {
    for (const KernelSet* set : AllSets()) {
        if (set->Path == path) {
            return set;
        }
    }
    return nullptr;
}

const KernelSet* WidestSet() {
    const KernelSet* widest = &kPortableKernels;
    for (const KernelSet* set : AllSets()) {
        // No early stop: where all but the AVX-512 set run, the result is the AVX2 one.
        if (set->Runs()) {
            widest = set;
        }
    }
    return widest;
}

// Chosen once, when first used; tests and benchmarks may choose another for a while.
std::atomic<const KernelSet*>& SetInUse() {
    static std::atomic<const KernelSet*> set{WidestSet()};
    return set;
}

const KernelSet& Kernels() {
    // Relaxed order is enough to get one whole pointer, old or new; a switch made by another
    // thread may be seen a little late.
    return *SetInUse().load(std::memory_order_relaxed);
}

} // namespace

std::span<const KernelSet* const> KernelSets() {
    return AllSets();
}

KernelPath WidestKernelPath() {
    // Kept apart from the set in use, so UseKernelPath does not alter this answer.
    static const KernelPath widest = WidestSet()->Path;
    return widest;
}

KernelPath KernelPathInUse() {
    return Kernels().Path;
}

bool UseKernelPath(KernelPath path) {
    const KernelSet* set = SetOf(path);
    if (set == nullptr || !set->Runs()) {
        return false;
    }
    // Applies to all threads and lasts until the next call; to restore the earlier choice, read
    // KernelPathInUse beforehand.
    SetInUse().store(set);
    return true;
}

EEIBlockSums SumEEIBlock(const double* a, const double* b, const double* c, const double* dy,
                         const double* weight, std::size_t n, double p, double q, double r,
                         double scale, double shift) {
    return Kernels().SumBlock(a, b, c, dy, weight, n, p, q, r, scale, shift, nullptr);
}

EEIBlockSums SumEEIBlockKeepingRow(const double* a, const double* b, const double* c,
                                   const double* dy, const double* weight, std::size_t n, double p,
                                   double q, double r, double scale, double shift, double* row) {
    return Kernels().SumBlock(a, b, c, dy, weight, n, p, q, r, scale, shift, row);
}

void SumDeviationBlocks(const double* eei, std::size_t n, std::span<const TargetBlock> targets,
                        std::span<EEIBlockSums> sums) {
    // Only the number of targets is passed on, so `sums` must have room for at least that many
    // entries.
    Kernels().SumDeviations(eei, n, targets.data(), targets.size(), sums.data());
}

void EEIRowKernel(const double* a, const double* b, const double* c, std::size_t n, double p,
                  double q, double r, double scale, double* out) {
    Kernels().Row(a, b, c, n, p, q, r, scale, out);
}

void CorrelateResampleGroup(const BlockSumTable& sums, const double* weight, double* r,
                            std::size_t* strongest) {
    Kernels().CorrelateResamples(sums, weight, r, strongest);
}

} // namespace velkaro
