#include "eei/Interfaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace velkaro {
namespace {

constexpr double kNull = -999.25;

// Three layers of two samples each, K = 0.25. Worked by hand, each contrast over the mean of
// its two samples:
//   layer 1 to 2: dVp = -500/2750 = -0.1818182, dVs = -500/1250 = -0.4, dDen = -0.2/2.3 =
//   -0.0869565; A = (-0.1818182 - 0.0869565)/2 = -0.1343874,
//   B = -0.0909091 - 0.5 (-0.8 - 0.0869565) = 0.3525692;
//   layer 2 to 3: dVp = 1000/3000 = 0.3333333, dVs = 1000/1500 = 0.6666667, dDen = 0.3/2.35 =
//   0.1276596; A = 0.2304965, B = 0.1666667 - 0.5 (1.3333333 + 0.1276596) = -0.5638298.
// Within a layer nothing changes: A = B = 0. The colour is the mean of the two samples'.
TEST(InterfacePointCases, ThreeLayersWorkedByHand) {
    const std::vector<double> depth = {100, 101, 102, 103, 104, 105};
    const std::vector<double> vp = {3000, 3000, 2500, 2500, 3500, 3500};
    const std::vector<double> vs = {1500, 1500, 1000, 1000, 2000, 2000};
    const std::vector<double> den = {2.4, 2.4, 2.2, 2.2, 2.5, 2.5};
    const std::vector<double> color = {0, 0, 1, 1, 0.5, kNull};
    const std::vector<InterfacePoint> points =
        InterfacePoints(depth, vp, vs, den, color, 0.25, kNull);
    ASSERT_EQ(points.size(), 5u);
    struct Expected {
        double depth, a, b, color;
    };
    const Expected expected[] = {{100.5, 0, 0, 0},
                                 {101.5, -0.1343874, 0.3525692, 0.5},
                                 {102.5, 0, 0, 1},
                                 {103.5, 0.2304965, -0.5638298, 0.75},
                                 {104.5, 0, 0, kNull}};
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].Depth, expected[i].depth);
        EXPECT_NEAR(points[i].Intercept, expected[i].a, 1e-7) << i;
        EXPECT_NEAR(points[i].Gradient, expected[i].b, 1e-7) << i;
        EXPECT_EQ(points[i].Color, expected[i].color) << i;
    }
    // A sample without a log (or with one at or below 0) takes its two interfaces with it.
    std::vector<double> holed = vs;
    holed[2] = kNull;
    EXPECT_EQ(InterfacePoints(depth, vp, holed, den, {}, 0.25, kNull).size(), 3u);
    holed[2] = -1;
    EXPECT_EQ(InterfacePoints(depth, vp, holed, den, {}, 0.25, kNull).size(), 3u);
    // Logs shorter than the depths give the interfaces they have; a colour log shorter than
    // the others gives no colour.
    const std::vector<double> shortVp(vp.begin(), vp.begin() + 3);
    EXPECT_EQ(InterfacePoints(depth, shortVp, vs, den, color, 0.25, kNull).size(), 2u);
    const std::vector<double> shortColor(color.begin(), color.begin() + 4);
    const std::vector<InterfacePoint> uncoloured =
        InterfacePoints(depth, vp, vs, den, shortColor, 0.25, kNull);
    ASSERT_EQ(uncoloured.size(), 5u);
    EXPECT_EQ(uncoloured[1].Color, kNull);
}

