#include "welllog/NumberParse.h"

#include "welllog/Errors.h"
#include "welllog/TextLines.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace velkaro {

namespace {

// The decimal point of the plain form, the form of file data.
constexpr std::string_view kPoint = ".";

// Digits a 64-bit whole number always holds: 19 (10^19 < 2^64). The short path reads no more.
constexpr int kShortPathDigits = std::numeric_limits<std::uint64_t>::digits10;

// Whole numbers up to 2^53 are exact doubles: a double has 53 significant bits.
constexpr std::uint64_t kExactWhole = std::uint64_t{1} << std::numeric_limits<double>::digits;

// Powers of ten a double holds exactly: 10^k = 2^k * 5^k is exact while 5^k < 2^53, up to 10^22.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMostExactDecimals = static_cast<int>(std::size(kExactPowersOfTen)) - 1;

// A larger exponent is read as this large: that is far past the range of a double or an
// extended value either way, and reading it cannot overflow an int.
constexpr int kExponentCap = 1 << 20;

// A copy of a number in the form the standard reader takes ("." as point, no '+').
using PointTextBuffer = std::array<char, kLongestNumberText>;

// What one walk over the sign, digits and decimal separator of a number finds.
struct DecimalDigits {
    const char* end = nullptr;       // past the last digit or the separator
    const char* separator = nullptr; // the decimal separator; nullptr when there is none
    bool negative = false;
    std::uint64_t whole = 0; // the digits as a whole number, while count <= kShortPathDigits
    int count = 0;           // digits written, leading zeros included
    int wholeDigits = 0;     // digits before the separator
    int decimals = 0;        // digits after it
};

bool StartsWith(const char* p, const char* end, std::string_view text) {
    return !text.empty() && static_cast<std::size_t>(end - p) >= text.size() &&
           std::memcmp(p, text.data(), text.size()) == 0;
}

bool IsDigit(const char* p, const char* end) {
    return p < end && *p >= '0' && *p <= '9';
}

// The decimal separators ScanDecimal looks for: "." of file data, any other of typed text.
struct PointAt {
    std::size_t operator()(const char* p, const char*) const { return *p == '.' ? 1 : 0; }
};

struct SeparatorAt {
    std::string_view separator;
    std::size_t operator()(const char* p, const char* end) const {
        return StartsWith(p, end, separator) ? separator.size() : 0;
    }
};

// Walks a sign, then digits with at most one decimal separator; stops at anything else.
// separatorAt(p, end) is the length of the separator that starts at p, 0 when none does; a
// template, so that the walk over file data, the one the data reader repeats for every value,
// compares with "." directly.
template <typename FindSeparator>
DecimalDigits ScanDecimal(const char* p, const char* end, FindSeparator separatorAt) {
    DecimalDigits d;
    d.negative = p < end && *p == '-';
    p += (p < end && (*p == '-' || *p == '+')) ? 1 : 0;
    for (; p < end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            d.whole = d.whole * 10 + static_cast<std::uint64_t>(c - '0');
            ++d.count;
        } else if (const std::size_t size = d.separator ? 0 : separatorAt(p, end); size > 0) {
            d.separator = p;
            d.wholeDigits = d.count;
            p += size - 1;
        } else {
            break;
        }
    }
    if (d.separator == nullptr) {
        d.wholeDigits = d.count;
    }
    d.decimals = d.count - d.wholeDigits;
    d.end = p;
    return d;
}

// The exponent after the digits: 'e' or 'E', an optional sign and at least one digit. Without
// all of that there is none, and the number ends before the 'e'.
struct Exponent {
    const char* end = nullptr;
    bool present = false;
    int value = 0; // at most kExponentCap in size
};

Exponent ScanExponent(const char* p, const char* end) {
    Exponent e;
    e.end = p;
    if (p == end || (*p != 'e' && *p != 'E')) {
        return e;
    }
    ++p;
    const bool negative = p < end && *p == '-';
    p += (p < end && (*p == '-' || *p == '+')) ? 1 : 0;
    if (!IsDigit(p, end)) {
        return e;
    }
    for (; IsDigit(p, end); ++p) {
        e.value = std::min(e.value * 10 + (*p - '0'), kExponentCap);
    }
    e.present = true;
    e.value = negative ? -e.value : e.value;
    e.end = p;
    return e;
}

