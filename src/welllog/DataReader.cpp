/*
 * Turns the text of a well log into one sample vector per curve, and answers two narrower
 * questions about a LAS file's data: its first and last depth, and how many values its first data
 * line holds. For LAS, each entry point moves a line cursor past the data marker before it looks
 * at values. ReadLogData then chooses a way of splitting lines from the layout, has the curves and
 * findings filled, and checks the depth order last, once the curves are whole. Findings gathered
 * from separate stretches are joined by Append and put into words by FindingsReport.
 */
#include "welllog/DataReader.h"

#include "welllog/DataTokens.h"
#include "welllog/Errors.h"
#include "welllog/FileStretches.h"
#include "welllog/LasSections.h"
#include "welllog/NumberParse.h"
#include "welllog/ParallelParts.h"
#include "welllog/TextLines.h"
#include "welllog/ValueSplitters.h"
#include "welllog/Workers.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace velkaro {

using namespace reading;

namespace {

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

// A line of a LAS data section that holds a comment, not values.
bool IsLasComment(std::string_view line) {
    return FirstVisible(line) == '#';
}

// Wrapped LAS: values fill one record after the other; a record ends at the end of the line on
// which its last value stands. Marks of missing values are read as the null marker; values run
// together are not split, since a record's line holds no set count of values.
void ReadWrappedRecords(TextLines& lines, int curveCount, const std::vector<bool>& keep,
                        std::vector<SampleVector>& curves, Progress* progress, double null,
                        DataFindings& found) {
    const auto count = static_cast<std::size_t>(curveCount);
    // The column the next word belongs to, carried over from line to line. With 5 curves, a line
    // of 3 words leaves it at 3, and a following line of 2 takes it to 5, which completes the
    // record.
    std::size_t filled = 0;
    int recordLine = 0;
    while (lines.Next() && !EndsLasData(lines.Line())) {
        // Stands ahead of the comment test, so that a comment line whose number is a multiple of
        // 65536 still reports and can still stop the read.
        Checkpoint(lines, progress);
        if (IsLasComment(lines.Line())) {
            continue;
        }
        ForEachWord(lines.Line(), IsLasDelimiter, [&](std::string_view word) {
            // Tested before the word is used, which keeps the indexing of `keep` and `curves`
            // below in range. It is met when a line goes on after its record is full: with 5
            // curves and 3 values already read, the third word of the next line is refused.
            if (filled == count) {
                throw FileFormatError(lines.Number(),
                                      "a wrapped record holds more values than the " +
                                          CountText(curveCount, "curve") + " of the header.");
            }
            if (filled == 0) {
                recordLine = lines.Number();
            }
            double sample = null;
            if (filled > 0 && IsAbsentMark(word)) { // a depth is never missing
                NoteAbsent(found, filled, lines.Number(), word);
            } else {
                sample = ParseValue(word, word, lines.Number());
            }
            // Consulted only after the word was parsed, so a bad value refuses the file even in a
            // curve that is not kept.
            if (keep[filled]) {
                curves[filled].push_back(sample);
            }
            ++filled;
            return true;
        });
        // Reset here and not inside the word loop: a record must end with its line, and resetting
        // earlier would let surplus words start a new record unnoticed.
        if (filled == count) {
            filled = 0;
        }
    }
    // Values left over when the section ends belong to a record that was begun but not finished;
    // the error names the line where it began, not the last line read.
    if (filled != 0) {
        throw FileFormatError(
            recordLine, "the last wrapped record is incomplete: " +
                            CountText(static_cast<std::int64_t>(filled), "value") +
                            " where the header defines " + CountText(curveCount, "curve") + ".");
    }
    // Gives back the spare capacity left by growing the curves one value at a time.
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
    // The two ends alone set the direction, and each pair of neighbours is then held to it. Equal
    // neighbours pass: 100, 101, 101, 102 is accepted, while 100, 102, 101 counts as increasing
    // and is refused at sample 3.
    const bool decreasing = depth[n - 1] < depth[0];
    for (std::size_t i = 1; i < n; ++i) {
        const bool wrongWay = decreasing ? depth[i] > depth[i - 1] : depth[i] < depth[i - 1];
        if (wrongWay) {
            throw FileFormatError(0, "The depth curve is not in order: depth " +
                                         GeneralText(depth[i], kEditableDigits) + " follows " +
                                         GeneralText(depth[i - 1], kEditableDigits) + " (sample " +
                                         IntegerText(static_cast<int>(i + 1)) +
                                         "). Depths must increase or decrease throughout.");
        }
    }
    if (decreasing) {
        // Every curve is turned, not just the depth, so that one index still names the same record
        // in all of them. Curves that were not kept are empty and stay so.
        for (auto& curve : curves) {
            std::reverse(curve.begin(), curve.end());
        }
    }
    return decreasing;
}

// Moves `lines` past the ~A line of a LAS file; false when there is none.
bool SkipToLasData(TextLines& lines, bool version3) {
    // On success the cursor rests on the marker line itself, so the caller's next call to Next
    // gives the first line after it.
    while (lines.Next()) {
        if (SectionOpenedBy(lines.Line(), version3) == LasSection::Data) {
            return true;
        }
    }
    return false;
}

} // namespace

