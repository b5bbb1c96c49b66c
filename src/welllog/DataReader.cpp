#include "welllog/DataReader.h"

#include "welllog/Errors.h"
#include "welllog/LasSections.h"
#include "welllog/NumberParse.h"
#include "welllog/TextLines.h"
#include "welllog/Workers.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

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

char DelimiterCharacter(LasDelimiter delimiter) {
    return delimiter == LasDelimiter::Comma ? ',' : '\t';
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

// Where one part of the lines of a data section ended up.
struct PartOutcome {
    std::size_t records = 0;
    bool endsData = false; // the part met the marker of the next section
    // A fault in the part's values: the line within the part (from 1) and the message.
    int faultLine = 0;
    std::string fault;
    std::exception_ptr otherFailure; // anything else, such as a stop the user asked for
};

// Below this many bytes of data a second thread costs more than it saves.
constexpr std::size_t kBytesPerThread = std::size_t{1} << 20;
// How often a part hands back the text it has read.
constexpr std::size_t kDoneWithStep = std::size_t{8} << 20;
// Bytes of a file's text copied out at a time to be counted or read: the copy stays in the
// core's cache.
constexpr std::size_t kCopyStep = std::size_t{1} << 20;

// A thread's buffer for the stretches it copies out of a file: made on first use, by the thread
// that fills it, never cleared (every byte used is copied in first), and in huge pages: on a
// virtual machine, faulting in a megabyte 4 KB at a time costs more than copying it.
class CopyBuffer {
public:
    char* Bytes() {
        if (bytes_.empty()) {
            bytes_.resize(kCopyStep);
        }
        return bytes_.data();
    }

private:
    std::vector<char, BigBufferAllocator<char>> bytes_;
};

// The next stretch of whole lines to read from `rest`, the part of the text still to be read:
// up to kCopyStep bytes copied out of the file, ending at a line feed, or where copying is not
// possible (text not in a file, a line longer than that, lines ended by CR alone) the rest of
// the text itself.
std::string_view NextStretch(std::string_view rest, const ReadChoices& choices, CopyBuffer& copy) {
    if (!choices.CopyOut) {
        return rest;
    }
    const std::size_t length = std::min(kCopyStep, rest.size());
    if (!choices.CopyOut(rest.substr(0, length), copy.Bytes())) {
        return rest;
    }
    const std::string_view copied(copy.Bytes(), length);
    if (length == rest.size()) {
        return copied;
    }
    const std::size_t lastEnd = copied.rfind('\n');
    return lastEnd == std::string_view::npos ? rest : copied.substr(0, lastEnd + 1);
}

// Where one part's records go in the curves: from index First on, Capacity of them, as many as
// the part's lines were counted.
struct PartSlice {
    std::size_t First = 0;
    std::size_t Capacity = 0;
};

// What every part of one read shares: the curves and how many the header defines, how a line
// is split into values, whether the data are LAS (ending at the next section marker) or an
// export file's (running to the end), and the read's progress and choices.
template <typename Split> struct PartsReading {
    int curveCount;
    std::vector<SampleVector>& curves;
    Split split;
    bool lasData;
    Progress* progress;
    const ReadChoices& choices;
};

// One record per line, for the lines of one part of the data section: the first curveCount
// values; further values are ignored. Kept curves get the values in the part's slice. A part
// that finds more records than its slice holds (its text changed between the count and the
// reading) fails with an IoError and writes nothing past its slice. Faults are kept in the
// outcome, for the caller to raise in the order of the file.
template <typename Split> class PartReader {
public:
    PartReader(const PartsReading<Split>& reading, std::string_view part, bool firstPart,
               PartSlice slice, CopyBuffer& copy)
        : reading_(reading), part_(part), firstPart_(firstPart), slice_(slice), copy_(copy),
          count_(static_cast<std::size_t>(reading.curveCount)), into_(count_, nullptr) {
        for (std::size_t c = 0; c < count_; ++c) {
            into_[c] = reading.curves[c].empty() ? nullptr : reading.curves[c].data() + slice.First;
        }
    }

    PartOutcome Read() {
        try {
            std::size_t offset = 0; // where the stretch being read starts in the part
            int linesBefore = 0;    // lines of the part before that stretch
            while (offset < part_.size() && !outcome_.endsData) {
                const std::string_view stretch =
                    NextStretch(part_.substr(offset), reading_.choices, copy_);
                linesBefore += ReadStretch(stretch, offset, linesBefore);
                offset += stretch.size();
            }
        } catch (const FileFormatError& fault) {
            outcome_.faultLine = fault.LineNumber();
            outcome_.fault = fault.Detail();
        } catch (...) {
            outcome_.otherFailure = std::current_exception(); // raised by the caller, in order
        }
        if (reading_.choices.DoneWith && doneWith_ < part_.size()) {
            reading_.choices.DoneWith(part_.substr(doneWith_));
        }
        return std::move(outcome_);
    }

private:
    // The records of one stretch of whole lines, `offset` bytes into the part, after
    // `linesBefore` of its lines; returns how many lines it walked.
    int ReadStretch(std::string_view stretch, std::size_t offset, int linesBefore) {
        TextLines lines = TextLines::Inside(stretch);
        while (lines.Next()) {
            const int number = linesBefore + lines.Number();
            if ((number & 0xFFFF) == 0) {
                Checkpoint(offset + stretch.size() - lines.Rest().size());
            }
            if (!TakeLine(lines.Line(), number)) {
                outcome_.endsData = true;
                break;
            }
        }
        return lines.Number();
    }

    // Every 65,536 lines: a stop the user asked for, how far the read has come, and the text
    // read so far given back.
    void Checkpoint(std::size_t position) {
        Progress* progress = reading_.progress;
        if (progress != nullptr && progress->Cancelled()) {
            throw CancelledError();
        }
        // The first part stands for all: the parts are about as long.
        if (progress != nullptr && firstPart_) {
            progress->Report(Progress::Phase::Reading,
                             static_cast<double>(position) / static_cast<double>(part_.size()));
        }
        if (reading_.choices.DoneWith && position - doneWith_ >= kDoneWithStep) {
            reading_.choices.DoneWith(part_.substr(doneWith_, position - doneWith_));
            doneWith_ = position;
        }
    }

    // One line's record into the slice; false where the line starts the next LAS section.
    bool TakeLine(std::string_view line, int number) {
        const char firstVisible = FirstVisible(line);
        if (firstVisible == 0) {
            return true;
        }
        if (firstVisible == '~' && reading_.lasData) {
            return false;
        }
        const std::size_t record = outcome_.records;
        if (record == slice_.Capacity) {
            throw IoError("The data changed while they were read: a part of them holds more "
                          "lines than when it was counted. Open the file again once nothing "
                          "writes to it.");
        }
        std::size_t taken = 0;
        reading_.split(line, number, [&](double sample) {
            if (into_[taken] != nullptr) {
                into_[taken][record] = sample;
            }
            return ++taken < count_;
        });
        if (taken < count_) {
            throw FileFormatError(number, CountText(static_cast<std::int64_t>(taken), "value") +
                                              " where the header defines " +
                                              CountText(reading_.curveCount, "curve") + ".");
        }
        ++outcome_.records;
        return true;
    }

    const PartsReading<Split>& reading_;
    std::string_view part_;
    bool firstPart_;
    PartSlice slice_;
    CopyBuffer& copy_;
    std::size_t count_;
    std::vector<double*> into_;
    std::size_t doneWith_ = 0; // how much of the part has been given back
    PartOutcome outcome_;
};

// The lines of a text, as TextLines walks them: a line ends at LF, CR or CR LF. A file's text is
// counted from copies read out of the file a stretch at a time, without mapping its pages into
// this program: on a virtual machine, each page touched for the first time costs more than
// counting it, and the reading touches it again anyway. Other text is counted where it is.
std::size_t LineCount(std::string_view text, const ReadChoices& choices, CopyBuffer& copy) {
    const std::size_t n = text.size();
    std::size_t ends = 0;
    for (std::size_t start = 0; start < n; start += kCopyStep) {
        const std::size_t length = std::min(kCopyStep, n - start);
        const std::string_view stretch = text.substr(start, length);
        const char* p = stretch.data();
        if (choices.CopyOut && choices.CopyOut(stretch, copy.Bytes())) {
            p = copy.Bytes();
        }
        ends += CountLineEnds(p, length, start + length < n ? text[start + length] : '\0');
    }
    return ends + 1;
}

// Cuts the data section into `parts` pieces of about equal length, each starting at a line.
std::vector<std::string_view> SplitAtLines(std::string_view data, std::size_t parts) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t k = 1; k < parts && start < data.size(); ++k) {
        const std::size_t target = std::max(start, data.size() * k / parts);
        const std::size_t newline = data.find('\n', target);
        if (newline == std::string_view::npos) {
            break;
        }
        pieces.push_back(data.substr(start, newline + 1 - start));
        start = newline + 1;
    }
    pieces.push_back(data.substr(start));
    return pieces;
}

