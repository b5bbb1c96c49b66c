#pragma once

#include "welllog/DataReader.h"
#include "welllog/DataTokens.h"
#include "welllog/Errors.h"
#include "welllog/LasSections.h"
#include "welllog/NumberParse.h"
#include "welllog/TextLines.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

// How the values of a data line are cut out and read, for the data reader: LAS lines of values
// separated by blanks, LAS 3.0 lines with one delimiter between values, and the tab-separated
// columns of export files.

namespace velkaro::reading {

inline bool IsLasDelimiter(char c) {
    return IsBlank(c);
}

// Cuts a line into words at runs of delimiters and hands each word to `take`, which returns
// false to stop early. Returns the rest of the line after the last word taken: empty when every
// word was.
template <typename IsDelimiter, typename Take>
std::string_view ForEachWord(std::string_view line, IsDelimiter isDelimiter, Take take) {
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p < end) {
        while (p < end && isDelimiter(*p)) {
            ++p;
        }
        if (p == end) {
            return {};
        }
        const char* wordStart = p;
        while (p < end && !isDelimiter(*p)) {
            ++p;
        }
        if (!take(std::string_view(wordStart, static_cast<std::size_t>(p - wordStart)))) {
            return {p, static_cast<std::size_t>(end - p)};
        }
    }
    return {};
}

// Cuts a line into fields at each `delimiter` and hands each field to `take` without the blanks
// around it, and as written; two delimiters in a row leave an empty field between them. Returns
// the rest of the line after the delimiter that ends the last field taken: empty when every
// field was.
template <typename Take>
std::string_view ForEachField(std::string_view line, char delimiter, Take take) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(delimiter, start);
        const std::string_view field =
            line.substr(start, end == std::string_view::npos ? end : end - start);
        if (end == std::string_view::npos) {
            take(TrimBlanks(field), field);
            return {};
        }
        if (!take(TrimBlanks(field), field)) {
            return line.substr(end + 1);
        }
        start = end + 1;
    }
}

// Whether a stretch of a line holds anything but blanks and `delimiter`s: a further field.
inline bool HoldsField(std::string_view rest, char delimiter) {
    return std::any_of(rest.begin(), rest.end(),
                       [delimiter](char c) { return c != delimiter && !IsBlank(c); });
}

