#include "eei/Vectors.h"
#include "welllog/Errors.h"

#include <gtest/gtest.h>

namespace velkaro {
namespace {

constexpr double kNull = -999.25;

TEST(MakeVectorCases, SizesByUpperIndexAndKeepsValues) {
    TVector v;
    MakeVector(v, 180);
    EXPECT_EQ(v, TVector(181, 0.0));

    v = {1, 2, 3};
    MakeVector(v, 4);
    EXPECT_EQ(v, (TVector{1, 2, 3, 0, 0}));
    MakeVector(v, 4);
    EXPECT_EQ(v, (TVector{1, 2, 3, 0, 0}));
    MakeVector(v, 1);
    EXPECT_EQ(v, (TVector{1, 2}));

    MakeVector(v, -1);
    EXPECT_TRUE(v.empty());
}

TEST(MakeVectorCases, RegressionNoCapAt32768Samples) {
    // A 5 km log sampled every 0.15 m holds over 33000 samples in one window.
    TVector v;
    MakeVector(v, 32768);
    EXPECT_EQ(v.size(), 32769u);
    MakeVector(v, 999999);
    EXPECT_EQ(v.size(), 1000000u);
}

TEST(MakeMatrixCases, SizesRowsAndColumns) {
    TMatrix m;
    MakeMatrix(m, 2, 3);
    ASSERT_EQ(m.size(), 3u);
    for (const TVector& row : m) {
        EXPECT_EQ(row, TVector(4, 0.0));
    }
    m[0][0] = 7;
    MakeMatrix(m, 3, 4);
    EXPECT_EQ(m[0], (TVector{7, 0, 0, 0, 0}));
    EXPECT_EQ(m[3].size(), 5u);

    MakeMatrix(m, 1, -1);
    EXPECT_TRUE(m.empty());
    MakeMatrix(m, 180, 40000);
    EXPECT_EQ(m.size(), 181u);
    EXPECT_EQ(m[180].size(), 40001u);
}

TEST(MeanSkipNullCases, SkipsNullSamples) {
    EXPECT_EQ(MeanSkipNull(0, 2, kNull, {1, kNull, 3}), 2.0);
    EXPECT_EQ(MeanSkipNull(1, 2, kNull, {100, 4, 6}), 5.0);
    // Only an exact match is null.
    EXPECT_EQ(MeanSkipNull(0, 1, kNull, {-999.0, -999.5}), -999.25);
}

TEST(MeanSkipNullCases, AllNullIsAnInvalidOperation) {
    try {
        MeanSkipNull(0, 1, kNull, {kNull, kNull});
        FAIL() << "a mean over nulls only has no value";
    } catch (const FloatingPointError& error) {
        EXPECT_STREQ(error.what(), "Invalid floating point operation");
    }
}

TEST(CorrelSkipNullCases, UsesOnlyPairsWithoutNull) {
    EXPECT_DOUBLE_EQ(CorrelSkipNull(0, 3, kNull, {1, 2, 3, 4}, {2, 4, 6, kNull}), 1.0);
    EXPECT_DOUBLE_EQ(CorrelSkipNull(0, 3, kNull, {1, 2, 3, 4}, {6, 4, 2, 0}), -1.0);
    // A null in x removes the pair although y is valid, and the means are those of the used
    // pairs: with the pair (kNull, 100) counted, the result would not be 1.
    EXPECT_DOUBLE_EQ(CorrelSkipNull(0, 3, kNull, {kNull, 1, 2, 3}, {100, 1, 2, 3}), 1.0);
    EXPECT_DOUBLE_EQ(CorrelSkipNull(0, 3, kNull, {5, 1, 2, 3}, {kNull, 3, 2, 1}), -1.0);
    // Only lo..hi is read.
    EXPECT_DOUBLE_EQ(CorrelSkipNull(1, 3, kNull, {50, 1, 2, 3}, {-50, 1, 2, 3}), 1.0);
}

TEST(CorrelSkipNullCases, MatchesAHandComputedCoefficient) {
    // x = 1..5, y = 2, 1, 4, 3, 5: sxy = 8, sxx = 10, syy = 10.
    EXPECT_DOUBLE_EQ(CorrelSkipNull(0, 4, kNull, {1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}), 0.8);
}

TEST(CorrelSkipNullCases, NoVariationOrNoPairIsAnInvalidOperation) {
    const struct {
        TVector x, y;
    } cases[] = {
        {{1, 2, 3}, {7, 7, 7}},   // constant target
        {{4, 4}, {1, 2}},         // constant log
        {{1}, {2}},               // a window of one sample
        {{kNull, 2}, {1, kNull}}, // no pair without null
    };
    for (const auto& c : cases) {
        const int hi = static_cast<int>(c.x.size()) - 1;
        EXPECT_THROW(
            {
                try {
                    CorrelSkipNull(0, hi, kNull, c.x, c.y);
                } catch (const FloatingPointError& error) {
                    EXPECT_STREQ(error.what(), "Invalid floating point operation");
                    throw;
                }
            },
            FloatingPointError);
    }
}

} // namespace
} // namespace velkaro
