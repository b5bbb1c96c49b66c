#include "welllog/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace velkaro {

namespace {

// Bits of the nudge applied to a fraction before the rounding decision: one part in 2^52 for a
// double, 2^63 for an extended value.
constexpr int kDoubleNudgeBits = 52;
constexpr int kExtendedNudgeBits = 63;

// Decimal places down to which the nudge cannot tip a rounding whose first dropped digit is
// below 4: such a digit leaves a gap of more than one unit of the next place, and the nudge is
// below 2^-52 (2.2E-16), less than one unit of the 15th place.
constexpr std::size_t kPlacesBeyondTheNudge = 15;
static_assert(0x1p-52 < 1e-15, "the nudge must stay below a unit of the 15th decimal place");

// Significant bits of the extended format long double is on x86-64. A value's lowest bit is
// then 2^(e-64), and that many decimals reproduce it exactly; a double widened to long double
// carries only 53 bits, so its expansion is exact wherever long double is at least that wide.
constexpr int kExtendedSignificantBits = 64;

// log10(2), rounded up, as a fraction: bits * 30103 / 100000 bounds the decimal digits of a
// whole number below 2^bits from above.
constexpr int kLog10Of2Numerator = 30103;
constexpr int kLog10Of2Denominator = 100000;

// The smallest decimal exponent the general form still writes plainly, the boundary the
// program's texts have always had: 0.00001, but 1E-6.
constexpr int kLowestPlainExponent = -5;

// The gap of FractionRoundsUp is multiplied by 2^nudgeBits this many bits a step: a digit
// (below 10) shifted by them, plus the carry, stays below 2^28, far inside the 64-bit product.
constexpr int kNudgeBitsPerStep = 24;

// The exact decimal expansion of a finite, non-negative binary number.
struct ExactDecimal {
    std::string integerDigits;  // no leading zeros; "0" below 1
    std::string fractionDigits; // all digits after the point, possibly with trailing zeros
};

ExactDecimal ToExactDecimal(long double magnitude) {
    int binaryExponent = 0;
    std::frexp(magnitude, &binaryExponent);
    // The lowest bit of the value is 2^(e-64): that many decimals (when positive) reproduce it
    // exactly.
    const int decimals = std::max(0, kExtendedSignificantBits - binaryExponent);
    // Digits of the whole part, with one to spare for the rounding down of the bound.
    const int integerDigits =
        std::max(1, binaryExponent * kLog10Of2Numerator / kLog10Of2Denominator + 2);
    // Room for the decimal point, and more to spare: the buffer only bounds the writing.
    constexpr int kPointAndSpare = 8;
    std::string buffer(static_cast<std::size_t>(integerDigits + decimals + kPointAndSpare), '\0');
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                   std::chars_format::fixed, decimals);
    if (ec != std::errc{}) {
        throw std::logic_error("number too long for its text buffer");
    }
    buffer.resize(static_cast<std::size_t>(end - buffer.data()));
    ExactDecimal result;
    const auto point = buffer.find('.');
    result.integerDigits = buffer.substr(0, point);
    if (point != std::string::npos) {
        result.fractionDigits = buffer.substr(point + 1);
    }
    return result;
}

char DigitAt(const std::string& digits, std::size_t i) {
    return i < digits.size() ? digits[i] : '0';
}

