#include "seismic/IbmFloat.h"

#include <cmath>
#include <cstring>

namespace velkaro {

namespace {

constexpr std::uint32_t kSign = 0x80000000u;
constexpr std::uint32_t kLargestMagnitude = 0x7FFFFFFFu;
constexpr int kBias = 64;
constexpr int kFractionBits = 24;

} // namespace

float IbmToIeee(std::uint32_t ibm) {
    const std::uint32_t fraction = ibm & 0x00FFFFFFu;
    const int exponent = static_cast<int>((ibm >> 24) & 0x7Fu) - kBias;
    // Exact in double (24 bits, a power of two within its range); the one rounding is to float.
    const double magnitude =
        std::ldexp(static_cast<double>(fraction), 4 * exponent - kFractionBits);
    const float value = static_cast<float>(magnitude);
    return (ibm & kSign) != 0 ? -value : value;
}

std::uint32_t IeeeToIbm(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint32_t sign = bits & kSign;
    int exponent = static_cast<int>((bits >> 23) & 0xFFu);
    std::uint32_t mantissa = bits & 0x007FFFFFu;
    if (exponent == 0xFF) {
        return mantissa != 0 ? 0u : sign | kLargestMagnitude; // NaN; +-infinity
    }
    if (exponent == 0) {
        if (mantissa == 0) {
            return sign; // +-0
        }
        // A subnormal float: brought to 24 bits with the leading one, as a normal one has.
        exponent = 1;
        while ((mantissa & 0x00800000u) == 0) {
            mantissa <<= 1;
            --exponent;
        }
    } else {
        mantissa |= 0x00800000u;
    }
    // value = mantissa 2^(exponent - 150) = fraction 16^hex 2^-24, with the fraction shifted
    // right by 0 to 3 bits so that the power of two is one of 16.
    const int power = exponent - 126;
    const int hex = power >= 0 ? (power + 3) / 4 : -((-power) / 4);
    const int shift = 4 * hex - power; // 0 to 3
    std::uint32_t fraction = mantissa >> shift;
    // The bits shifted out, rounded to nearest, ties to even.
    const std::uint32_t dropped = mantissa & ((1u << shift) - 1u);
    const std::uint32_t half = shift > 0 ? 1u << (shift - 1) : 0u;
    if (shift > 0 && (dropped > half || (dropped == half && (fraction & 1u) != 0))) {
        ++fraction;
    }
    // A fraction shifted by a bit or more is below 2^23, so that rounding up never carries it
    // into the next power of 16.
    return sign | static_cast<std::uint32_t>(hex + kBias) << 24 | fraction;
}

} // namespace velkaro
