#include "eei/EEIKernel.h"

#include "eei/X86Kernels.h"

#include <array>
#include <atomic>
#include <cmath>
#include <limits>

namespace velkaro {

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The portable kernels: the same sums in plain loops, exp from the standard library.
EEIBlockSums PortableSumBlock(const double* a, const double* b, const double* c, const double* dy,
                              const double* weight, std::size_t n, double p, double q, double r,
                              double scale, double shift, double* row) {
    double sumU = 0;
    double sumUU = 0;
    double sumUDy = 0;
    double min = kInfinity;
    double max = -kInfinity;
    for (std::size_t j = 0; j < n; ++j) {
        const double e = scale * std::exp(p * a[j] + q * b[j] + r * c[j]);
        if (row != nullptr) {
            row[j] = e;
        }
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

constexpr KernelSet kPortableKernels = {KernelPath::Portable,  "Portable",
                                        [] { return true; },   PortableSumBlock,
                                        PortableSumDeviations, PortableRow};

const auto& AllSets() {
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
    return *SetInUse().load(std::memory_order_relaxed);
}

} // namespace

std::span<const KernelSet* const> KernelSets() {
    return AllSets();
}

KernelPath WidestKernelPath() {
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
    Kernels().SumDeviations(eei, n, targets.data(), targets.size(), sums.data());
}

void EEIRowKernel(const double* a, const double* b, const double* c, std::size_t n, double p,
                  double q, double r, double scale, double* out) {
    Kernels().Row(a, b, c, n, p, q, r, scale, out);
}

} // namespace velkaro