// Decides whether the fraction 0.<fraction> rounds up when `kept` decimals are kept: true when
// R + F * 2^-nudgeBits >= h, where R is the dropped tail and h half a unit of the last kept
// place. Taken exactly, on the decimal digits, as 2^nudgeBits * (h - R) <= F.
bool FractionRoundsUp(const std::string& fraction, std::size_t kept, int nudgeBits) {
    const char firstDropped = DigitAt(fraction, kept);
    if (firstDropped >= '5') {
        return true;
    }
    // Below 4 in the first dropped place, h - R exceeds 10^-(kept+1); the nudge cannot close
    // that gap while the place kept + 1 is one it never reaches.
    if (firstDropped < '4' && kept + 1 <= kPlacesBeyondTheNudge) {
        return false;
    }
    const std::size_t length = std::max(fraction.size(), kept + 1);
    // gap = h - R as decimal digits of the fraction, places 1..length.
    std::vector<std::uint32_t> gap(length, 0);
    gap[kept] = 5;
    int borrow = 0;
    for (std::size_t i = length; i-- > kept;) {
        int digit = static_cast<int>(gap[i]) - (DigitAt(fraction, i) - '0') - borrow;
        borrow = digit < 0 ? 1 : 0;
        gap[i] = static_cast<std::uint32_t>(digit + 10 * borrow);
    }
    if (borrow != 0) {
        return true; // R > h
    }
    // Multiply the gap by 2^nudgeBits, a few bits at a time.
    int bitsLeft = nudgeBits;
    while (bitsLeft > 0) {
        const int step = std::min(bitsLeft, kNudgeBitsPerStep);
        bitsLeft -= step;
        std::uint64_t carry = 0;
        for (std::size_t i = length; i-- > 0;) {
            const std::uint64_t product = (static_cast<std::uint64_t>(gap[i]) << step) + carry;
            gap[i] = static_cast<std::uint32_t>(product % 10);
            carry = product / 10;
        }
        if (carry != 0) {
            return false; // 2^b * (h - R) >= 1 > F
        }
    }
    for (std::size_t i = 0; i < length; ++i) {
        const auto f = static_cast<std::uint32_t>(DigitAt(fraction, i) - '0');
        if (gap[i] != f) {
            return gap[i] < f;
        }
    }
    return true; // equal
}

// Adds one unit in the last place of a digit string; returns true when the carry ran out of the
// front ("999" became "000").
bool IncrementDigits(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            return false;
        }
    }
    return true;
}

// p significant digits and the decimal exponent of the first of them.
struct SignificantDigits {
    std::string digits;
    int exponent = 0;
};

SignificantDigits RoundToSignificant(long double magnitude, int p, int nudgeBits) {
    const auto count = static_cast<std::size_t>(p);
    SignificantDigits result;
    if (magnitude == 0) {
        result.digits.assign(count, '0');
        return result;
    }
    const ExactDecimal exact = ToExactDecimal(magnitude);
    bool roundUp = false;
    if (exact.integerDigits != "0") {
        const std::string& whole = exact.integerDigits;
        result.exponent = static_cast<int>(whole.size()) - 1;
        if (whole.size() > count) {
            // The integer part alone has more digits than may be kept: its first dropped digit
            // decides, the fraction plays no part.
            result.digits = whole.substr(0, count);
            roundUp = whole[count] >= '5';
        } else {
            const std::size_t decimals = count - whole.size();
            result.digits = whole;
            for (std::size_t i = 0; i < decimals; ++i) {
                result.digits += DigitAt(exact.fractionDigits, i);
            }
            roundUp = FractionRoundsUp(exact.fractionDigits, decimals, nudgeBits);
        }
    } else {
        // Below 1: every kept digit is significant, so the leading zeros of the fraction are
        // skipped before counting.
        const std::size_t zeros = exact.fractionDigits.find_first_not_of('0');
        result.exponent = -static_cast<int>(zeros) - 1;
        for (std::size_t i = 0; i < count; ++i) {
            result.digits += DigitAt(exact.fractionDigits, zeros + i);
        }
        roundUp = FractionRoundsUp(exact.fractionDigits, zeros + count, nudgeBits);
    }
    if (roundUp && IncrementDigits(result.digits)) {
        // All nines became zeros: one more leading digit, still p digits in all.
        result.digits.pop_back();
        result.digits.insert(result.digits.begin(), '1');
        ++result.exponent;
    }
    return result;
}

const char* NonFiniteText(long double value) {
    if (std::isnan(value)) {
        return "Nan";
    }
    return value > 0 ? "+Inf" : "-Inf";
}

