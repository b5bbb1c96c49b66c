// Speed of the chi-angle scan over one depth window, and its memory.
//
//   build/bench/velkaro-scan-bench
//
// For windows of 32,768 and 1,000,000 samples of a synthetic sand-shale well (slowness in us/ft
// converted to m/s, density, target, colour log; 0.25 % nulls), times the whole scan:
// unit conversion, means, K, 181 angles with their EEI ranges and correlations. Prints the
// median of 5 runs against its goal, the cost per sample and angle, and the peak resident memory.
// Then the 1,000,000-sample scan on each kernel set this CPU runs, beside the portable one: what
// the x86 sets, and the inline exponential of the AVX ones, are worth here.

#include "eei/ChiScan.h"
#include "eei/EEIKernel.h"

#include "SyntheticWell.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

// The well of the tests, its velocities turned into slownesses in us/ft so that the timing
// includes the unit conversion.
velkaro::Well MakeWindow(std::size_t n) {
    velkaro::Well w = velkaro::MakeWell(n, 42, 0.0025);
    for (auto* log : {&w.vp, &w.vs}) {
        for (double& v : *log) {
            v = v == -999.25 ? v : 304800.0 / v;
        }
    }
    return w;
}

double MedianSeconds(const velkaro::Well& w, int rounds, double& sink) {
    velkaro::ScanInput in = velkaro::ScanInputOf(w);
    in.VpUnit = velkaro::UnitCode::UsPerFtToMPerS;
    in.VsUnit = velkaro::UnitCode::UsPerFtToMPerS;
    std::vector<double> seconds;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const velkaro::WindowAnalysis result = velkaro::ScanChiAngles(in);
        const auto end = std::chrono::steady_clock::now();
        sink += result.ChiCorr[90];
        seconds.push_back(std::chrono::duration<double>(end - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

} // namespace

int main() {
    double sink = 0;
    struct Case {
        std::size_t samples;
        double goalSeconds;
    };
    for (const Case c : {Case{32768, 0.020}, Case{1000000, 0.5}}) {
        const velkaro::Well w = MakeWindow(c.samples);
        const double seconds = MedianSeconds(w, 5, sink);
        std::printf("%7zu samples: %8.2f ms (goal %5.0f ms, %.2f of it), %.2f ns per sample and "
                    "angle\n",
                    c.samples, seconds * 1e3, c.goalSeconds * 1e3, seconds / c.goalSeconds,
                    seconds * 1e9 / (static_cast<double>(c.samples) * velkaro::kChiCount));
    }
    const velkaro::Well big = MakeWindow(1000000);
    const velkaro::KernelPath widest = velkaro::KernelPathInUse();
    double portableSeconds = 0;
    for (const velkaro::KernelSet* set : velkaro::KernelSets()) {
        if (!velkaro::UseKernelPath(set->Path)) {
            continue; // this CPU cannot run it
        }
        const double seconds = MedianSeconds(big, 3, sink);
        portableSeconds = set->Path == velkaro::KernelPath::Portable ? seconds : portableSeconds;
        std::printf("1000000 samples on the %-8s kernels: %8.2f ms, %.2f of the portable set's\n",
                    set->Name, seconds * 1e3, seconds / portableSeconds);
    }
    velkaro::UseKernelPath(widest);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "peak resident memory: %.0f MB (goal for the 1,000,000-sample scan: under 400 MB)\n",
        static_cast<double>(usage.ru_maxrss) / 1024.0);
    return sink == 12345.678 ? 1 : 0;
}
