#include "eei/ChiCircle.h"

#include <algorithm>

namespace velkaro {

double OnChiRange(double chi) {
    if (chi > kChiMax) {
        return chi - kChiTurn;
    }
    if (chi < kChiMin) {
        return chi + kChiTurn;
    }
    return chi;
}

AngleNear NearAngle(double chi, double reference) {
    const double half = kChiTurn / 2;
    if (chi - reference >= half) {
        return {chi - kChiTurn, true};
    }
    if (chi - reference < -half) {
        return {chi + kChiTurn, true};
    }
    return {chi, false};
}

ChiArc ArcOf(std::span<double> angles) {
    std::sort(angles.begin(), angles.end());
    const std::size_t n = angles.size();
    // The arc leaves out the widest gap; the gap across the ends, from the greatest angle round
    // to the least, wins a tie, so that a set away from the ends keeps its plain order.
    std::size_t start = 0;
    double widest = angles.front() + kChiTurn - angles.back();
    for (std::size_t i = 1; i < n; ++i) {
        if (angles[i] - angles[i - 1] > widest) {
            widest = angles[i] - angles[i - 1];
            start = i;
        }
    }
    // The angles along the arc: from `start` on, those before it a half turn on.
    const auto along = [&](std::size_t k) {
        const std::size_t i = (start + k) % n;
        return i < start ? angles[i] + kChiTurn : angles[i];
    };
    const double median = n % 2 == 1 ? along(n / 2) : (along(n / 2 - 1) + along(n / 2)) / 2;
    return {along(0), OnChiRange(median), OnChiRange(along(n - 1))};
}

} // namespace velkaro
