#include "welllog/NumberText.h"

#include "welllog/Errors.h"
#include "welllog/TextLines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace velkaro {

namespace {

// Bits of the nudge applied to a fraction before the rounding decision: one part in 2^52 for a
// double, 2^63 for an extended value.
constexpr int kDoubleNudgeBits = 52;
constexpr int kExtendedNudgeBits = 63;

// The exact decimal expansion of a finite, non-negative binary number.
struct ExactDecimal {
    std::string integerDigits;  // no leading zeros; "0" below 1
    std::string fractionDigits; // all digits after the point, possibly with trailing zeros
};

ExactDecimal ToExactDecimal(long double magnitude) {
    int binaryExponent = 0;
    std::frexp(magnitude, &binaryExponent);
    // A long double carries 64 significant bits, so its lowest bit is 2^(e-64): that many
    // decimals (when positive) reproduce the value exactly.
    const int decimals = std::max(0, 64 - binaryExponent);
    const int integerDigits = std::max(1, binaryExponent * 30103 / 100000 + 2);
    std::string buffer(static_cast<std::size_t>(integerDigits + decimals + 8), '\0');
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
    // Below 4 in the first dropped place, h - R exceeds 10^-(kept+1); the nudge is below
    // 2^-52 < 10^-15, so it cannot close that gap while kept + 1 <= 15.
    if (firstDropped < '4' && kept + 1 <= 15) {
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
        const int step = std::min(bitsLeft, 24);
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
    if (e >= -5 && e < p) {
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

// Checks the number grammar: sign? digits* ('.' digits*)? with at least one digit, then
// optionally (e|E) sign? digits+; at most 255 characters. `start` skips a leading "+", which
// the number reader does not take.
bool MatchesNumberGrammar(std::string_view body, std::size_t& start) {
    if (body.size() >= 256) {
        return false;
    }
    const auto isDigit = [&](std::size_t at) {
        return at < body.size() && body[at] >= '0' && body[at] <= '9';
    };
    std::size_t i = 0;
    start = 0;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
        start = body[i] == '+' ? 1 : 0;
        ++i;
    }
    std::size_t digits = 0;
    while (isDigit(i)) {
        ++i;
        ++digits;
    }
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (isDigit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            ++i;
        }
        if (!isDigit(i)) {
            return false;
        }
        while (isDigit(i)) {
            ++i;
        }
    }
    return i == body.size();
}

enum class Trim { ControlCharactersBothEnds, LeadingBlanksOnly };

bool ParseInto(std::string_view given, const NumberFormat& format, Trim trim, long double& value) {
    const std::string& decimal = format.DecimalSeparator;
    const std::string& thousand = format.ThousandSeparator;
    if (!thousand.empty() && thousand != decimal &&
        given.find(thousand) != std::string_view::npos) {
        return false;
    }
    if (decimal != "." && given.find('.') != std::string_view::npos) {
        return false;
    }
    std::string text(given);
    if (decimal != ".") {
        const auto at = text.find(decimal);
        if (at != std::string::npos) {
            text.erase(at, decimal.size());
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), '.');
        }
    }
    std::string_view body = text;
    if (trim == Trim::ControlCharactersBothEnds) {
        body = TrimBlanks(body);
    } else {
        body.remove_prefix(std::min(body.size(), body.find_first_not_of(" \t")));
    }
    std::size_t start = 0;
    if (!MatchesNumberGrammar(body, start)) {
        return false;
    }
    const char* begin = body.data() + start;
    const char* end = body.data() + body.size();
    auto [stop, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    return ec == std::errc{} && stop == end;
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

long double ParseNumber(std::string_view text, const NumberFormat& format) {
    long double value = 0;
    if (!ParseInto(text, format, Trim::ControlCharactersBothEnds, value)) {
        throw InvalidNumberError(std::string(text));
    }
    return value;
}

bool HasFileNumberForm(std::string_view word) {
    std::size_t start = 0;
    return MatchesNumberGrammar(word, start);
}

namespace {

// Powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

} // namespace

const char* ReadPlainDecimal(const char* p, const char* end, double& value) {
    const bool negative = p < end && *p == '-';
    p += (p < end && (*p == '-' || *p == '+')) ? 1 : 0;
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool dot = false;
    for (; p < end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++count;
            decimals += dot ? 1 : 0;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            break;
        }
    }
    constexpr std::uint64_t kExactWhole = std::uint64_t{1} << 53;
    if (count == 0 || count > 19 || digits > kExactWhole ||
        decimals >= static_cast<int>(std::size(kExactPowersOfTen))) {
        return nullptr;
    }
    const double magnitude =
        static_cast<double>(digits) / kExactPowersOfTen[static_cast<std::size_t>(decimals)];
    value = negative ? -magnitude : magnitude;
    return p;
}

namespace {

bool ParsePlainDecimal(std::string_view word, double& value) {
    const char* end = word.data() + word.size();
    return ReadPlainDecimal(word.data(), end, value) == end;
}

} // namespace

bool ParseFileNumber(std::string_view word, double& value) {
    if (ParsePlainDecimal(word, value)) {
        return true;
    }
    std::size_t start = 0;
    if (!MatchesNumberGrammar(word, start)) {
        return false;
    }
    const char* end = word.data() + word.size();
    auto [stop, ec] = std::from_chars(word.data() + start, end, value, std::chars_format::general);
    return ec == std::errc{} && stop == end;
}

bool TryParseNumber(std::string_view text, double& value, const NumberFormat& format) {
    long double extended = 0;
    if (!ParseInto(text, format, Trim::LeadingBlanksOnly, extended)) {
        return false;
    }
    value = static_cast<double>(extended);
    return true;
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
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc{} ? std::string(buffer, end) : std::string();
}

} // namespace velkaro
