// Speed of the chi-angle scan over one depth window, and its memory.
//
//   build/bench/velkaro-scan-bench [--bootstrap]
//
// For windows of 32,768 and 1,000,000 samples of a synthetic sand-shale well (slowness in us/ft
// converted to m/s, density, target, colour log; 0.25 % nulls), times the whole scan:
// unit conversion, means, K, 181 angles with their EEI ranges and correlations. Prints the
// median of 5 runs against its goal, the cost per sample and angle, and the peak resident memory.
// Then the 1,000,000-sample scan on each kernel set this CPU runs, beside the portable one: what
// the x86 sets, and the inline exponential of the AVX ones, are worth here. Last, the block
// bootstrap of the strongest angle (1,000 resamples, one thread) on each kernel set, over a
// window of 4,000 samples cut into as many blocks as a zone of a well gets (some 20) and as the
// most a window gets (256): the part of an analysis that every zone repeats whatever its length.
// With --bootstrap, only that.
// Exits 1 when a goal of the scan is missed (its times, the vector kernels' share of the
// portable ones' time, its memory).

#include "eei/Bootstrap.h"
#include "eei/ChiScan.h"
#include "eei/EEIKernel.h"

#include "SyntheticWell.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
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
    in.VpUnit = velkaro::VelocityConversion::UsPerFtToMPerS;
    in.VsUnit = velkaro::VelocityConversion::UsPerFtToMPerS;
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

// The bootstrap's table of a window of the well cut into `blocks` blocks, as the scan keeps it:
// per block, the pairs, the target's deviations from its mean and, per angle, EEI's deviations
// from its own mean.
velkaro::BlockSumTable TableOf(const velkaro::Well& w, std::size_t blocks) {
    const velkaro::WindowAnalysis scan = velkaro::ScanChiAngles(velkaro::ScanInputOf(w, false));
    const std::size_t n = w.target.size();
    velkaro::BlockSumTable t;
    t.Blocks = blocks;
    t.Angles = velkaro::kChiCount;
    t.Pairs.assign(blocks, 0.0);
    t.Dy.assign(blocks, 0.0);
    t.DyDy.assign(blocks, 0.0);
    t.U.assign(t.Angles * blocks, 0.0);
    t.UU.assign(t.Angles * blocks, 0.0);
    t.UDy.assign(t.Angles * blocks, 0.0);
    double meanY = 0;
    for (const double y : w.target) {
        meanY += y / static_cast<double>(n);
    }
    for (std::size_t a = 0; a < t.Angles; ++a) {
        const velkaro::TVector& eei = scan.EEIRows.Row(velkaro::ChiAtIndex(a));
        double meanU = 0;
        for (const double e : eei) {
            meanU += e / static_cast<double>(n);
        }
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t b = j * blocks / n;
            const double u = eei[j] - meanU, dy = w.target[j] - meanY;
            t.U[a * blocks + b] += u;
            t.UU[a * blocks + b] += u * u;
            t.UDy[a * blocks + b] += u * dy;
            if (a == 0) {
                t.Pairs[b] += 1;
                t.Dy[b] += dy;
                t.DyDy[b] += dy * dy;
            }
        }
    }
    return t;
}

