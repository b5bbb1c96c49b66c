#include "seismic/IbmFloat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace velkaro {
namespace {

// The value of an IBM word straight from its definition, in long double (exact: 24 bits).
long double IbmValue(std::uint32_t word) {
    const long double magnitude =
        std::ldexp(static_cast<long double>(word & 0x00FFFFFFu),
                   4 * (static_cast<int>((word >> 24) & 0x7Fu) - 64) - 24);
    return (word & 0x80000000u) != 0 ? -magnitude : magnitude;
}

std::uint32_t BitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Worked by hand: 0x42 is 16^2, 0x640000 / 2^24 = 0.390625, and 0.390625 x 256 = 100;
// 0x76A000 / 2^24 x 256 = 118.625; 0x3F is 16^-1 and 0x200000 / 2^24 = 1/8; 0.1f is
// 13421773 x 2^-27, whose fraction 0.1f x 2^24 = 1677721.625 rounds to 0x19999A, which reads back
// as 1677722 x 2^-24; 4194304.5 = 0x800001 x 2^-1 lies halfway between the IBM values
// 0x400000 x 2^0 and 0x400001 and goes to the even one, 4194305.5 to 0x400002 the same way.
TEST(IbmFloatCases, WorkedByHand) {
    struct Case {
        std::uint32_t ibm;
        float ieee;
    };
    for (const Case& c : {Case{0x42640000u, 100.0f}, Case{0xC276A000u, -118.625f},
                          Case{0x41100000u, 1.0f}, Case{0x3F200000u, 0.0078125f},
                          Case{0x00000000u, 0.0f}, Case{0x4019999Au, 0.100000024f}}) {
        EXPECT_EQ(IbmToIeee(c.ibm), c.ieee) << std::hex << c.ibm;
        EXPECT_EQ(IeeeToIbm(c.ieee), c.ibm) << c.ieee;
    }
    EXPECT_EQ(IeeeToIbm(0.1f), 0x4019999Au);
    EXPECT_EQ(IeeeToIbm(4194304.5f), 0x46400000u);
    EXPECT_EQ(IeeeToIbm(4194305.5f), 0x46400002u);
    EXPECT_EQ(IeeeToIbm(-0.0f), 0x80000000u);
    EXPECT_EQ(IeeeToIbm(std::numeric_limits<float>::infinity()), 0x7FFFFFFFu);
    EXPECT_EQ(IeeeToIbm(-std::numeric_limits<float>::infinity()), 0xFFFFFFFFu);
    EXPECT_EQ(IeeeToIbm(std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(IbmToIeee(0x7FFFFFFFu), std::numeric_limits<float>::infinity())
        << "about 7.2e75, beyond every float";
}

// IBM words of four exponents (every 13th normalised fraction of each, and the last) against
// their definition: the float read is the definition's value rounded once to float (below the
// smallest normal float for 0x20), and a value that is a float goes back to the same word.
TEST(IbmFloatCases, FractionsOfFourExponentsReadAsTheirValueAndBack) {
    for (const std::uint32_t exponent : {0x20u, 0x3Cu, 0x41u, 0x60u}) {
        for (std::uint32_t fraction = 0x100000u; fraction <= 0xFFFFFFu;
             fraction = fraction == 0xFFFFFFu ? 0x1000000u : std::min(fraction + 13, 0xFFFFFFu)) {
            for (const std::uint32_t sign : {0u, 0x80000000u}) {
                const std::uint32_t word = sign | exponent << 24 | fraction;
                const float read = IbmToIeee(word);
                const float expected = static_cast<float>(IbmValue(word));
                ASSERT_EQ(BitsOf(read), BitsOf(expected)) << std::hex << word;
                if (static_cast<long double>(read) == IbmValue(word)) {
                    ASSERT_EQ(IeeeToIbm(read), word) << std::hex << word;
                }
            }
        }
    }
}

// Floats of every exponent, drawn at random: the IBM word written is normalised and the nearest
// IBM value to the float (ties to the even fraction), judged against the neighbouring fractions
// by their values from the definition.
TEST(IbmFloatCases, EveryFloatBecomesTheNearestIbmValue) {
    std::mt19937 random(34);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 300000; ++i) {
        const std::uint32_t pattern = bits(random);
        float value = 0;
        std::memcpy(&value, &pattern, sizeof value);
        if (!std::isfinite(value) || value == 0) {
            continue;
        }
        const std::uint32_t word = IeeeToIbm(value);
        const std::uint32_t fraction = word & 0x00FFFFFFu;
        ASSERT_GE(fraction, 0x100000u) << "normalised: " << std::hex << word;
        ASSERT_EQ(word & 0x80000000u, pattern & 0x80000000u);
        const long double exact = value;
        const long double distance = std::fabs(IbmValue(word) - exact);
        for (const std::uint32_t neighbour : {word - 1, word + 1}) {
            if ((neighbour & 0x00FFFFFFu) < 0x100000u || (neighbour & 0x00FFFFFFu) > 0xFFFFFFu) {
                continue; // outside this exponent's fractions
            }
            const long double other = std::fabs(IbmValue(neighbour) - exact);
            ASSERT_LE(distance, other) << value;
            if (distance == other) {
                ASSERT_EQ(fraction % 2, 0u) << "a tie goes to the even fraction: " << value;
            }
        }
    }
}

} // namespace
} // namespace velkaro