std::string GeneralTextOf(long double value, int p, int nudgeBits, const NumberFormat& format) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    const SignificantDigits sig = RoundToSignificant(std::fabs(value), p, nudgeBits);
    std::string text = value < 0 ? "-" : "";
    const std::string& d = sig.digits;
    const std::size_t lastNonZero = d.find_last_not_of('0');
    if (lastNonZero == std::string::npos) {
        return "0";
    }
    const int e = sig.exponent;
    if (e >= kLowestPlainExponent && e < p) {
        if (e >= 0) {
            const auto integerCount = static_cast<std::size_t>(e) + 1;
            text += d.substr(0, integerCount);
            if (lastNonZero >= integerCount) {
                text += format.DecimalSeparator;
                text += d.substr(integerCount, lastNonZero + 1 - integerCount);
            }
        } else {
            text += "0";
            text += format.DecimalSeparator;
            text.append(static_cast<std::size_t>(-e - 1), '0');
            text += d.substr(0, lastNonZero + 1);
        }
    } else {
        text += d[0];
        if (lastNonZero > 0) {
            text += format.DecimalSeparator;
            text += d.substr(1, lastNonZero);
        }
        text += "E";
        if (e < 0) {
            text += "-";
        }
        text += std::to_string(std::abs(e));
    }
    return text;
}

} // namespace

std::string IntegerText(std::int32_t i) {
    return std::to_string(i);
}

std::string CountText(std::int64_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string GeneralText(double value, int p, const NumberFormat& format) {
    return GeneralTextOf(value, p, kDoubleNudgeBits, format);
}

std::string GeneralText(long double value, int p, const NumberFormat& format) {
    return GeneralTextOf(value, p, kExtendedNudgeBits, format);
}

std::string ExponentText(double value, int p, int d, const NumberFormat& format) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    const SignificantDigits sig =
        RoundToSignificant(std::fabs(static_cast<long double>(value)), p, kDoubleNudgeBits);
    std::string text = value < 0 ? "-" : "";
    text += sig.digits[0];
    text += format.DecimalSeparator;
    text += sig.digits.substr(1);
    text += "E";
    text += sig.exponent < 0 ? "-" : "+";
    text += PadLeft('0', std::to_string(std::abs(sig.exponent)), static_cast<std::size_t>(d));
    return text;
}

std::string FixedText(double value, int n, const NumberFormat& format) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    const auto decimals = static_cast<std::size_t>(n);
    const ExactDecimal exact = ToExactDecimal(std::fabs(static_cast<long double>(value)));
    std::string digits = exact.integerDigits;
    for (std::size_t i = 0; i < decimals; ++i) {
        digits += DigitAt(exact.fractionDigits, i);
    }
    if (FractionRoundsUp(exact.fractionDigits, decimals, kDoubleNudgeBits) &&
        IncrementDigits(digits)) {
        digits.insert(digits.begin(), '1');
    }
    const std::size_t integerCount = digits.size() - decimals;
    std::string text = value < 0 ? "-" : "";
    text += digits.substr(0, integerCount);
    if (decimals > 0) {
        text += format.DecimalSeparator;
        text += digits.substr(integerCount);
    }
    return text;
}

std::string PadLeft(char ch, std::string text, std::size_t n) {
    if (text.size() < n) {
        text.insert(0, n - text.size(), ch);
    }
    return text;
}

std::string PadRight(char ch, std::string text, std::size_t n) {
    if (text.size() < n) {
        text.append(n - text.size(), ch);
    }
    return text;
}

std::string ExactText(double value) {
    if (!std::isfinite(value)) {
        return {};
    }
    // The longest text to_chars gives a double, "-2.2250738585072014e-308", has 24 characters.
    constexpr std::size_t kLongestExactText = 32;
    char buffer[kLongestExactText];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc{} ? std::string(buffer, end) : std::string();
}

} // namespace velkaro
