#pragma once

#include "welllog/NumberText.h"
#include "welllog/Progress.h"
#include "welllog/SampleVector.h"

#include <functional>
#include <optional>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

enum class LogFileFormat { Las, Export };

// The format a file name suggests: ".las" in any case is LAS, anything else an OpendTect export.
LogFileFormat FormatForFileName(std::string_view fileName);

// How the values of a LAS data line are separated: by blanks or tabs up to LAS 2.0; a LAS 3.0
// file names its separator in the DLM item of its ~Version section (SPACE, TAB or COMMA).
enum class LasDelimiter { Blanks, Tab, Comma };

// How the data of a LAS file are found and read, as its header declares them; opening the file
// decides it, and the analysis reads the data the same way.
struct LasLayout {
    bool WrapMode = false; // one record over several lines, its values separated by blanks
    LasDelimiter Delimiter = LasDelimiter::Blanks;
    // Sections named as LAS 3.0 names them (see SectionOpenedBy): the data are those of the
    // ~Log_Data section, wherever it stands among the sections of other data sets.
    bool Version3 = false;
};

// A curve's values that the file writes as a mark of a missing value and that were read as
// absent: how many, and the first of them as written, with its line.
struct AbsentMarks {
    std::int64_t Count = 0;
    int FirstLine = 0;
    std::string FirstMark;
};

// A data line on which two values ran together, a value having overflowed its width: split
// where the second value's sign starts ("7.330-19508.961"), or, where a second decimal point
// leaves the split a guess ("7.020101130.188"), read as two absent values.
struct RunOnValues {
    int Line = 0;
    std::string Word; // as written
    bool Split = false;
};

// What reading a data section found besides the values, which the user should be told.
struct DataFindings {
    std::vector<AbsentMarks> Absent; // per curve, by column; empty when none were found
    std::vector<RunOnValues> RunOns; // the first kMostRunOnsKept of them, in file order
    std::int64_t RunOnCount = 0;     // all of them
    static constexpr std::size_t kMostRunOnsKept = 100;
    bool Empty() const { return Absent.empty() && RunOnCount == 0; }
    // Adds those of a later stretch of the file, whose lines are `lineShift` further on.
    void Append(const DataFindings& later, int lineShift);
};

// The findings in words, for a file's warnings: a line per curve with values read as absent,
// naming the curve (curveNames by column), the count, the first mark and its line; a line per
// run-on line (the first ten, then how many more).
std::vector<std::string> FindingsReport(const DataFindings& found,
                                        const std::vector<std::string>& curveNames);

// The data section of a well-log file, one vector per curve, curve 0 the depth.
struct LogData {
    std::vector<SampleVector> Curves;
    // The file was logged upwards (depth decreasing); every curve has been turned round so that
    // depth increases with the sample index.
    bool Reversed = false;
    // Values written as marks of a missing value, and run-on values, found on the way.
    DataFindings Findings;
};

// What a read keeps and how it goes about it; the defaults keep every curve.
struct ReadChoices {
    // The curves to keep, by column (empty: all). The others are still read and checked, but
    // not stored: an analysis needs five of a file's curves, and memory for the rest is wasted.
    // The depth is always kept.
    std::vector<bool> Keep;
    // Threads that share the lines of a file with one record per line; 0 lets the reader decide
    // (one for a small file, both cores for a large one). Wrapped data are read by one.
    unsigned Threads = 0;
    // Told of each stretch of the text that has been read and will not be looked at again, so
    // that its memory can be given back while the rest is read. May be empty. Called from the
    // reader's threads at once: it must be thread-safe.
    std::function<void(std::string_view)> DoneWith;
    // Copies a stretch of the text into a buffer of its length without bringing the text's own
    // pages into memory, such as by reading the file; false where it cannot, and the text is
    // then read where it is. May be empty. Called from the reader's threads at once, for the
    // count of the lines and again for their reading: it must be thread-safe.
    std::function<bool(std::string_view, char*)> CopyOut;
    // The file's null marker: a LAS value written as a mark of a missing one ("-", "ERR") is
    // stored as this.
    double NullValue = -999.25;
    // LAS columns that hold text or dates (CurveItem::Text), by column; their values are passed
    // over and stored as the null marker. Empty: none.
    std::vector<bool> TextColumns;
    // The curves the header declares, where its data lines hold more values than that and
    // opening the file named the other columns (CurveItem::Undeclared); 0 where the header
    // declares them all. Only the words of a refusal depend on it.
    int DeclaredCurves = 0;
};

// Reads every data value of a file of `curveCount` curves: those its header declared, and the
// columns past them that opening a LAS file found on its first data line (ValuesOnFirstLasLine).
// LAS data follow the ~A line and end at the next section marker or the end of the file, one
// record per line or, with the layout's WrapMode, one record over several lines; values are
// separated as the layout says. Export data follow the column-name line, tab-separated; the
// layout does not apply to them. Blank lines carry no data. Values are stored exactly as read:
// null markers stay. In LAS data, lines whose first visible character is "#" are comments; a
// value written as a mark of a missing one (IsAbsentMark) is stored as the choices' null marker,
// and two values run together on a record line (RunOnParts) are read when the line then holds
// exactly curveCount values; both are counted in the data's Findings. Words after a LAS record
// line's values that are no values at all are a remark, passed over. A LAS file without a data
// section has no samples. Throws FileFormatError naming the line for a value that is not a number
// (an empty field between two delimiters among them), a record line with fewer or more values than
// curveCount (wrapped records: a line that overfills its record), or a depth curve that is not
// in order.
// With `progress`, reports how far it has come and stops with CancelledError when asked to.
// Curves that `choices` does not keep are left empty.
LogData ReadLogData(std::string_view text, LogFileFormat format, int curveCount,
                    const LasLayout& layout, Progress* progress = nullptr,
                    const ReadChoices& choices = {});

// The values the first data line of a LAS file holds, counted as the reader takes them (a word
// of values run together for each, a remark after the values for none), where the file has one
// record per line and the header declares `curveCount` curves, `textColumns` (by column, empty
// for none) of them text; 0 for wrapped records (a line of them holds no set count of values) and
// for a file without a data line. The rest of the data section is not looked at: the reader
// then holds every line to the count.
std::size_t ValuesOnFirstLasLine(std::string_view text, int curveCount, const LasLayout& layout,
                                 const std::vector<bool>& textColumns);

// The depths of a log's first and last records, in file order.
struct DepthSpan {
    double First = 0;
    double Last = 0;
};

// The depths of the first and the last complete record of a LAS file's data section (up to the
// next section marker), read without reading the rest of the data; empty when the section holds
// no complete record. Throws FileFormatError naming the line when either depth is not a number.
std::optional<DepthSpan> FirstAndLastLasDepth(std::string_view text, int curveCount,
                                              const LasLayout& layout);

// The samples from the top to the bottom of the analysis window.
struct DepthWindow {
    int TopIndex = 0;
    int BottomIndex = 0;
};

// Finds the analysis window on an increasing depth curve: it starts at the last sample at or
// above Top and ends at the last sample at or above Bottom; a Bottom at or below the
// second-to-last depth takes the window to the last sample. Throws AnalysisError when the window
// would be empty (Top at or below the last depth, Bottom above the first, Top below Bottom) or
// the curve has fewer than two samples. Depths in messages are written in `format`.
DepthWindow FindDepthWindow(std::span<const double> depth, double top, double bottom,
                            const NumberFormat& format = {});

} // namespace velkaro