double BootstrapMedianSeconds(const velkaro::BlockSumTable& t, int rounds, double& sink) {
    std::vector<double> seconds;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const velkaro::PeakIntervals intervals =
            velkaro::BootstrapPeak(t, 0.0, 1.0, 1000, velkaro::kDefaultBootstrapSeed, 1);
        const auto end = std::chrono::steady_clock::now();
        sink += intervals.ChiHigh;
        seconds.push_back(std::chrono::duration<double>(end - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// The scans of both windows, then the long one on each kernel set, and the memory they took.
// Returns the number of goals missed: each window's time, the widest kernels' speed against the
// portable ones (where the CPU has wider ones), the memory.
int TimeScans(double& sink) {
    int missed = 0;
    struct Case {
        std::size_t samples;
        double goalSeconds;
    };
    for (const Case c : {Case{32768, 0.020}, Case{1000000, 0.5}}) {
        const velkaro::Well w = MakeWindow(c.samples);
        const double seconds = MedianSeconds(w, 5, sink);
        std::printf("%7zu samples: %8.2f ms (goal %5.0f ms, %.2f of it, %s), %.2f ns per sample "
                    "and angle\n",
                    c.samples, seconds * 1e3, c.goalSeconds * 1e3, seconds / c.goalSeconds,
                    Verdict(seconds <= c.goalSeconds),
                    seconds * 1e9 / (static_cast<double>(c.samples) * velkaro::kChiCount));
        missed += seconds <= c.goalSeconds ? 0 : 1;
    }
    const velkaro::Well big = MakeWindow(1000000);
    double portableSeconds = 0, widestSeconds = 0;
    const velkaro::KernelSet* widest = nullptr;
    for (const velkaro::KernelSet* set : velkaro::KernelSets()) {
        if (!velkaro::UseKernelPath(set->Path)) {
            continue; // this CPU cannot run it
        }
        const double seconds = MedianSeconds(big, 3, sink);
        portableSeconds = set->Path == velkaro::KernelPath::Portable ? seconds : portableSeconds;
        widest = set;
        widestSeconds = seconds;
        std::printf("1000000 samples on the %-8s kernels: %8.2f ms, %.2f of the portable set's\n",
                    set->Name, seconds * 1e3, seconds / portableSeconds);
    }
    // The vector kernels take half the portable ones' time or less (a third with AVX-512, as
    // measured here); a build that loses them, or a CPU check that never picks them, shows here
    // whatever the machine's speed.
    if (widest != nullptr && widest->Path != velkaro::KernelPath::Portable &&
        widest->Path != velkaro::KernelPath::Baseline) {
        const double share = widestSeconds / portableSeconds;
        std::printf("the %s kernels: %.2f of the portable set's time (goal: 0.5 or less, %s)\n",
                    widest->Name, share, Verdict(share <= 0.5));
        missed += share <= 0.5 ? 0 : 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::printf(
        "peak resident memory: %.0f MB (goal for the 1,000,000-sample scan: under 400 MB, %s)\n",
        megabytes, Verdict(megabytes < 400));
    missed += megabytes < 400 ? 0 : 1;
    return missed;
}

void TimeBootstrap(double& sink) {
    const velkaro::Well zone = velkaro::MakeWell(4000, 42, 0.0);
    for (const std::size_t blocks : {std::size_t{21}, velkaro::kMaxBootstrapBlocks}) {
        const velkaro::BlockSumTable table = TableOf(zone, blocks);
        double portableSeconds = 0;
        for (const velkaro::KernelSet* set : velkaro::KernelSets()) {
            if (!velkaro::UseKernelPath(set->Path)) {
                continue;
            }
            const double seconds = BootstrapMedianSeconds(table, 9, sink);
            portableSeconds =
                set->Path == velkaro::KernelPath::Portable ? seconds : portableSeconds;
            std::printf("bootstrap, 1,000 resamples of %3zu blocks, %-8s kernels: %7.2f ms, %.2f "
                        "of the portable set's\n",
                        blocks, set->Name, seconds * 1e3, seconds / portableSeconds);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    double sink = 0;
    const velkaro::KernelPath widest = velkaro::KernelPathInUse();
    int missed = 0;
    if (argc < 2 || std::string_view(argv[1]) != "--bootstrap") {
        missed = TimeScans(sink);
    }
    TimeBootstrap(sink);
    velkaro::UseKernelPath(widest);
    if (missed > 0) {
        std::printf("%d goal%s MISSED\n", missed, missed == 1 ? "" : "s");
    }
    // The sink keeps the compiler from leaving out work whose results go unused.
    return missed > 0 || sink == 12345.678 ? 1 : 0;
}
