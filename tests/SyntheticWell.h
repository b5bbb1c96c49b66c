#pragma once

#include "eei/ChiScan.h"

#include <algorithm>
#include <random>
#include <vector>

namespace velkaro {

// Synthetic wells for tests and benchmarks: a sand-shale-like sequence where the target
// (porosity-like) follows the logs loosely. Velocities in m/s (times vpScale), density in g/cm3
// (times denScale); a fraction of the samples of every log except depth is null (-999.25).
struct Well {
    std::vector<double> depth, vp, vs, den, target, color;
};

inline Well MakeWell(std::size_t n, unsigned seed, double nullFraction, double vpScale = 1.0,
                     double denScale = 1.0, double targetOffset = 0.0) {
    constexpr double kNull = -999.25;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Well w;
    double shale = 0.5;
    for (std::size_t j = 0; j < n; ++j) {
        shale = std::clamp(shale + 0.08 * (unit(random) - 0.5), 0.0, 1.0);
        const double porosity = 0.3 - 0.2 * shale + 0.02 * unit(random);
        const double vp = (5590 - 6930 * porosity - 2180 * shale) * (1 + 0.03 * unit(random));
        w.depth.push_back(1500.0 + 0.1524 * static_cast<double>(j));
        w.vp.push_back(vp * vpScale);
        w.vs.push_back((0.8 * vp / 1000 - 0.86) * 1000 * (1 + 0.03 * unit(random)) * vpScale);
        w.den.push_back((2.65 * (1 - porosity) + 1.05 * porosity) * denScale);
        w.target.push_back(targetOffset + porosity * (1 - 0.5 * shale) + 0.02 * unit(random));
        w.color.push_back(shale);
    }
    for (auto* log : {&w.vp, &w.vs, &w.den, &w.target, &w.color}) {
        for (double& v : *log) {
            if (unit(random) < nullFraction) {
                v = kNull;
            }
        }
    }
    return w;
}

// The whole well as the window of a scan, unit codes unchanged.
inline ScanInput ScanInputOf(const Well& w, bool withColor = true) {
    ScanInput in;
    in.Depth = w.depth;
    in.Vp = w.vp;
    in.Vs = w.vs;
    in.Den = w.den;
    in.Target = w.target;
    if (withColor) {
        in.Color = w.color;
    }
    in.NullValue = -999.25;
    return in;
}

} // namespace velkaro
