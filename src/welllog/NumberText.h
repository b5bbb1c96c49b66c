#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The text forms of numbers: every number the program shows, writes or reads goes through
// these routines, so that a label, a report line and a written LAS file agree to the digit.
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

// Reads a number: optional sign, digits with at most one decimal separator, optional
// exponent; blanks and control characters around it are ignored. Throws InvalidNumberError
// ('"1.2.3" is an invalid float') for anything else.
long double ParseNumber(std::string_view text, const NumberFormat& format = {});

// The plain decimal ("-999.25", "2.3412") at the start of [p, end), read without the general
// reader: digits that make a whole number of at most 2^53 over an exact power of ten give two
// exact doubles, and their quotient, rounded once, is the double nearest the decimal (Clinger,
// 1990), the value the general reader gives. Returns where the decimal's characters end, or
// nullptr when there is none there or it is not one this short path reads exactly (more than
// 19 digits, more than 22 decimals); the caller checks what follows.
const char* ReadPlainDecimal(const char* p, const char* end, double& value);

// The number reader of file data: the grammar of ParseNumber with "." as decimal point, no
// blanks around the word, and the value rounded once, to the nearest double. False when the word
// is not a number.
bool ParseFileNumber(std::string_view word, double& value);

// True when a word of file data has the form of a number ("." as point), whether or not a double
// can hold its value (1e400 cannot).
bool HasFileNumberForm(std::string_view word);

// Like ParseNumber, but only leading spaces and tabs are skipped and a trailing blank makes the
// text fail; returns false instead of throwing. On false, value is not to be used.
bool TryParseNumber(std::string_view text, double& value, const NumberFormat& format = {});

// Fill text to n characters with ch in front or behind; a longer text is never cut.
std::string PadLeft(char ch, std::string text, std::size_t n);
std::string PadRight(char ch, std::string text, std::size_t n);

} // namespace velkaro