// The fields of a line cut at each `delimiter`, up to the last that is not blank: a delimiter
// that ends the line (or several) leaves no value after it.
inline std::size_t FieldsOnLine(std::string_view line, char delimiter) {
    std::size_t fields = 0, filled = 0;
    ForEachField(line, delimiter, [&](std::string_view field, std::string_view) {
        ++fields;
        if (!field.empty()) {
            filled = fields;
        }
        return true;
    });
    return filled;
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

// What every line of one read shares: how many values a record holds, the null marker a mark of
// a missing value is stored as, and the columns of text, whose words are passed over.
struct LineForm {
    std::size_t values = 0;
    double null = 0;
    const std::vector<bool>* text = nullptr; // empty or null: no column of text

    bool HasText() const { return text != nullptr && !text->empty(); }
    bool IsText(std::size_t column) const { return column < text->size() && (*text)[column]; }
};

// Notes a mark of a missing value in `column` on a line.
inline void NoteAbsent(DataFindings& found, std::size_t column, int lineNumber,
                       std::string_view word) {
    if (found.Absent.size() <= column) {
        found.Absent.resize(column + 1);
    }
    AbsentMarks& marks = found.Absent[column];
    if (marks.Count++ == 0) {
        marks.FirstLine = lineNumber;
        marks.FirstMark = word;
    }
}

// Notes a line of values run together.
inline void NoteRunOn(DataFindings& found, int lineNumber, std::string_view word, bool split) {
    if (found.RunOns.size() < DataFindings::kMostRunOnsKept) {
        found.RunOns.push_back({lineNumber, std::string(word), split});
    }
    ++found.RunOnCount;
}

// The values a line of blank-separated values holds, a word of values run together counted for
// each of them.
inline std::size_t ValuesOnLine(std::string_view line) {
    std::size_t values = 0;
    ForEachWord(line, IsLasDelimiter, [&](std::string_view word) {
        double value = 0;
        const RunOnWord runOn = ParseFileNumber(word, value) ? RunOnWord{} : RunOnParts(word);
        values += runOn.Kind == RunOn::None ? 1 : runOn.Values.size();
        return true;
    });
    return values;
}

// How many values a word of a LAS data line stands for: one for a number (one beyond a
// double's range too, which is refused when read) or a mark of a missing value, one for each of
// values run together, and none for a word that is no value at all.
inline std::size_t ValuesInWord(std::string_view word) {
    if (HasFileNumberForm(word) || IsAbsentMark(word)) {
        return 1;
    }
    const RunOnWord runOn = RunOnParts(word);
    return runOn.Kind == RunOn::None ? 0 : runOn.Values.size();
}

// Past a word of text at p: a quoted one runs to its closing quote.
inline const char* PastTextWord(const char* p, const char* end) {
    if (*p == '"') {
        const char* close = std::find(p + 1, end, '"');
        return close == end ? end : close + 1;
    }
    while (p < end && !IsLasDelimiter(*p)) {
        ++p;
    }
    return p;
}

// The values a line of blank-separated LAS values holds, as the reader takes them: a word of
// values run together counts for each, a word of a text column (quoted, it may hold blanks) and
// any other word among the first form.values for one. Past those, a word that is no value at all
// ends them: some old logging programs wrote a remark after a line's values ("5000.5 45.5
// extra words"), and the remark is no column of the log.
inline std::size_t ValuesOnLasLine(std::string_view line, const LineForm& form) {
    const char* p = line.data();
    const char* const end = p + line.size();
    std::size_t values = 0;
    while (p < end) {
        while (p < end && IsLasDelimiter(*p)) {
            ++p;
        }
        if (p == end) {
            break;
        }
        const char* stop = form.HasText() && form.IsText(values) ? PastTextWord(p, end) : p;
        std::size_t count = 1;
        if (stop == p) {
            while (stop < end && !IsLasDelimiter(*stop)) {
                ++stop;
            }
            count = ValuesInWord(std::string_view(p, static_cast<std::size_t>(stop - p)));
            if (count == 0 && values >= form.values) {
                break; // a remark
            }
        }
        values += std::max<std::size_t>(count, 1);
        p = stop;
    }
    return values;
}

// The most values one run-on word is read as; a word of more is refused.
constexpr std::size_t kMostRunOnValues = 16;
using WordValues = std::array<double, kMostRunOnValues>;

// A word of a LAS record that is not a plain number, read as a number, a mark of a missing
// value (but for the depth, in column 0, which is never missing), or values run together, into
// `values`; returns how many it stands for. `line` is the whole line, whose values are counted
// only when a run-on word is met. Kept out of line, with its values in a plain array: the plain
// numbers' loop stays as small and as fast as it is without it.
[[gnu::noinline]] inline std::size_t ReadUnusualWord(std::string_view word, std::string_view line,
                                                     int lineNumber, std::size_t column,
                                                     const LineForm& form, DataFindings& found,
                                                     WordValues& values) {
    if (ParseFileNumber(word, values[0])) {
        return 1;
    }
    if (column > 0 && IsAbsentMark(word)) { // a depth is never missing
        NoteAbsent(found, column, lineNumber, word);
        values[0] = form.null;
        return 1;
    }
    const RunOnWord runOn = RunOnParts(word);
    if (runOn.Kind == RunOn::None || runOn.Values.size() > kMostRunOnValues ||
        ValuesOnLasLine(line, form) != form.values) {
        ParseValue(word, word, lineNumber); // throws, saying why
    }
    NoteRunOn(found, lineNumber, word, runOn.Kind == RunOn::AtSigns);
    for (std::size_t k = 0; k < runOn.Values.size(); ++k) {
        values[k] = runOn.Kind == RunOn::AtSigns ? runOn.Values[k] : form.null;
    }
    return runOn.Values.size();
}

// How the values of a data line are cut out and read: each splitter hands take(value) one value
// after the other until it returns false, and throws FileFormatError naming the line for a
// value that is not a number. What it finds besides (marks of a missing value, run-on values)
// goes into `found`, with the line numbers it is given. It returns the rest of the line after
// the last value handed over (empty when the line ended), and tells whether such a rest holds
// another value (ValueAhead) and how many values a whole line holds (ValuesOn), by the same
// rules: a record line with more values than the record's is refused, never cut short.
// LAS: values separated by runs of blanks or tabs. The common plain decimal is read as the line
// is walked, in one pass over its characters; any other word goes to ReadUnusualWord. A word of
// a text column, which may be quoted ("Dolomite, sandy"), is passed over. A word past the
// record's values that is no value at all is a remark (see ValuesOnLasLine).
struct BlankSeparated {
    LineForm form;

    template <typename Take>
    std::string_view operator()(std::string_view line, int lineNumber, Take take,
                                DataFindings& found) const {
        if (form.HasText()) {
            return WithText(line, lineNumber, take, found);
        }
        const char* p = line.data();
        const char* const end = p + line.size();
        while (p < end) {
            while (p < end && IsLasDelimiter(*p)) {
                ++p;
            }
            if (p == end) {
                return {};
            }
            double value = 0;
            const char* stop = ReadPlainDecimal(p, end, value);
            if (stop == nullptr || (stop < end && !IsLasDelimiter(*stop))) {
                stop = p;
                while (stop < end && !IsLasDelimiter(*stop)) {
                    ++stop;
                }
                // The word's column, found by counting the values before it: only here.
                const std::size_t column =
                    ValuesOnLine(line.substr(0, static_cast<std::size_t>(p - line.data())));
                WordValues values;
                const std::size_t count =
                    ReadUnusualWord(std::string_view(p, static_cast<std::size_t>(stop - p)), line,
                                    lineNumber, column, form, found, values);
                for (std::size_t k = 0; k + 1 < count; ++k) {
                    if (!take(values[k])) {
                        return Rest(stop, end);
                    }
                }
                value = values[count - 1];
            }
            p = stop;
            if (!take(value)) {
                return Rest(p, end);
            }
        }
        return {};
    }

    // Whether the rest of a line past a record's values starts with another value, not a remark.
    static bool ValueAhead(std::string_view rest) { return ValuesOnLasLine(rest, LineForm{}) > 0; }
    std::size_t ValuesOn(std::string_view line) const { return ValuesOnLasLine(line, form); }

private:
    static std::string_view Rest(const char* p, const char* end) {
        return {p, static_cast<std::size_t>(end - p)};
    }

    // A line with columns of text: each value's column is counted as the line is walked, and a
    // text's word (quoted, it may hold blanks) is passed over.
    template <typename Take>
    std::string_view WithText(std::string_view line, int lineNumber, Take& take,
                              DataFindings& found) const {
        const char* p = line.data();
        const char* const end = p + line.size();
        std::size_t column = 0;
        while (p < end) {
            while (p < end && IsLasDelimiter(*p)) {
                ++p;
            }
            if (p == end) {
                return {};
            }
            const char* stop = form.IsText(column) ? PastTextWord(p, end) : p;
            WordValues values{form.null};
            std::size_t count = 1;
            if (stop == p) {
                while (stop < end && !IsLasDelimiter(*stop)) {
                    ++stop;
                }
                count = ReadUnusualWord(std::string_view(p, static_cast<std::size_t>(stop - p)),
                                        line, lineNumber, column, form, found, values);
            }
            for (std::size_t k = 0; k < count; ++k) {
                ++column;
                if (!take(values[k])) {
                    return Rest(stop, end);
                }
            }
            p = stop;
        }
        return {};
    }
};
// LAS 3.0 with DLM TAB or COMMA: one delimiter between two values, blanks around them allowed.
// A field of a text column is passed over; a mark of a missing value is read as absent. Every
// field is a value, but for blank ones after the last (a delimiter that ends the line).
struct DelimiterSeparated {
    char delimiter;
    LineForm form;

    template <typename Take>
    std::string_view operator()(std::string_view line, int lineNumber, Take take,
                                DataFindings& found) const {
        std::size_t column = 0;
        const bool hasText = form.HasText();
        const auto takeField = [&](std::string_view value, std::string_view asWritten) {
            const std::size_t at = column++;
            if (hasText && form.IsText(at)) {
                return take(form.null);
            }
            if (at > 0 && IsAbsentMark(value)) {
                NoteAbsent(found, at, lineNumber, value);
                return take(form.null);
            }
            return take(ParseValue(value, asWritten, lineNumber));
        };
        return ForEachField(line, delimiter, takeField);
    }

    bool ValueAhead(std::string_view rest) const { return HoldsField(rest, delimiter); }
    std::size_t ValuesOn(std::string_view line) const { return FieldsOnLine(line, delimiter); }
};
// Export files: tab-separated columns whose fields may carry blanks around their numbers, as
// the number reader allows; blanks after the last tab are no value.
struct TabColumns {
    template <typename Take>
    std::string_view operator()(std::string_view line, int lineNumber, Take take,
                                DataFindings&) const {
        return ForEachWord(line, IsTab, [&](std::string_view word) {
            return take(ParseValue(TrimBlanks(word), word, lineNumber));
        });
    }

    static bool ValueAhead(std::string_view rest) { return HoldsField(rest, '\t'); }
    static std::size_t ValuesOn(std::string_view line) {
        std::size_t words = 0, filled = 0;
        ForEachWord(line, IsTab, [&](std::string_view word) {
            ++words;
            if (!IsBlankLine(word)) {
                filled = words;
            }
            return true;
        });
        return filled;
    }

private:
    static bool IsTab(char c) { return c == '\t'; }
};

inline char DelimiterCharacter(LasDelimiter delimiter) {
    return delimiter == LasDelimiter::Comma ? ',' : '\t';
}

} // namespace velkaro::reading
