#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <vector>

namespace velkaro {

// EEI at one angle at every depth, straight from the formulas in long double (see
// OracleCorrelation): NaN where Vp, Vs or density has no value.
inline std::vector<long double> OracleEEI(const std::vector<double>& vp,
                                          const std::vector<double>& vs,
                                          const std::vector<double>& den, int chi, double null) {
    using Extended = long double;
    const auto meanOf = [null](const std::vector<double>& log) {
        Extended sum = 0;
        std::size_t count = 0;
        for (const double v : log) {
            if (v != null) {
                sum += v;
                ++count;
            }
        }
        return sum / static_cast<Extended>(count);
    };
    const Extended avgVp = meanOf(vp), avgVs = meanOf(vs), avgDen = meanOf(den);
    Extended sumSquaredRatio = 0;
    std::size_t ratios = 0;
    for (std::size_t j = 0; j < vp.size(); ++j) {
        if (vp[j] != null && vs[j] != null) {
            const Extended ratio = static_cast<Extended>(vs[j]) / vp[j];
            sumSquaredRatio += ratio * ratio;
            ++ratios;
        }
    }
    const Extended k = sumSquaredRatio / static_cast<Extended>(ratios);
    const Extended radians = chi * 3.141592653589793238462643383279502884L / 180;
    const Extended p = std::cos(radians) + std::sin(radians);
    const Extended q = -8 * k * std::sin(radians);
    const Extended r = std::cos(radians) - 4 * k * std::sin(radians);
    std::vector<Extended> eei(vp.size(), std::numeric_limits<Extended>::quiet_NaN());
    for (std::size_t j = 0; j < vp.size(); ++j) {
        if (vp[j] != null && vs[j] != null && den[j] != null) {
            eei[j] = avgVp * avgDen * std::pow(vp[j] / avgVp, p) * std::pow(vs[j] / avgVs, q) *
                     std::pow(den[j] / avgDen, r);
        }
    }
    return eei;
}

// The correlation of EEI at one angle with a target, evaluated straight from the formulas in
// long double, for tests that need the answer for logs of their own making. EEI (Whitcombe et
// al., 2002) is AvgVp AvgDen (Vp/AvgVp)^p (Vs/AvgVs)^q (Den/AvgDen)^r with p = cos chi + sin chi,
// q = -8 K sin chi and r = cos chi - 4 K sin chi; each mean is over its own log's samples that
// are not `null`, K the mean of (Vs/Vp)^2 over the depths with both velocities, and Pearson's r
// is taken over the depths where all four logs have a value.
inline long double OracleCorrelation(const std::vector<double>& vp, const std::vector<double>& vs,
                                     const std::vector<double>& den,
                                     const std::vector<double>& target, int chi, double null) {
    using Extended = long double;
    const std::vector<Extended> all = OracleEEI(vp, vs, den, chi, null);
    std::vector<Extended> eei, y;
    for (std::size_t j = 0; j < vp.size(); ++j) {
        if (!std::isnan(all[j]) && target[j] != null) {
            eei.push_back(all[j]);
            y.push_back(target[j]);
        }
    }
    Extended sumEEI = 0, sumY = 0;
    for (std::size_t i = 0; i < eei.size(); ++i) {
        sumEEI += eei[i];
        sumY += y[i];
    }
    const Extended meanEEI = sumEEI / static_cast<Extended>(eei.size());
    const Extended meanY = sumY / static_cast<Extended>(y.size());
    Extended sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < eei.size(); ++i) {
        sxy += (eei[i] - meanEEI) * (y[i] - meanY);
        sxx += (eei[i] - meanEEI) * (eei[i] - meanEEI);
        syy += (y[i] - meanY) * (y[i] - meanY);
    }
    return sxy / std::sqrt(sxx * syy);
}

// Ranks 1 to n of values, a run of equal values taking the mean of the ranks it spans, by a
// plain sort.
template <typename T> std::vector<long double> OracleRanks(const std::vector<T>& values) {
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<long double> ranks(values.size());
    for (std::size_t first = 0, last; first < order.size(); first = last) {
        for (last = first + 1; last < order.size() && values[order[last]] == values[order[first]];
             ++last) {
        }
        const long double rank = (static_cast<long double>(first + last) + 1) / 2;
        for (std::size_t i = first; i < last; ++i) {
            ranks[order[i]] = rank;
        }
    }
    return ranks;
}

// Spearman's rank correlation of x and y: the Pearson correlation of their ranks.
template <typename X, typename Y>
long double OracleSpearman(const std::vector<X>& x, const std::vector<Y>& y) {
    const std::vector<long double> rx = OracleRanks(x), ry = OracleRanks(y);
    const long double mean = (static_cast<long double>(x.size()) + 1) / 2;
    long double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxy += (rx[i] - mean) * (ry[i] - mean);
        sxx += (rx[i] - mean) * (rx[i] - mean);
        syy += (ry[i] - mean) * (ry[i] - mean);
    }
    return sxy / std::sqrt(sxx * syy);
}

} // namespace velkaro