// Clinger's short path (Clinger, 1990): a whole number of at most 2^53 and an exact power of ten
// are two exact doubles, and one division rounds their quotient once, to the double nearest the
// decimal. That holds only while the FPU rounds to nearest, the mode every program starts in:
// the callers make sure of it once for a run of numbers (RoundingToNearest), not here for each,
// where reading the mode would cost a quarter of the time a file's number takes.
bool ShortPathQuotient(const DecimalDigits& d, double& value) {
    if (d.count == 0 || d.count > kShortPathDigits || d.whole > kExactWhole ||
        d.decimals > kMostExactDecimals) {
        return false;
    }
    const double magnitude =
        static_cast<double>(d.whole) / kExactPowersOfTen[static_cast<std::size_t>(d.decimals)];
    value = d.negative ? -magnitude : magnitude;
    return true;
}

// The number as the standard reader takes it: "." for the decimal separator and no leading '+'.
// The number itself when it already is; otherwise a copy in `buffer`, which it fits, since it has
// at most kLongestNumberText characters with its separator counted as one.
std::string_view PointText(std::string_view number, std::string_view separator,
                           PointTextBuffer& buffer) {
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
    }
    const std::size_t at = separator == kPoint ? std::string_view::npos : number.find(separator);
    if (at == std::string_view::npos) {
        return number;
    }
    const std::size_t rest = number.size() - at - separator.size();
    std::memcpy(buffer.data(), number.data(), at);
    buffer[at] = '.';
    std::memcpy(buffer.data() + at + 1, number.data() + at + separator.size(), rest);
    return {buffer.data(), at + 1 + rest};
}

// The general reader, for the numbers the short path does not take: [first, stop) is a number
// ScanDecimal and ScanExponent walked. Correctly rounded, by the standard reader.
std::from_chars_result ReadGeneral(const char* first, const char* stop, bool negative, int exponent,
                                   std::string_view separator, double& value) {
    PointTextBuffer buffer;
    const std::string_view text =
        PointText({first, static_cast<std::size_t>(stop - first)}, separator, buffer);
    const char* const textEnd = text.data() + text.size();
    double read = 0;
    // Under round-to-nearest, which the caller holds: the standard reader follows the mode.
    const std::from_chars_result result =
        std::from_chars(text.data(), textEnd, read, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // The standard reader leaves the value as it was. Without its exponent, a number that
        // short lies between 1E-254 and 1E255, so only the exponent takes it beyond a double's
        // range (above 1.8E308, below 2.5E-324), and the exponent's sign says which end.
        static_assert(kLongestNumberText < 308);
        read = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        value = negative ? -read : read;
        return {stop, result.ec};
    }
    if (result.ec != std::errc{} || result.ptr != textEnd) {
        // The walk checked the form the standard reader takes: not expected, but never a value.
        return {first, std::errc::invalid_argument};
    }
    value = read;
    return {stop, std::errc{}};
}

// ReadNumber with the separators given apart, so that the reader of file data builds no
// NumberFormat for each word.
std::from_chars_result ReadNumberWith(const char* first, const char* last, double& value,
                                      std::string_view decimal, std::string_view thousands) {
    const DecimalDigits d = decimal == kPoint ? ScanDecimal(first, last, PointAt{})
                                              : ScanDecimal(first, last, SeparatorAt{decimal});
    if (d.count == 0) {
        return {first, std::errc::invalid_argument};
    }
    const Exponent e = ScanExponent(d.end, last);
    const char* const stop = e.end;
    if (thousands != decimal && StartsWith(stop, last, thousands) &&
        IsDigit(stop + thousands.size(), last)) {
        return {first, std::errc::invalid_argument};
    }
    const auto length =
        static_cast<std::size_t>(stop - first) - (d.separator != nullptr ? decimal.size() - 1 : 0);
    if (length > kLongestNumberText) {
        return {first, std::errc::invalid_argument};
    }
    if (!e.present && ShortPathQuotient(d, value)) {
        return {stop, std::errc{}};
    }
    return ReadGeneral(first, stop, d.negative, e.value, decimal, value);
}

