#pragma once

#include <string_view>
#include <vector>

// Words of a data section that are not numbers but still say something: the marks vendors write
// for a missing value, and two values run together where one overflowed its column.

namespace velkaro {

// Whether a word is one of the marks service companies and their software write for a value
// that is not there: "-", "--", "NaN", "(null)", "NULL", "ERR", "ERROR", "N/A" and "NA" in any
// case, and the texts Windows' C library prints for a NaN or an infinity ("-1.#IND00",
// "1.#INF", "-1.#QNAN0").
bool IsAbsentMark(std::string_view word);

// How a word that is not a number may hold two or more values run together.
enum class RunOn {
    None,      // not so: the word is refused as it stands
    AtSigns,   // glued where a later value's sign starts ("7.330-19508.961", "-999.25-999.25"):
               // the parts are the values
    Ambiguous, // two numbers glued with a second decimal point ("7.020101130.188"): two values,
               // but where one ends is a guess
};
struct RunOnWord {
    RunOn Kind = RunOn::None;
    // With AtSigns, the values; with Ambiguous, two (not to be used as values).
    std::vector<double> Values;
};
// Reads a word that failed as a number as values run together. AtSigns: every sign after the
// first character that does not follow an exponent's "e" starts a value, and every part is a
// number. Ambiguous: an optional sign, then digits with exactly two decimal points, digits
// between them. Needs round-to-nearest (see RoundingToNearest).
RunOnWord RunOnParts(std::string_view word);

} // namespace velkaro
