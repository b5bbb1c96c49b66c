#include "welllog/VelocityUnits.h"
#include "welllog/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velkaro {
namespace {

TEST(ConvertVelocityCases, EveryCodeConvertsItsUnits) {
    struct Case {
        int code;
        double value;
        double expected;
    };
    const std::vector<Case> cases = {
        {0, 100.0, 3048.0},           // us/ft -> m/s
        {1, 100.0, 10000.0},          // us/ft -> ft/s
        {2, 500.0, 2000.0},           // us/m -> m/s
        {3, 2.5, 2500.0},             // km/s -> m/s
        {4, 2.5, 8202.1},             // km/s -> ft/s
        {5, 10000.0, 3048.0},         // ft/s -> m/s
        {6, 1000.0, 3280.84},         // m/s -> ft/s
        {7, 1234.5, 1234.5},          // unchanged
        {8, 500.0, 6561.68},          // us/m -> ft/s
        {0, 57.0, 5347.368421052632}, // a typical sandstone sonic
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ConvertVelocity(c.code, c.value), c.expected) << "code " << c.code;
    }
}

TEST(ConvertVelocityCases, SlownessAndVelocityRoundTrip) {
    // us/ft -> ft/s and us/m -> m/s are their own inverses.
    for (double slowness : {40.0, 57.3, 140.0, 250.5}) {
        EXPECT_DOUBLE_EQ(ConvertVelocity(1, ConvertVelocity(1, slowness)), slowness);
        EXPECT_DOUBLE_EQ(ConvertVelocity(2, ConvertVelocity(2, slowness)), slowness);
    }
}

TEST(ConvertVelocityCases, ZeroSlownessHasNoFiniteVelocity) {
    for (int code : {0, 1, 2, 8}) {
        EXPECT_TRUE(std::isinf(ConvertVelocity(code, 0.0))) << "code " << code;
    }
}

TEST(ConvertVelocityCases, UnknownCodeIsRefused) {
    EXPECT_THROW(ConvertVelocity(9, 1.0), AnalysisError);
    EXPECT_THROW(ConvertVelocity(-1, 1.0), AnalysisError);
}

} // namespace
} // namespace velkaro