// Walks the lines of the section but parses only two words as numbers, at the very end, so a bad
// value anywhere else goes unnoticed here. The words are kept as views into `text`.
std::optional<DepthSpan> FirstAndLastLasDepth(std::string_view text, int curveCount,
                                              const LasLayout& layout) {
    TextLines lines(text);
    if (curveCount < 1 || !SkipToLasData(lines, layout.Version3)) {
        return std::nullopt;
    }
    // The first value of the first and of the last complete record, with their line numbers.
    std::string_view first, last, pending;
    // A `firstLine` of 0 means that no complete record has been met yet.
    int firstLine = 0, lastLine = 0, pendingLine = 0;
    std::size_t filled = 0;
    const auto count = static_cast<std::size_t>(curveCount);
    while (lines.Next() && !EndsLasData(lines.Line())) {
        const std::string_view line = lines.Line();
        if (IsLasComment(line)) {
            continue;
        }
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
                // Without a delimiter on the line, find gives npos and substr takes the whole
                // line, as for a file with a single column.
                pending =
                    TrimBlanks(line.substr(0, line.find(DelimiterCharacter(layout.Delimiter))));
            }
            pendingLine = lines.Number();
            // Marks the record complete without counting its values; a line that is too short is
            // not noticed here.
            filled = count;
        } else {
            ForEachWord(line, IsLasDelimiter, [&](std::string_view word) {
                // Only a record's first word is remembered. It stays pending until enough words
                // have followed, so an unfinished record at the end never replaces `last`.
                if (filled == 0) {
                    pending = word;
                    pendingLine = lines.Number();
                }
                ++filled;
                return true;
            });
        }
        // A wrapped line may overfill its record: with 5 curves, 4 values and then 3 make 7, which
        // ends the record here, where ReadWrappedRecords would refuse it.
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

std::size_t ValuesOnFirstLasLine(std::string_view text, int curveCount, const LasLayout& layout,
                                 const std::vector<bool>& textColumns) {
    TextLines lines(text);
    if (layout.WrapMode || curveCount < 1 || !SkipToLasData(lines, layout.Version3)) {
        return 0;
    }
    const RoundingToNearest nearest; // the words are told apart by the file-number readers
    const LineForm form{static_cast<std::size_t>(curveCount), 0.0, &textColumns};
    while (lines.Next() && !EndsLasData(lines.Line())) {
        const std::string_view line = lines.Line();
        if (IsLasComment(line) || IsBlankLine(line)) {
            continue;
        }
        // Returns from the first line that is neither blank nor a comment; the loop serves only to
        // get past those.
        return layout.Delimiter == LasDelimiter::Blanks
                   ? BlankSeparated{form}.ValuesOn(line)
                   : DelimiterSeparated{DelimiterCharacter(layout.Delimiter), form}.ValuesOn(line);
    }
    return 0;
}

void DataFindings::Append(const DataFindings& later, int lineShift) {
    // Grown to the later stretch's columns when it has more, and never shrunk, so columns already
    // counted here are kept.
    if (Absent.size() < later.Absent.size()) {
        Absent.resize(later.Absent.size());
    }
    for (std::size_t c = 0; c < later.Absent.size(); ++c) {
        const AbsentMarks& marks = later.Absent[c];
        if (marks.Count > 0 && Absent[c].Count == 0) {
            Absent[c].FirstLine = marks.FirstLine + lineShift;
            Absent[c].FirstMark = marks.FirstMark;
        }
        Absent[c].Count += marks.Count;
    }
    for (const RunOnValues& runOn : later.RunOns) {
        if (RunOns.size() < kMostRunOnsKept) {
            RunOns.push_back({runOn.Line + lineShift, runOn.Word, runOn.Split});
        }
    }
    // Counts the run-on lines dropped by the limit too: 100 kept here and 30 more appended leave
    // 100 in the list and a count of 130.
    RunOnCount += later.RunOnCount;
}