// A zero Vs or density is no rock: the interfaces on either side of such a sample are left out,
// never given the contrast of a layer against nothing (2 over one zero, 0/0 over two). The three
// layers of ThreeLayersWorkedByHand, their interfaces at 100.5, 101.5 ... 104.5.
TEST(InterfacePointCases, ZeroVsOrDensityTakesItsInterfacesWithIt) {
    struct Case {
        const char* name;
        std::vector<double> vs, den;
        std::vector<double> depths; // of the interfaces left
    };
    const std::vector<double> vs = {1500, 1500, 1000, 1000, 2000, 2000};
    const std::vector<double> den = {2.4, 2.4, 2.2, 2.2, 2.5, 2.5};
    const std::vector<Case> cases = {
        {"zero Vs", {1500, 1500, 0, 1000, 2000, 2000}, den, {100.5, 103.5, 104.5}},
        {"zero density", vs, {2.4, 2.4, 2.2, 0, 2.5, 2.5}, {100.5, 101.5, 104.5}},
        {"zero Vs on two samples running", {1500, 1500, 0, 0, 2000, 2000}, den, {100.5, 104.5}},
        {"zero density on two samples running", vs, {2.4, 0, 0, 2.2, 2.5, 2.5}, {103.5, 104.5}},
    };
    const std::vector<double> depth = {100, 101, 102, 103, 104, 105};
    const std::vector<double> vp = {3000, 3000, 2500, 2500, 3500, 3500};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<InterfacePoint> points =
            InterfacePoints(depth, vp, c.vs, c.den, {}, 0.25, kNull);
        std::vector<double> depths;
        for (const InterfacePoint& point : points) {
            depths.push_back(point.Depth);
            EXPECT_TRUE(std::isfinite(point.Intercept) && std::isfinite(point.Gradient))
                << "at " << point.Depth;
        }
        EXPECT_EQ(depths, c.depths);
    }
}

// For small contrasts the projection of an interface onto chi is half the change of ln EEI(chi)
// across it, ln EEI = p ln Vp + q ln Vs + r ln Den + const with p = cos chi + sin chi,
// q = -8K sin chi, r = cos chi - 4K sin chi, evaluated here from the logs. A contrast over the
// mean of its samples is 2 tanh(dln/2) = dln - dln^3/12 + ..., so the two differ by the third
// power of the contrasts: contrasts within 2 % keep each interface within
// (|p| + |q| + |r|)/2 x 0.02^3/12 of it, at most (sqrt 2 + 8K + 1 + 4K)/2 x 6.7e-7 = 2.0e-6
// for K = 0.3.
TEST(InterfacePointCases, ProjectionIsHalfTheChangeOfLnEEIForSmallContrasts) {
    std::mt19937 random(12);
    std::uniform_real_distribution<double> step(-0.02, 0.02);
    const std::size_t n = 400;
    std::vector<double> depth(n), vp(n), vs(n), den(n);
    double lnVp = std::log(3000.0), lnVs = std::log(1600.0), lnDen = std::log(2.3);
    for (std::size_t j = 0; j < n; ++j) {
        depth[j] = 1000 + 0.15 * static_cast<double>(j);
        vp[j] = std::exp(lnVp += step(random));
        vs[j] = std::exp(lnVs += step(random));
        den[j] = std::exp(lnDen += step(random) / 2);
    }
    const double k = 0.3;
    const std::vector<InterfacePoint> points = InterfacePoints(depth, vp, vs, den, {}, k, kNull);
    ASSERT_EQ(points.size(), n - 1);
    double worst = 0;
    for (int chi = -90; chi <= 90; chi += 15) {
        const double radians = chi * std::numbers::pi / 180;
        const double p = std::cos(radians) + std::sin(radians);
        const double q = -8 * k * std::sin(radians);
        const double r = std::cos(radians) - 4 * k * std::sin(radians);
        for (std::size_t j = 0; j + 1 < n; ++j) {
            const double halfChange = 0.5 * (p * std::log(vp[j + 1] / vp[j]) +
                                             q * std::log(vs[j + 1] / vs[j]) +
                                             r * std::log(den[j + 1] / den[j]));
            const double projected =
                points[j].Intercept * std::cos(radians) + points[j].Gradient * std::sin(radians);
            worst = std::max(worst, std::fabs(projected - halfChange));
        }
    }
    EXPECT_LT(worst, 2.0e-6);
    EXPECT_GT(worst, 0) << "a first-order relation, not an identity";
}

} // namespace
} // namespace velkaro
