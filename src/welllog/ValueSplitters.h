#pragma once

#include "welllog/Errors.h"
#include "welllog/LasSections.h"
#include "welllog/NumberParse.h"
#include "welllog/TextLines.h"

#include <string>
#include <string_view>

// How the values of a data line are cut out and read, for the data reader: LAS lines of values
// separated by blanks, LAS 3.0 lines with one delimiter between values, and the tab-separated
// columns of export files.

namespace velkaro::reading {

inline bool IsLasDelimiter(char c) {
    return IsBlank(c);
}

// Cuts a line into words at runs of delimiters and hands each word to `take`, which returns
// false to stop early.
template <typename IsDelimiter, typename Take>
void ForEachWord(std::string_view line, IsDelimiter isDelimiter, Take take) {
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p < end) {
        while (p < end && isDelimiter(*p)) {
            ++p;
        }
        if (p == end) {
            return;
        }
        const char* wordStart = p;
        while (p < end && !isDelimiter(*p)) {
            ++p;
        }
        if (!take(std::string_view(wordStart, static_cast<std::size_t>(p - wordStart)))) {
            return;
        }
    }
}

// Cuts a line into fields at each `delimiter` and hands each field to `take` without the blanks
// around it, and as written; two delimiters in a row leave an empty field between them.
template <typename Take> void ForEachField(std::string_view line, char delimiter, Take take) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(delimiter, start);
        const std::string_view field =
            line.substr(start, end == std::string_view::npos ? end : end - start);
        if (!take(TrimBlanks(field), field) || end == std::string_view::npos) {
            return;
        }
        start = end + 1;
    }
}

// `asWritten` is the field as the file has it, blanks included, for the message.
inline double ParseValue(std::string_view word, std::string_view asWritten, int lineNumber) {
    double value = 0;
    if (word.find('\0') != std::string_view::npos) {
        std::string shown;
        for (const char c : asWritten) {
            shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        }
        throw FileFormatError(lineNumber, "\"" + shown +
                                              "\" holds NUL bytes (shown as \\0) where a value "
                                              "should be: the file is damaged here.");
    }
    if (!ParseFileNumber(word, value)) {
        // A number too large or too small for a double (1e400, 1e-400) says something else
        // than a word that is no number at all.
        throw FileFormatError(lineNumber, "\"" + std::string(asWritten) + "\"" +
                                              (HasFileNumberForm(word)
                                                   ? " is beyond the range of numbers a log "
                                                     "sample can hold (about 1E-308 to 1E308)"
                                                   : " is an invalid float"));
    }
    return value;
}

// How the values of a data line are cut out and read: each splitter hands take(value) one value
// after the other until it returns false, and throws FileFormatError naming the line for a
// value that is not a number.
// LAS: values separated by runs of blanks or tabs. The common plain decimal is read as the line
// is walked, in one pass over its characters; any other word goes to the general reader.
struct BlankSeparated {
    template <typename Take>
    void operator()(std::string_view line, int lineNumber, Take take) const {
        const char* p = line.data();
        const char* const end = p + line.size();
        while (p < end) {
            while (p < end && IsLasDelimiter(*p)) {
                ++p;
            }
            if (p == end) {
                return;
            }
            double value = 0;
            const char* stop = ReadPlainDecimal(p, end, value);
            if (stop == nullptr || (stop < end && !IsLasDelimiter(*stop))) {
                stop = p;
                while (stop < end && !IsLasDelimiter(*stop)) {
                    ++stop;
                }
                const std::string_view word(p, static_cast<std::size_t>(stop - p));
                value = ParseValue(word, word, lineNumber);
            }
            p = stop;
            if (!take(value)) {
                return;
            }
        }
    }
};
// LAS 3.0 with DLM TAB or COMMA: one delimiter between two values, blanks around them allowed.
struct DelimiterSeparated {
    char delimiter;
    template <typename Take>
    void operator()(std::string_view line, int lineNumber, Take take) const {
        ForEachField(line, delimiter, [&](std::string_view value, std::string_view asWritten) {
            return take(ParseValue(value, asWritten, lineNumber));
        });
    }
};
// Export files: tab-separated columns whose fields may carry blanks around their numbers, as
// the number reader allows.
struct TabColumns {
    template <typename Take>
    void operator()(std::string_view line, int lineNumber, Take take) const {
        ForEachWord(
            line, [](char c) { return c == '\t'; },
            [&](std::string_view word) {
                return take(ParseValue(TrimBlanks(word), word, lineNumber));
            });
    }
};

inline char DelimiterCharacter(LasDelimiter delimiter) {
    return delimiter == LasDelimiter::Comma ? ',' : '\t';
}

} // namespace velkaro::reading
