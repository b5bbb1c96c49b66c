#include "welllog/DataReader.h"

#include "welllog/Errors.h"
#include "welllog/LasSections.h"
#include "welllog/TextLines.h"

#include <algorithm>
#include <string>

namespace velkaro {

namespace {

bool IsLasDelimiter(char c) {
    return static_cast<unsigned char>(c) <= 32;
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

// How the values of a data line are cut out: each splitter hands `take(value, asWritten)` one
// value after the other until it returns false.
// LAS: values separated by runs of blanks or tabs.
struct BlankSeparated {
    template <typename Take> void operator()(std::string_view line, Take take) const {
        ForEachWord(line, IsLasDelimiter, [&](std::string_view word) { return take(word, word); });
    }
};
// LAS 3.0 with DLM TAB or COMMA: one delimiter between two values, blanks around them allowed.
struct DelimiterSeparated {
    char delimiter;
    template <typename Take> void operator()(std::string_view line, Take take) const {
        ForEachField(line, delimiter, take);
    }
};
// Export files: tab-separated columns whose fields may carry blanks around their numbers, as
// the number reader allows.
struct TabColumns {
    template <typename Take> void operator()(std::string_view line, Take take) const {
        ForEachWord(
            line, [](char c) { return c == '\t'; },
            [&](std::string_view word) { return take(TrimBlanks(word), word); });
    }
};

char DelimiterCharacter(LasDelimiter delimiter) {
    return delimiter == LasDelimiter::Comma ? ',' : '\t';
}

// `asWritten` is the field as the file has it, blanks included, for the message.
double ParseValue(std::string_view word, std::string_view asWritten, int lineNumber) {
    double value = 0;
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

std::size_t CountLines(std::string_view text) {
    const auto newlines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const auto returns = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
    return std::max(newlines, returns) + 1;
}

// Every 65536 lines: how far the read has come, and a stop when the user asked for one.
void Checkpoint(const TextLines& lines, Progress* progress) {
    if (progress != nullptr && (lines.Number() & 0xFFFF) == 0) {
        if (progress->Cancelled()) {
            throw CancelledError();
        }
        progress->Report(Progress::Phase::Reading, lines.Fraction());
    }
}

// A line of a LAS data section that opens the next section ends the data: LAS 3.0 files put
// further sections after their log data.
bool EndsLasData(std::string_view line) {
    return FirstVisible(line) == '~';
}

// One record per line: the first curveCount values; further values are ignored. LAS data end
// at the next section marker (lasData); export data run to the end of the file.
template <typename Split>
void ReadRecordPerLine(TextLines& lines, std::string_view rest, int curveCount,
                       std::vector<SampleVector>& curves, Split split, bool lasData,
                       Progress* progress) {
    const std::size_t expected = CountLines(rest);
    for (auto& curve : curves) {
        curve.reserve(expected);
    }
    const auto count = static_cast<std::size_t>(curveCount);
    while (lines.Next()) {
        Checkpoint(lines, progress);
        const std::string_view line = lines.Line();
        const char first = FirstVisible(line);
        if (first == 0) {
            continue;
        }
        if (first == '~' && lasData) {
            break;
        }
        std::size_t taken = 0;
        split(line, [&](std::string_view value, std::string_view asWritten) {
            curves[taken].push_back(ParseValue(value, asWritten, lines.Number()));
            return ++taken < count;
        });
        if (taken < count) {
            throw FileFormatError(lines.Number(),
                                  CountText(static_cast<std::int64_t>(taken), "value") +
                                      " where the header defines " +
                                      CountText(curveCount, "curve") + ".");
        }
    }
}

// Wrapped LAS: values fill one record after the other; a record ends at the end of the line on
// which its last value stands.
void ReadWrappedRecords(TextLines& lines, int curveCount, std::vector<SampleVector>& curves,
                        Progress* progress) {
    const auto count = static_cast<std::size_t>(curveCount);
    std::size_t filled = 0;
    int recordLine = 0;
    while (lines.Next() && !EndsLasData(lines.Line())) {
        Checkpoint(lines, progress);
        ForEachWord(lines.Line(), IsLasDelimiter, [&](std::string_view word) {
            if (filled == count) {
                throw FileFormatError(lines.Number(),
                                      "a wrapped record holds more values than the " +
                                          CountText(curveCount, "curve") + " of the header.");
            }
            if (filled == 0) {
                recordLine = lines.Number();
            }
            curves[filled++].push_back(ParseValue(word, word, lines.Number()));
            return true;
        });
        if (filled == count) {
            filled = 0;
        }
    }
    if (filled != 0) {
        throw FileFormatError(
            recordLine, "the last wrapped record is incomplete: " +
                            CountText(static_cast<std::int64_t>(filled), "value") +
                            " where the header defines " + CountText(curveCount, "curve") + ".");
    }
    for (auto& curve : curves) {
        curve.shrink_to_fit();
    }
}

// Depth must run one way: a log recorded upwards is turned round, anything else is refused.
bool PutDepthInOrder(std::vector<SampleVector>& curves) {
    const SampleVector& depth = curves[0];
    const std::size_t n = depth.size();
    if (n < 2) {
        return false;
    }
    const bool decreasing = depth[n - 1] < depth[0];
    for (std::size_t i = 1; i < n; ++i) {
        const bool wrongWay = decreasing ? depth[i] > depth[i - 1] : depth[i] < depth[i - 1];
        if (wrongWay) {
            throw FileFormatError(0, "The depth curve is not in order: depth " +
                                         GeneralText(depth[i], 15) + " follows " +
                                         GeneralText(depth[i - 1], 15) + " (sample " +
                                         IntegerText(static_cast<int>(i + 1)) +
                                         "). Depths must increase or decrease throughout.");
        }
    }
    if (decreasing) {
        for (auto& curve : curves) {
            std::reverse(curve.begin(), curve.end());
        }
    }
    return decreasing;
}

// Moves `lines` past the ~A line of a LAS file; false when there is none.
bool SkipToLasData(TextLines& lines, bool version3) {
    while (lines.Next()) {
        if (SectionOpenedBy(lines.Line(), version3) == LasSection::Data) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<DepthSpan> FirstAndLastLasDepth(std::string_view text, int curveCount,
                                              const LasLayout& layout) {
    TextLines lines(text);
    if (curveCount < 1 || !SkipToLasData(lines, layout.Version3)) {
        return std::nullopt;
    }
    // The first value of the first and of the last complete record, with their line numbers.
    std::string_view first, last, pending;
    int firstLine = 0, lastLine = 0, pendingLine = 0;
    std::size_t filled = 0;
    const auto count = static_cast<std::size_t>(curveCount);
    while (lines.Next() && !EndsLasData(lines.Line())) {
        const std::string_view line = lines.Line();
        if (!layout.WrapMode) {
            // A line is one record; its first value is the depth.
            if (IsBlankLine(line)) {
                continue;
            }
            if (layout.Delimiter == LasDelimiter::Blanks) {
                ForEachWord(line, IsLasDelimiter, [&](std::string_view word) {
                    pending = word;
                    return false;
                });
            } else {
                pending =
                    TrimBlanks(line.substr(0, line.find(DelimiterCharacter(layout.Delimiter))));
            }
            pendingLine = lines.Number();
            filled = count;
        } else {
            ForEachWord(line, IsLasDelimiter, [&](std::string_view word) {
                if (filled == 0) {
                    pending = word;
                    pendingLine = lines.Number();
                }
                ++filled;
                return true;
            });
        }
        if (filled >= count) {
            if (firstLine == 0) {
                first = pending;
                firstLine = pendingLine;
            }
            last = pending;
            lastLine = pendingLine;
            filled = 0;
        }
    }
    if (firstLine == 0) {
        return std::nullopt;
    }
    return DepthSpan{ParseValue(first, first, firstLine), ParseValue(last, last, lastLine)};
}

LogFileFormat FormatForFileName(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    const auto slash = fileName.find_last_of("/\\");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return LogFileFormat::Export;
    }
    return AsciiLower(fileName.substr(dot + 1)) == "las" ? LogFileFormat::Las
                                                         : LogFileFormat::Export;
}

LogData ReadLogData(std::string_view text, LogFileFormat format, int curveCount,
                    const LasLayout& layout, Progress* progress) {
    if (curveCount < 1) {
        throw FileFormatError(0, "The file defines no curves.");
    }
    LogData data;
    data.Curves.resize(static_cast<std::size_t>(curveCount));
    TextLines lines(text);
    if (format == LogFileFormat::Las) {
        if (!SkipToLasData(lines, layout.Version3)) {
            throw FileFormatError(0, "The file has no " + DataSectionName(layout.Version3) +
                                         " (log data) section.");
        }
        if (layout.WrapMode) {
            ReadWrappedRecords(lines, curveCount, data.Curves, progress);
        } else if (layout.Delimiter == LasDelimiter::Blanks) {
            ReadRecordPerLine(lines, text, curveCount, data.Curves, BlankSeparated{}, true,
                              progress);
        } else {
            ReadRecordPerLine(lines, text, curveCount, data.Curves,
                              DelimiterSeparated{DelimiterCharacter(layout.Delimiter)}, true,
                              progress);
        }
    } else {
        lines.Next(); // the column names
        ReadRecordPerLine(lines, text, curveCount, data.Curves, TabColumns{}, false, progress);
    }
    data.Reversed = PutDepthInOrder(data.Curves);
    return data;
}

DepthWindow FindDepthWindow(std::span<const double> depth, double top, double bottom,
                            const NumberFormat& format) {
    const std::size_t n = depth.size();
    if (n < 2) {
        throw AnalysisError("The file holds " +
                            CountText(static_cast<std::int64_t>(n), "depth sample") +
                            "; a window needs at least two.");
    }
    const std::string window = "The window Top " + GeneralText(top, 15, format) + " / Bottom " +
                               GeneralText(bottom, 15, format);
    if (top > bottom) {
        throw AnalysisError(window + " is empty: Top must be above Bottom.");
    }
    if (top >= depth[n - 1]) {
        throw AnalysisError(window + " lies below the log: Top must be above the last depth, " +
                            GeneralText(depth[n - 1], 15, format) + ".");
    }
    if (bottom < depth[0]) {
        throw AnalysisError(window +
                            " lies above the log: Bottom must be at or below the first "
                            "depth, " +
                            GeneralText(depth[0], 15, format) + ".");
    }
    // The last sample at or above a depth: one before the first sample below it.
    const auto lastAtOrAbove = [&](double d) {
        return static_cast<int>(std::upper_bound(depth.begin(), depth.end(), d) - depth.begin()) -
               1;
    };
    DepthWindow result;
    result.TopIndex = top <= depth[0] ? 0 : lastAtOrAbove(top);
    result.BottomIndex = bottom >= depth[n - 2] ? static_cast<int>(n) - 1 : lastAtOrAbove(bottom);
    return result;
}

} // namespace velkaro
