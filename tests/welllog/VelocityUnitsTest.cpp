#include "welllog/VelocityUnits.h"
#include "welllog/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace velkaro {

// A failed comparison of conversions shows the converter's number.
void PrintTo(VelocityConversion conversion, std::ostream* os) {
    *os << "conversion " << static_cast<int>(conversion);
}

namespace {

TEST(ConvertVelocityCases, EveryConversionConvertsItsUnits) {
    using enum VelocityConversion;
    struct Case {
        VelocityConversion conversion;
        double value;
        double expected;
    };
    const std::vector<Case> cases = {
        {UsPerFtToMPerS, 100.0, 3048.0},           // us/ft -> m/s
        {UsPerFtToFtPerS, 100.0, 10000.0},         // us/ft -> ft/s
        {UsPerMToMPerS, 500.0, 2000.0},            // us/m -> m/s
        {KmPerSToMPerS, 2.5, 2500.0},              // km/s -> m/s
        {KmPerSToFtPerS, 2.5, 8202.1},             // km/s -> ft/s
        {FtPerSToMPerS, 10000.0, 3048.0},          // ft/s -> m/s
        {MPerSToFtPerS, 1000.0, 3280.84},          // m/s -> ft/s
        {Unchanged, 1234.5, 1234.5},               // unchanged
        {UsPerMToFtPerS, 500.0, 6561.68},          // us/m -> ft/s
        {UsPerFtToMPerS, 57.0, 5347.368421052632}, // a typical sandstone sonic
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ConvertVelocity(c.conversion, c.value), c.expected)
            << "conversion " << static_cast<int>(c.conversion);
    }
}

TEST(ConvertVelocityCases, SlownessAndVelocityRoundTrip) {
    // us/ft -> ft/s and us/m -> m/s are their own inverses.
    for (double slowness : {40.0, 57.3, 140.0, 250.5}) {
        for (VelocityConversion conversion :
             {VelocityConversion::UsPerFtToFtPerS, VelocityConversion::UsPerMToMPerS}) {
            EXPECT_DOUBLE_EQ(ConvertVelocity(conversion, ConvertVelocity(conversion, slowness)),
                             slowness);
        }
    }
}

TEST(ConvertVelocityCases, ZeroSlownessHasNoFiniteVelocity) {
    using enum VelocityConversion;
    for (VelocityConversion conversion :
         {UsPerFtToMPerS, UsPerFtToFtPerS, UsPerMToMPerS, UsPerMToFtPerS}) {
        EXPECT_TRUE(std::isinf(ConvertVelocity(conversion, 0.0)))
            << "conversion " << static_cast<int>(conversion);
    }
}

// A conversion still to be taken from the header has no numbers of its own: converting by it
// is refused, as is a number the converter never stores.
TEST(ConvertVelocityCases, UnresolvedOrUnknownConversionIsRefused) {
    EXPECT_THROW(ConvertVelocity(VelocityConversion::FromHeader, 1.0), AnalysisError);
    EXPECT_THROW(ConvertVelocity(static_cast<VelocityConversion>(10), 1.0), AnalysisError);
    EXPECT_THROW(ConvertVelocity(static_cast<VelocityConversion>(-1), 1.0), AnalysisError);
}

// FromHeader takes the conversion the curve's header unit calls for, a slowness per foot or per
// metre to m/s and any other unit as it is; a conversion the user chose stands whatever the
// header says. The converted values are worked out by hand.
TEST(ResolveConversionCases, FromHeaderByTheHeaderUnitAChosenOneAsItIs) {
    using enum VelocityConversion;
    struct Case {
        VelocityConversion chosen;
        const char* headerUnit;
        VelocityConversion inForce;
        double value;
        double converted;
        const char* text;
    };
    const std::vector<Case> cases = {
        {FromHeader, "US/F", UsPerFtToMPerS, 100.0, 3048.0, "us/ft \u2192 m/s (from the header)"},
        {FromHeader, "usec/ft", UsPerFtToMPerS, 80.0, 3810.0, "us/ft \u2192 m/s (from the header)"},
        {FromHeader, " US/M ", UsPerMToMPerS, 400.0, 2500.0, "us/m \u2192 m/s (from the header)"},
        {FromHeader, "M/S", Unchanged, 3000.0, 3000.0, "no conversion (M/S, from the header)"},
        {FromHeader, "FT/S", Unchanged, 9000.0, 9000.0, "no conversion (FT/S, from the header)"},
        {FromHeader, "", Unchanged, 3000.0, 3000.0, "no conversion"},
        {KmPerSToMPerS, "US/F", KmPerSToMPerS, 2.5, 2500.0, "km/s \u2192 m/s"},
        {Unchanged, "US/F", Unchanged, 100.0, 100.0, "no conversion (US/F)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("header unit \"") + c.headerUnit + "\", chosen " +
                     std::to_string(static_cast<int>(c.chosen)));
        const UnitInForce unit = ResolveConversion(c.chosen, c.headerUnit);
        EXPECT_EQ(unit.Code, c.inForce);
        EXPECT_DOUBLE_EQ(ConvertVelocity(unit.Code, c.value), c.converted);
        EXPECT_EQ(UnitInForceText(unit), c.text);
    }
}

} // namespace
} // namespace velkaro