// Where a typed text's number is looked for.
enum class Blanks {
    IgnoredAround,  // blanks and control characters at both ends
    LeadingSkipped, // spaces and tabs in front only
};

std::string_view WithoutBlanks(std::string_view text, Blanks blanks) {
    if (blanks == Blanks::IgnoredAround) {
        return TrimBlanks(text);
    }
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(" \t")));
    return text;
}

// A typed text with a separator of the other convention is no number, wherever that separator
// stands: the thousands separator (grouped digits are not read), or "." where the decimal
// separator is another (a number written the file way, or the English way, in the German
// window).
bool HoldsForeignSeparator(std::string_view text, const NumberFormat& format) {
    const std::string& decimal = format.DecimalSeparator;
    const std::string& thousands = format.ThousandSeparator;
    if (!thousands.empty() && thousands != decimal &&
        text.find(thousands) != std::string_view::npos) {
        return true;
    }
    return decimal != kPoint && text.find('.') != std::string_view::npos;
}

// A number beyond a double's range read as an extended value: typed numbers and header values
// always were, so one within that far wider range is taken and one beyond it is refused.
bool ReadExtended(std::string_view number, std::string_view separator, long double& value) {
    PointTextBuffer buffer;
    const std::string_view text = PointText(number, separator, buffer);
    const char* const textEnd = text.data() + text.size();
    const RoundingToNearest nearest;
    const auto [stop, ec] =
        std::from_chars(text.data(), textEnd, value, std::chars_format::general);
    return ec == std::errc{} && stop == textEnd;
}

// The typed reader under ParseNumber and TryParseNumber: `value` is the nearest double, and
// `extended` the value as ParseNumber gives it.
bool ReadTyped(std::string_view given, const NumberFormat& format, Blanks blanks, double& value,
               long double& extended) {
    if (HoldsForeignSeparator(given, format)) {
        return false;
    }
    const std::string_view body = WithoutBlanks(given, blanks);
    const char* const end = body.data() + body.size();
    const auto [stop, ec] = ReadNumber(body.data(), end, value, format);
    if (ec == std::errc::invalid_argument || stop != end) {
        return false;
    }
    if (ec == std::errc{}) {
        extended = value;
        return true;
    }
    return ReadExtended(body, format.DecimalSeparator, extended);
}

} // namespace

std::from_chars_result ReadNumber(const char* first, const char* last, double& value,
                                  const NumberFormat& format) noexcept {
    const RoundingToNearest nearest;
    return ReadNumberWith(first, last, value, format.DecimalSeparator, format.ThousandSeparator);
}

long double ParseNumber(std::string_view text, const NumberFormat& format) {
    double value = 0;
    long double extended = 0;
    if (!ReadTyped(text, format, Blanks::IgnoredAround, value, extended)) {
        throw InvalidNumberError(std::string(text));
    }
    return extended;
}

bool TryParseNumber(std::string_view text, double& value, const NumberFormat& format) {
    long double extended = 0;
    return ReadTyped(text, format, Blanks::LeadingSkipped, value, extended);
}

const char* ReadPlainDecimal(const char* p, const char* end, double& value) {
    const DecimalDigits d = ScanDecimal(p, end, PointAt{});
    return ShortPathQuotient(d, value) ? d.end : nullptr;
}

bool ParseFileNumber(std::string_view word, double& value) {
    const char* const end = word.data() + word.size();
    const auto [stop, ec] = ReadNumberWith(word.data(), end, value, kPoint, {});
    return ec == std::errc{} && stop == end;
}

bool HasFileNumberForm(std::string_view word) {
    const char* const end = word.data() + word.size();
    double value = 0;
    const auto [stop, ec] = ReadNumberWith(word.data(), end, value, kPoint, {});
    return ec != std::errc::invalid_argument && stop == end;
}

long double ParseSettingNumber(std::string_view setting, std::string_view text,
                               const NumberFormat& format) {
    try {
        return ParseNumber(text, format);
    } catch (const InvalidNumberError& error) {
        throw SettingsError(std::string(setting) + ": \"" + error.Text() + "\" is not a number.");
    }
}

} // namespace velkaro