// One record per line. The lines are shared out among threads in parts of the section, each
// part filling its own stretch of the curves; the stretches are then closed up in order. A part
// after the one that met the next section marker is dropped with whatever it found, and the
// first fault in the order of the file is the one reported, as a single pass would report it.
template <typename Split>
void ReadRecordPerLine(TextLines& lines, int curveCount, const std::vector<bool>& keep,
                       std::vector<SampleVector>& curves, Split split, bool lasData,
                       Progress* progress, const ReadChoices& choices) {
    const std::string_view data = lines.Rest();
    const int linesBefore = lines.Number();
    const unsigned threads =
        choices.Threads > 0 ? choices.Threads
                            : static_cast<unsigned>(std::clamp<std::size_t>(
                                  data.size() / kBytesPerThread, 1,
                                  std::min(2u, CoreCount())));
    const std::vector<std::string_view> parts = SplitAtLines(data, threads);
    // Each part's stretch of the curves holds as many records as the part has lines, so that
    // the stretches follow one another and close up only over blank lines; the lines are counted
    // by the threads that then read them.
    std::vector<std::size_t> first(parts.size() + 1, 0);
    std::vector<CopyBuffer> copies(parts.size());
    RunWorkers(static_cast<unsigned>(parts.size()),
               [&](std::size_t k) { first[k + 1] = LineCount(parts[k], choices, copies[k]); });
    for (std::size_t k = 0; k < parts.size(); ++k) {
        first[k + 1] += first[k];
    }
    for (std::size_t c = 0; c < curves.size(); ++c) {
        if (keep[c]) {
            curves[c].resize(first.back());
        }
    }
    std::vector<PartOutcome> outcomes(parts.size());
    const PartsReading<Split> reading{curveCount, curves, split, lasData, progress, choices};
    RunWorkers(static_cast<unsigned>(parts.size()), [&](std::size_t k) {
        outcomes[k] = PartReader<Split>(reading, parts[k], k == 0,
                                        PartSlice{first[k], first[k + 1] - first[k]}, copies[k])
                          .Read();
    });
    std::size_t records = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const PartOutcome& outcome = outcomes[k];
        if (outcome.otherFailure) {
            std::rethrow_exception(outcome.otherFailure);
        }
        if (outcome.faultLine > 0) {
            // Lines are counted only now: a fault is rare, counting every part's lines is not.
            TextLines earlier = TextLines::Inside(
                data.substr(0, static_cast<std::size_t>(parts[k].data() - data.data())));
            while (earlier.Next()) {
            }
            throw FileFormatError(linesBefore + earlier.Number() + outcome.faultLine,
                                  outcome.fault);
        }
        if (records != first[k]) {
            for (SampleVector& curve : curves) {
                if (!curve.empty()) {
                    std::memmove(curve.data() + records, curve.data() + first[k],
                                 outcome.records * sizeof(double));
                }
            }
        }
        records += outcome.records;
        if (outcome.endsData) {
            break;
        }
    }
    for (SampleVector& curve : curves) {
        if (!curve.empty()) {
            curve.resize(records);
        }
    }
}