std::vector<std::string> FindingsReport(const DataFindings& found,
                                        const std::vector<std::string>& curveNames) {
    std::vector<std::string> lines;
    for (std::size_t c = 0; c < found.Absent.size(); ++c) {
        const AbsentMarks& marks = found.Absent[c];
        if (marks.Count == 0) {
            continue;
        }
        // A column without a name is given by its number, counted from 0.
        const std::string name =
            c < curveNames.size() ? curveNames[c] : IntegerText(static_cast<int>(c));
        lines.push_back(name + ": " + CountText(marks.Count, "value") +
                        " written as a mark of a missing value (\"" + marks.FirstMark +
                        "\" the first, on line " + IntegerText(marks.FirstLine) +
                        ") read as absent.");
    }
    constexpr std::size_t kRunOnsShown = 10;
    for (std::size_t i = 0; i < found.RunOns.size() && i < kRunOnsShown; ++i) {
        const RunOnValues& runOn = found.RunOns[i];
        lines.push_back("Line " + IntegerText(runOn.Line) + ": \"" + runOn.Word + "\" holds " +
                        (runOn.Split ? "values run together, read apart where a sign starts one."
                                     : "two values run together where the split cannot be told, "
                                       "both read as absent."));
    }
    // Worked out from the full count and not from the list, which is capped: 130 run-on lines give
    // 10 described and 120 more.
    if (found.RunOnCount > static_cast<std::int64_t>(kRunOnsShown)) {
        lines.push_back(
            CountText(found.RunOnCount - static_cast<std::int64_t>(kRunOnsShown), "more line") +
            " of values run together.");
    }
    return lines;
}

LogFileFormat FormatForFileName(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    const auto slash = fileName.find_last_of("/\\");
    // A dot ahead of the last slash belongs to a folder: "logs.las/well" has no extension and is
    // taken as an export.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return LogFileFormat::Export;
    }
    return AsciiLower(fileName.substr(dot + 1)) == "las" ? LogFileFormat::Las
                                                         : LogFileFormat::Export;
}

LogData ReadLogData(std::string_view text, LogFileFormat format, int curveCount,
                    const LasLayout& layout, Progress* progress, const ReadChoices& choices) {
    // The file-number readers need round-to-nearest; the reader's threads start from this
    // thread's floating-point settings, so one guard here covers them all.
    const RoundingToNearest nearest;
    if (curveCount < 1) {
        throw FileFormatError(0, "The file defines no curves.");
    }
    const auto count = static_cast<std::size_t>(curveCount);
    std::vector<bool> keep = choices.Keep;
    // An empty choice fills up with true and keeps every curve; a shorter one fills up with false.
    // With 5 curves, {true, false, true} drops columns 3 and 4.
    keep.resize(count, choices.Keep.empty());
    keep[0] = true;
    LogData data;
    // Curves that are not kept hold their place as empty vectors, so that an index is still the
    // file's column.
    data.Curves.resize(count);
    TextLines lines(text);
    if (format == LogFileFormat::Las) {
        if (!SkipToLasData(lines, layout.Version3)) {
            return data; // a header alone: its curves, without a sample
        }
        // Holds a pointer into `choices`, which must therefore outlive the form; both last for
        // this call.
        const LineForm form{count, choices.NullValue, &choices.TextColumns};
        // Wrapping is asked first, so the layout's delimiter plays no part in wrapped data.
        if (layout.WrapMode) {
            ReadWrappedRecords(lines, curveCount, keep, data.Curves, progress, choices.NullValue,
                               data.Findings);
        } else if (layout.Delimiter == LasDelimiter::Blanks) {
            ReadRecordPerLine(lines, curveCount, keep, data.Curves, BlankSeparated{form}, true,
                              progress, choices, data.Findings);
        } else {
            ReadRecordPerLine(lines, curveCount, keep, data.Curves,
                              DelimiterSeparated{DelimiterCharacter(layout.Delimiter), form}, true,
                              progress, choices, data.Findings);
        }
    } else {
        lines.Next(); // the column names
        ReadRecordPerLine(lines, curveCount, keep, data.Curves, TabColumns{}, false, progress,
                          choices, data.Findings);
    }
    data.Reversed = PutDepthInOrder(data.Curves);
    return data;
}

} // namespace velkaro
