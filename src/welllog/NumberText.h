#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The text forms of numbers: every number the program shows or writes goes through these
// routines, and every one it reads through the readers of NumberParse.h (included at the end),
// so that a label, a report line and a written LAS file agree to the digit.
//
// Rounding of the text forms is half away from zero, with the fraction nudged upwards by one
// part in 2^52 for a double (2^63 for an extended value) before the decision; the decision is
// taken on the exact decimal value of the binary number. Non-finite values are written "Nan",
// "+Inf" and "-Inf". No form pads or inserts thousands separators.

namespace velkaro {

// The two separators of a number text. Files always use the plain form ("." and none), so a
// well-log file reads the same on every machine; the window uses the user's regional form.
struct NumberFormat {
    std::string DecimalSeparator = ".";
    std::string ThousandSeparator; // empty: none

    static NumberFormat Plain() { return {}; }
    bool operator==(const NumberFormat&) const = default;
};

// Significant digits of a value shown to be edited or read back (depths, colour levels, K): 15,
// the most decimal digits every double keeps (std::numeric_limits<double>::digits10), so a
// value typed or read with up to 15 digits shows exactly as written ("0.3"), never with the
// binary tail of its double ("0.299999999999999989").
inline constexpr int kEditableDigits = 15;

// Decimal digits of i, "-" in front when negative.
std::string IntegerText(std::int32_t i);

// A count with its noun, singular for one: "1 sample", "3 samples", "0 curves".
std::string CountText(std::int64_t count, std::string_view noun);

// p significant digits: plain notation while the decimal exponent e satisfies -5 <= e < p,
// otherwise exponent notation ('1E15', '6.1E-17'); trailing zeros removed.
std::string GeneralText(double value, int p, const NumberFormat& format = {});
// The same for an extended-precision value (cosines of chi, header values).
std::string GeneralText(long double value, int p, const NumberFormat& format = {});

// One digit, separator, p-1 digits, "E", sign, at least d exponent digits ('1.235E+3').
std::string ExponentText(double value, int p, int d, const NumberFormat& format = {});

// Plain notation with exactly n decimals ('1234.5678', '-0.0000').
std::string FixedText(double value, int n, const NumberFormat& format = {});

// Every digit a double needs to be read back as itself, in the plain form files and pipelines
// take ("0.6826754103133237", "1e-05"); empty for a value that is not finite.
std::string ExactText(double value);

// Fill text to n characters with ch in front or behind; a longer text is never cut.
std::string PadLeft(char ch, std::string text, std::size_t n);
std::string PadRight(char ch, std::string text, std::size_t n);

} // namespace velkaro

// The readers of number texts, for the callers that include this header for both directions.
#include "welllog/NumberParse.h"