// Wrapped LAS: values fill one record after the other; a record ends at the end of the line on
// which its last value stands.
void ReadWrappedRecords(TextLines& lines, int curveCount, const std::vector<bool>& keep,
                        std::vector<SampleVector>& curves, Progress* progress) {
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
            const double sample = ParseValue(word, word, lines.Number());
            if (keep[filled]) {
                curves[filled].push_back(sample);
            }
            ++filled;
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
                                         GeneralText(depth[i], kEditableDigits) + " follows " +
                                         GeneralText(depth[i - 1], kEditableDigits) + " (sample " +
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
                    const LasLayout& layout, Progress* progress, const ReadChoices& choices) {
    // The file-number readers need round-to-nearest; the reader's threads start from this
    // thread's floating-point settings, so one guard here covers them all.
    const RoundingToNearest nearest;
    if (curveCount < 1) {
        throw FileFormatError(0, "The file defines no curves.");
    }
    const auto count = static_cast<std::size_t>(curveCount);
    std::vector<bool> keep = choices.Keep;
    keep.resize(count, choices.Keep.empty());
    keep[0] = true;
    LogData data;
    data.Curves.resize(count);
    TextLines lines(text);
    if (format == LogFileFormat::Las) {
        if (!SkipToLasData(lines, layout.Version3)) {
            throw FileFormatError(0, "The file has no " + DataSectionName(layout.Version3) +
                                         " (log data) section.");
        }
        if (layout.WrapMode) {
            ReadWrappedRecords(lines, curveCount, keep, data.Curves, progress);
        } else if (layout.Delimiter == LasDelimiter::Blanks) {
            ReadRecordPerLine(lines, curveCount, keep, data.Curves, BlankSeparated{}, true,
                              progress, choices);
        } else {
            ReadRecordPerLine(lines, curveCount, keep, data.Curves,
                              DelimiterSeparated{DelimiterCharacter(layout.Delimiter)}, true,
                              progress, choices);
        }
    } else {
        lines.Next(); // the column names
        ReadRecordPerLine(lines, curveCount, keep, data.Curves, TabColumns{}, false, progress,
                          choices);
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
    const std::string window = "The window Top " + GeneralText(top, kEditableDigits, format) + " / Bottom " +
                               GeneralText(bottom, kEditableDigits, format);
    if (top > bottom) {
        throw AnalysisError(window + " is empty: Top must be above Bottom.");
    }
    if (top >= depth[n - 1]) {
        throw AnalysisError(window + " lies below the log: Top must be above the last depth, " +
                            GeneralText(depth[n - 1], kEditableDigits, format) + ".");
    }
    if (bottom < depth[0]) {
        throw AnalysisError(window +
                            " lies above the log: Bottom must be at or below the first "
                            "depth, " +
                            GeneralText(depth[0], kEditableDigits, format) + ".");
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
