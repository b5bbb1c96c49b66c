#include "eei/Bootstrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace velkaro {
namespace {

// A bed boundary: `half` samples of +1 over `half` of -1. The mean is 0 and the variance 1, and
// of the m - k products at lag k <= half, 2 (half - k) are +1 (both samples on one side of the
// boundary) and k are -1 (across it), so the autocovariance (sum / m) is exactly (m - 3k) / m.
std::vector<double> BedBoundary(std::size_t half) {
    std::vector<double> series(2 * half, 1.0);
    std::fill(series.begin() + static_cast<std::ptrdiff_t>(half), series.end(), -1.0);
    return series;
}

// Politis & White (2004) with Patton, Politis & White (2009) for the circular bootstrap, worked
// by hand over the bed boundary. The cut-off is the lag before the first kn = max(5,
// ceil(sqrt(log10 m))) = 5 autocorrelations in a row inside 2 sqrt(log10 m / m); the bandwidth
// M is twice it; the flat-top window weighs lag k by 1 up to k/M = 1/2, then 2 (1 - k/M) down
// to 0 at M; g = gamma0 + 2 sum(w gamma_k), G = 2 sum(w k gamma_k), D = 4/3 g^2 and
// b = (2 G^2 / D)^(1/3) n^(1/3) = (3/2 (G/g)^2)^(1/3) n^(1/3).
//
// half 8 (m 16): rho_k = (16 - 3k)/16 = 13, 10, 7, 4, 1, -2, -5 (/16) for k = 1..7. The band is
//   2 sqrt(1.2041/16) = 0.5487: rho_2 = 0.625 lies outside, rho_3..rho_7 inside, so the cut-off
//   is 2 and M = 4, with weights 1, 1, 1/2, 0 at lags 1..4.
//   g = 1 + 2 (13 + 10 + 7/2)/16 = 69/16, G = 2 (13 + 20 + 21/2)/16 = 87/16,
//   3/2 (87/69)^2 = 2523/1058, whose cube root is 1.33601.
//   n = 1000: b = 13.360 -> 13;  n = 16: b = 1.33601 x 2.51984 = 3.367 -> 3.
//   A rectangular window (weights 1, 1, 1, 1) gives g = 84/16, G = 140/16, 3/2 (5/3)^2 = 25/6,
//   cube root 1.60915: 16.09 -> 16 and 4.05 -> 4.
// half 10 (m 20): rho_k = (20 - 3k)/20 = 17, 14, 11, 8, 5, 2, -1, -4 (/20) for k = 1..8. The band
//   is 2 sqrt(1.3010/20) = 0.5101: rho_3 = 0.55 lies outside, rho_4..rho_8 inside, so the cut-off
//   is 3 and M = 6, with weights 1, 1, 1, 2/3, 1/3, 0 at lags 1..6.
//   g = 1 + 2 (17 + 14 + 11 + 16/3 + 5/3)/20 = 59/10,
//   G = 2 (17 + 28 + 33 + 64/3 + 25/3)/20 = 323/30, 3/2 (323/177)^2 = 4.99516, cube root 1.70942.
//   n = 8000: b = 34.19 -> 34. A rectangular window gives g = 67/10, G = 147/10,
//   3/2 (147/67)^2 = 7.22065, cube root 1.93282: 38.66 -> 39.
TEST(BlockLengthCases, LagsPastHalfTheBandwidthWeighLessTheFurtherTheyLie) {
    const struct {
        std::size_t half;
        std::size_t n;
        std::size_t expected;
    } cases[] = {{8, 1000, 13}, {8, 16, 3}, {10, 8000, 34}};
    for (const auto& c : cases) {
        EXPECT_EQ(PolitisWhiteBlockLength(BedBoundary(c.half), c.n), c.expected)
            << "a boundary of " << c.half << " over " << c.half << " samples, n " << c.n;
    }
}

} // namespace
} // namespace velkaro
