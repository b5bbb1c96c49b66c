// Speed of the chi-angle scan over one depth window, and its memory.
//
//   build/bench/velkaro-scan-bench
//
// For windows of 32,768 and 1,000,000 samples of a synthetic sand-shale well (slowness in us/ft
// converted to m/s, density, water saturation, colour log; 1 % nulls), times the whole scan:
// unit conversion, means, K, 181 angles with their EEI ranges and correlations. Prints the
// median of 5 runs against its goal, the cost per sample and angle, and the peak resident memory.

#include "eei/ChiScan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include <sys/resource.h>

namespace {

struct Window {
    std::vector<double> depth, vp, vs, den, target, color;
};

Window MakeWindow(std::size_t n) {
    std::mt19937 random(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Window w;
    double shale = 0.5;
    for (std::size_t j = 0; j < n; ++j) {
        shale = std::clamp(shale + 0.08 * (unit(random) - 0.5), 0.0, 1.0);
        const double porosity = 0.3 - 0.2 * shale + 0.02 * unit(random);
        const double vp = (5590 - 6930 * porosity - 2180 * shale) * (1 + 0.02 * unit(random));
        const double vs = (0.8 * vp / 1000 - 0.86) * 1000 * (1 + 0.02 * unit(random));
        w.depth.push_back(1000.0 + 0.1524 * static_cast<double>(j));
        w.vp.push_back(304800.0 / vp);
        w.vs.push_back(304800.0 / vs);
        w.den.push_back(2.65 * (1 - porosity) + 1.05 * porosity);
        w.target.push_back(porosity * (1 - 0.5 * shale) + 0.02 * unit(random));
        w.color.push_back(shale);
    }
    for (auto* log : {&w.vp, &w.vs, &w.den, &w.target}) {
        for (double& v : *log) {
            if (unit(random) < 0.0025) {
                v = -999.25;
            }
        }
    }
    return w;
}

double MedianSeconds(const Window& w, int rounds, double& sink) {
    velkaro::ScanInput in;
    in.Depth = w.depth;
    in.Vp = w.vp;
    in.Vs = w.vs;
    in.Den = w.den;
    in.Target = w.target;
    in.Color = w.color;
    in.NullValue = -999.25;
    in.VpUnit = 0;
    in.VsUnit = 0;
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
        const Window w = MakeWindow(c.samples);
        const double seconds = MedianSeconds(w, 5, sink);
        std::printf("%7zu samples: %8.2f ms (goal %5.0f ms, %.2f of it), %.2f ns per sample and "
                    "angle\n",
                    c.samples, seconds * 1e3, c.goalSeconds * 1e3, seconds / c.goalSeconds,
                    seconds * 1e9 / (static_cast<double>(c.samples) * velkaro::kChiCount));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "peak resident memory: %.0f MB (goal for the 1,000,000-sample scan: under 400 MB)\n",
        static_cast<double>(usage.ru_maxrss) / 1024.0);
    return sink == 12345.678 ? 1 : 0;
}
