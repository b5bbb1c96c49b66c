#include "welllog/DataTokens.h"

#include "welllog/NumberParse.h"
#include "welllog/TextLines.h"

#include <algorithm>
#include <array>

namespace velkaro {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "1.#IND", "-1.#QNAN0", "1.#INF000": what the Microsoft C library prints for a NaN or an
// infinity, the text some Windows exports carry into their data.
bool IsWindowsNonNumber(std::string_view word) {
    if (!word.empty() && (word.front() == '-' || word.front() == '+')) {
        word.remove_prefix(1);
    }
    if (!word.starts_with("1.#")) {
        return false;
    }
    word.remove_prefix(3);
    std::string_view kind;
    for (const std::string_view name : {"QNAN", "SNAN", "IND", "INF"}) {
        if (AsciiUpper(word.substr(0, name.size())) == name) {
            kind = name;
            break;
        }
    }
    if (kind.empty()) {
        return false;
    }
    word.remove_prefix(kind.size());
    return std::all_of(word.begin(), word.end(), IsDigit);
}

} // namespace

bool IsAbsentMark(std::string_view word) {
    static constexpr std::array<std::string_view, 9> kMarks = {
        "-", "--", "NAN", "(NULL)", "NULL", "ERR", "ERROR", "N/A", "NA"};
    if (word.size() <= 6) {
        const std::string upper = AsciiUpper(word);
        if (std::find(kMarks.begin(), kMarks.end(), upper) != kMarks.end()) {
            return true;
        }
    }
    return IsWindowsNonNumber(word);
}

RunOnWord RunOnParts(std::string_view word) {
    RunOnWord result;
    if (word.size() < 3) {
        return result;
    }
    // Glued at signs: a sign after the first character, not one of an exponent.
    std::vector<std::size_t> starts = {0};
    for (std::size_t i = 1; i < word.size(); ++i) {
        if ((word[i] == '-' || word[i] == '+') && word[i - 1] != 'e' && word[i - 1] != 'E') {
            starts.push_back(i);
        }
    }
    if (starts.size() > 1) {
        starts.push_back(word.size());
        for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
            double value = 0;
            if (!ParseFileNumber(word.substr(starts[k], starts[k + 1] - starts[k]), value)) {
                result.Values.clear();
                return result;
            }
            result.Values.push_back(value);
        }
        result.Kind = RunOn::AtSigns;
        return result;
    }
    // Two decimal points among digits: two numbers, split at a place that cannot be told.
    std::string_view digits = word;
    if (digits.front() == '-' || digits.front() == '+') {
        digits.remove_prefix(1);
    }
    const auto points = std::count(digits.begin(), digits.end(), '.');
    const bool onlyDigitsAndPoints = std::all_of(
        digits.begin(), digits.end(), [](char c) { return IsDigit(c) || c == '.'; });
    const std::size_t first = digits.find('.');
    const std::size_t second = digits.find('.', first + 1);
    if (points == 2 && onlyDigitsAndPoints && first > 0 && second > first + 1 &&
        second + 1 < digits.size()) {
        result.Kind = RunOn::Ambiguous;
        result.Values = {0.0, 0.0};
    }
    return result;
}

} // namespace velkaro
