#pragma once

#include "welllog/DataReader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

// One item line of a LAS header section: "MNEM.UNIT  VALUE : DESCRIPTION".
struct HeaderItem {
    std::string Mnemonic;    // text before the first ".", trimmed
    std::string Unit;        // from that dot to the first blank
    std::string Value;       // up to the first ":" after the unit, trimmed
    std::string Description; // the rest; it may hold more colons
};

// Splits a header item line; empty when the line has no "." (not an item).
std::optional<HeaderItem> ParseHeaderLine(std::string_view line);

// The value text of a header item line ("" when the line is not an item).
std::string HeaderValue(std::string_view line);

// One curve of a well-log file as its header defines it, split once when the file is opened:
// every front end takes the curve's name and unit from here, never from the line again.
struct CurveItem {
    // The name the curve goes by: a LAS curve line's mnemonic (the whole line when it has no
    // "."), an export file's column name.
    std::string Mnemonic;
    // The unit its header gives: a LAS curve line's unit, or the text in parentheses at the end
    // of an export column name ("Vp (m/s)"), trimmed; empty when it gives none.
    std::string Unit;
    // A LAS curve line's value (an API log code in older files) and description; an export
    // column has neither.
    std::string Value;
    std::string Description;
    // The text as written, which the curve selectors show and the LAS writer copies.
    std::string Line;
    // A LAS 3.0 curve of text or of dates and times (form {S}, {D...}, {T...}): its values are
    // not read, and it cannot be analysed.
    bool Text = false;
    // A column of values past the header's curves, which every data line holds: named as lasio
    // names such a column (UNKNOWN, or UNKNOWN:1, UNKNOWN:2 ... for several), without unit or
    // description, and its Line made up as a LAS curve line of that name.
    bool Undeclared = false;

    bool operator==(const CurveItem&) const = default;
};

// The curve item of a LAS curve line or of an export file's column name.
CurveItem CurveItemOf(std::string_view line, LogFileFormat format);

// What else a LAS header says about its well, which a LAS file written from it carries on: the
// ~Version section's item lines other than VERS, WRAP and DLM (the program and company that made
// the file, its date ...), and the ~Parameter and ~Other sections before the data, each its
// marker line and its lines (comments too, blank lines not); all in order and as written.
struct LasExtras {
    std::vector<std::string> VersionItems;
    std::vector<std::vector<std::string>> KeptSections;

    bool operator==(const LasExtras&) const = default;
};

// A well-log file's header as written: values the file does not declare are empty (what to
// take instead is decided when the file is opened, see OpenedLogFile).
struct LogFileHeader {
    // One item per data column, in column order, column 0 the depth.
    std::vector<CurveItem> CurveLines;
    // The ~Well section's item lines other than STRT, STOP, STEP and NULL (the well's name,
    // company, field, location ...), in order and as written.
    std::vector<std::string> WellItems;
    LasExtras Extras;
    // The depths of the first and last sample: STRT and STOP of a LAS file, the first and the
    // last data line of an export file. Either may be the larger.
    std::optional<long double> Start;
    std::optional<long double> Stop;
    std::optional<double> DepthStep;
    std::optional<double> NullValue;
    std::optional<bool> WrapMode;
    // The VERS item does not say 2.0: the file may not read correctly, unless it says 3.0.
    bool NotVersion2 = false;
    // The VERS item says 3.0: the sections are named as LAS 3.0 names them, and the data values
    // are separated as the DLM item says.
    bool Version3 = false;
    LasDelimiter Delimiter = LasDelimiter::Blanks;
};

// Absent-value marker of OpendTect log exports.
constexpr double kExportNullValue = 1e30;

// Reads the header of a LAS file: the ~V, ~W and ~C sections, up to the ~A line; a section
// marker may be indented. Data values are not looked at. Throws FileFormatError for a header value
// that is not a number, a missing ~C section, or a file without curves; a file without a ~A
// section is a header alone, with curves and no data.
// A LAS 3.0 file is read when it holds one log data set (~Log_Definition and ~Log_Data, or the
// ~C and ~A of earlier versions) with one record per line, its values separated by SPACE, TAB
// or COMMA; sections of other data sets (core, tops ...) are passed over. Anything else in it
// (a second log data set, wrapped records, another delimiter, a text curve) is refused with a
// FileFormatError that names it; the sections after the log data are looked at only for that.
LogFileHeader ScanLasHeader(std::string_view text);

// Reads the header of an OpendTect log export: the tab-separated column names of the first line,
// and the depths of the first and last data lines for the window. Throws FileFormatError when
// there are no names or no data line, or a depth is not a number.
LogFileHeader ScanExportHeader(std::string_view text);

} // namespace velkaro
