/*
 * Walks down the logs pair by pair and turns each pair of usable neighbours into one point of
 * intercept, gradient and colour. Pairs with an unusable sample are skipped, so points do not line
 * up with sample indices; Depth tells where each belongs.
 */
#include "eei/Interfaces.h"

#include <algorithm>
#include <cmath>

namespace velkaro {

namespace {

bool Valid(double v, double null) {
    // NaN fails v > 0. Requiring positive values also keeps the mean that contrasts divide by
    // above 0.
    return v != null && v > 0 && std::isfinite(v);
}

} // namespace

std::vector<InterfacePoint> InterfacePoints(std::span<const double> depth,
                                            std::span<const double> vp,
                                            std::span<const double> vs,
                                            std::span<const double> den,
                                            std::span<const double> color, double k, double null) {
    std::vector<InterfacePoint> points;
    // Logs of another length than the depths': the interfaces of the samples all of them have.
    const std::size_t n = std::min({depth.size(), vp.size(), vs.size(), den.size()});
    if (color.size() < n) {
        color = {};
    }
    // Written as j + 1 < n because n - 1 would wrap round for empty logs.
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const std::size_t below = j + 1;
        if (!Valid(vp[j], null) || !Valid(vs[j], null) || !Valid(den[j], null) ||
            !Valid(vp[below], null) || !Valid(vs[below], null) || !Valid(den[below], null)) {
            continue;
        }
        // Each contrast over the mean of its two samples.
        const auto contrast = [&](std::span<const double> log) {
            // For example, 2000 above 3000 gives 1000 / 2500 = 0.4.
            return (log[below] - log[j]) / (0.5 * (log[below] + log[j]));
        };
        const double dVp = contrast(vp), dVs = contrast(vs), dDen = contrast(den);
        InterfacePoint point;
        point.Depth = 0.5 * (depth[j] + depth[below]);
        point.Intercept = 0.5 * (dVp + dDen);
        point.Gradient = 0.5 * dVp - 2 * k * (2 * dVs + dDen);
        point.Color = null;
        // Colour is tested against `null` alone, so zero and negative values count.
        if (!color.empty() && color[j] != null && color[below] != null) {
            point.Color = 0.5 * (color[j] + color[below]);
        }
        points.push_back(point);
    }
    return points;
}

} // namespace velkaro
