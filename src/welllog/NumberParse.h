#pragma once

// The number readers: what a user types (in the window's regional form, blanks around it) and
// what a well-log file holds (the plain form, one word). Each entry point is a rule about blanks
// and refusals over one reader, ReadNumber, which reads the number at the start of a text the way
// std::from_chars does and rounds it once, to the nearest double.

// NumberFormat lives with the text forms; that header includes this one again at its end, so
// either header may be included first.
#include "welllog/NumberText.h"

#include <cfenv>
#include <charconv>
#include <cstddef>
#include <string_view>

namespace velkaro {

// Sets the FPU to round to nearest for its lifetime, when the caller left it in another mode,
// and gives the caller's mode back at its end. The file-number readers below (ReadPlainDecimal,
// ParseFileNumber, HasFileNumberForm) need round-to-nearest, the mode every program starts in,
// and do not check it for each number, which would cost a quarter of a number's time: hold one
// of these around a run of them. The file reader holds one for each read; the typed-number
// readers hold their own.
class RoundingToNearest {
public:
    RoundingToNearest() : callersMode_(std::fegetround()) {
        if (callersMode_ != FE_TONEAREST) {
            std::fesetround(FE_TONEAREST);
        }
    }
    ~RoundingToNearest() {
        if (callersMode_ != FE_TONEAREST) {
            std::fesetround(callersMode_);
        }
    }
    RoundingToNearest(const RoundingToNearest&) = delete;
    RoundingToNearest& operator=(const RoundingToNearest&) = delete;

private:
    int callersMode_;
};

// The most characters a number may be written with, its decimal separator counted as one
// character: the readers have always refused longer texts, and no log value or typed value
// comes near. It also bounds the copy a number is read from when its separator is not ".".
inline constexpr std::size_t kLongestNumberText = 255;

// Reads the number at the start of [first, last): an optional sign ('+' or '-'), digits with at
// most one decimal separator of `format` and at least one digit, then optionally 'e' or 'E', an
// optional sign and digits; an exponent is taken only when complete ("1e" reads as 1 and stops
// before the 'e'). No blanks are skipped. Never throws and never allocates. The decimal
// separator is assumed to be what a regional setting gives: one or more characters, none of them
// a digit, sign, exponent letter or blank.
// - ec == std::errc{}: ptr is past the number, value the double nearest it (ties to even), in
//   whatever rounding mode the FPU was left (ReadNumber holds a RoundingToNearest).
// - ec == std::errc::result_out_of_range: the number is well formed but its magnitude is beyond
//   a double's ("1e400", "1e-400"); ptr is past it, value is +-infinity or +-0, what rounding to
//   nearest gives.
// - ec == std::errc::invalid_argument: no number is there, ptr == first and value is untouched.
//   So too when the number has more than kLongestNumberText characters, or when it runs into the
//   thousands separator and a digit ("1,000" with English settings): grouped digits are refused
//   rather than read as their first group.
std::from_chars_result ReadNumber(const char* first, const char* last, double& value,
                                  const NumberFormat& format = {}) noexcept;

// Reads a typed number or a header value: ReadNumber's number, with blanks and control
// characters around it ignored. Throws InvalidNumberError ('"1.2.3" is an invalid float') for a
// text that is anything else, that holds the thousands separator anywhere (even among the
// blanks; unless it is the decimal separator too), or that holds a "." when the decimal
// separator is another. The value is the nearest double, returned
// widened; a magnitude beyond a double's range but within an extended value's (1E400, 1E-400)
// is returned as the extended value, as these texts have always been read, and one beyond that
// too (1E5000) is refused.
long double ParseNumber(std::string_view text, const NumberFormat& format = {});

// ParseNumber's number for a setting the user typed or gave, named as the user knows it (a box
// of the window, "Top"; an option of the command line, "--top"): throws SettingsError
// ('Top: "abc" is not a number.') for a text that is not one.
long double ParseSettingNumber(std::string_view setting, std::string_view text,
                               const NumberFormat& format = {});

// Like ParseNumber, but only leading spaces and tabs are skipped and a trailing blank makes the
// text fail; returns false instead of throwing. A magnitude beyond a double's range but within an
// extended value's gives +-infinity or +-0. On false, value is not to be used.
bool TryParseNumber(std::string_view text, double& value, const NumberFormat& format = {});

// The plain decimal ("-999.25", "2.3412") at the start of [p, end), read without the general
// reader: digits that make a whole number of at most 2^53 over an exact power of ten give two
// exact doubles, and their quotient, rounded once, is the double nearest the decimal (Clinger,
// 1990), the value the general reader gives. Returns where the decimal's characters end, or
// nullptr when there is none there, when it is not one this short path reads exactly (more than
// 19 digits, leading zeros counted; more than 22 decimals); the caller checks what follows.
// Needs round-to-nearest (see RoundingToNearest).
const char* ReadPlainDecimal(const char* p, const char* end, double& value);

// The number reader of file data: ReadNumber's number in the plain form ("." as decimal point),
// filling the whole word, no blanks around it, and within a double's range. False when the word
// is not such a number; then value is not to be used. Needs round-to-nearest.
bool ParseFileNumber(std::string_view word, double& value);

// True when a word of file data has the form of a number ("." as point), whether or not a double
// can hold its value (1e400 cannot). Needs round-to-nearest.
bool HasFileNumberForm(std::string_view word);

} // namespace velkaro
