#include "welllog/HeaderScan.h"

#include "welllog/Errors.h"
#include "welllog/LasSections.h"
#include "welllog/NumberText.h"
#include "welllog/TextLines.h"

#include <algorithm>

namespace velkaro {

namespace {

bool IsComment(std::string_view line) {
    return !line.empty() && line[0] == '#';
}

long double ItemNumber(const HeaderItem& item, const TextLines& lines) {
    try {
        return ParseNumber(item.Value);
    } catch (const InvalidNumberError&) {
        throw FileFormatError(lines.Number(), "the " + item.Mnemonic + " value \"" + item.Value +
                                                  "\" is not a number in \"" +
                                                  std::string(lines.Line()) + "\".");
    }
}

// LAS 3.0 data values are separated as the DLM item says; SPACE when there is none.
LasDelimiter Version3Delimiter(const std::string& delimiter, int lineNumber) {
    if (delimiter.empty() || delimiter == "SPACE") {
        return LasDelimiter::Blanks;
    }
    if (delimiter == "TAB") {
        return LasDelimiter::Tab;
    }
    if (delimiter == "COMMA") {
        return LasDelimiter::Comma;
    }
    throw FileFormatError(lineNumber, "this LAS 3.0 file separates its data values by \"" +
                                          delimiter +
                                          "\" (DLM), which is not read: only SPACE, TAB and "
                                          "COMMA are.");
}

[[noreturn]] void RefuseSecondLogDataSet(std::string_view marker, int lineNumber) {
    throw FileFormatError(lineNumber, "this LAS 3.0 file holds a second log data set (\"" +
                                          std::string(TrimBlanks(marker)) +
                                          "\"), which is not read: only LAS 3.0 files with one "
                                          "log data set are.");
}

// A LAS 3.0 curve declares the form of its values in braces after its description: {F} or
// {F10.4} a number, {E}, {I} the same; {S} or {S20} text, and a date or time its pattern
// ({DD/MM/YYYY}, {hh:mm}, {YYYYMMDD}). A curve of text or dates is kept in the list, marked,
// and its values are passed over.
bool HoldsText(const CurveItem& item) {
    const std::string& description = item.Description;
    const auto open = description.find('{');
    const auto close = description.find('}', open);
    if (open == std::string::npos || close == std::string::npos) {
        return false;
    }
    const std::string form =
        AsciiUpper(TrimBlanks(std::string_view(description).substr(open + 1, close - open - 1)));
    const bool text = form.starts_with('S') && std::all_of(form.begin() + 1, form.end(), [](char c) {
                          return c >= '0' && c <= '9';
                      });
    const bool date = form.find_first_of("/:") != std::string::npos ||
                      form.find("YY") != std::string::npos || form.find("DD") != std::string::npos;
    return text || date;
}

// Line breaks in a text: CR LF, LF and CR alone each count once.
int CountLineBreaks(std::string_view text) {
    int breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++breaks;
        }
    }
    return breaks;
}

// Sections of a LAS 3.0 file may follow its log data; a second log data set among them is
// refused. Only the section markers are looked at, found by their "~" without walking the lines
// of the data.
void RefuseLogDataSetAfter(const TextLines& lines) {
    const std::string_view rest = lines.Rest();
    for (std::size_t tilde = rest.find('~'); tilde != std::string_view::npos;
         tilde = rest.find('~', tilde + 1)) {
        const std::size_t lastBreak =
            tilde == 0 ? std::string_view::npos : rest.find_last_of("\r\n", tilde - 1);
        const std::size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
        const std::size_t lineEnd = std::min(rest.find_first_of("\r\n", tilde), rest.size());
        const std::string_view line = rest.substr(lineStart, lineEnd - lineStart);
        const auto marker = SectionOpenedBy(line, true);
        if (marker == LasSection::Curves || marker == LasSection::Data) {
            RefuseSecondLogDataSet(line,
                                   lines.Number() + CountLineBreaks(rest.substr(0, lineStart)) + 1);
        }
    }
}

} // namespace

std::optional<HeaderItem> ParseHeaderLine(std::string_view line) {
    const auto dot = line.find('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    HeaderItem item;
    item.Mnemonic = TrimBlanks(line.substr(0, dot));
    std::size_t unitEnd = dot + 1;
    while (unitEnd < line.size() && line[unitEnd] != ' ' && line[unitEnd] != '\t') {
        ++unitEnd;
    }
    // A unit glued to the colon ("STEP.M:" or "VERS.2.0:") ends at the colon.
    const auto colonInUnit = line.substr(dot + 1, unitEnd - dot - 1).find(':');
    if (colonInUnit != std::string_view::npos) {
        unitEnd = dot + 1 + colonInUnit;
    }
    item.Unit = line.substr(dot + 1, unitEnd - dot - 1);
    const auto colon = line.find(':', unitEnd);
    if (colon == std::string_view::npos) {
        item.Value = TrimBlanks(line.substr(unitEnd));
    } else {
        item.Value = TrimBlanks(line.substr(unitEnd, colon - unitEnd));
        item.Description = TrimBlanks(line.substr(colon + 1));
    }
    return item;
}

std::string HeaderValue(std::string_view line) {
    const auto item = ParseHeaderLine(line);
    return item ? item->Value : std::string();
}

CurveItem CurveItemOf(std::string_view line, LogFileFormat format) {
    CurveItem curve;
    curve.Line = line;
    if (format == LogFileFormat::Las) {
        if (auto item = ParseHeaderLine(line)) {
            curve.Mnemonic = std::move(item->Mnemonic);
            curve.Unit = std::move(item->Unit);
            curve.Value = std::move(item->Value);
            curve.Description = std::move(item->Description);
        } else {
            curve.Mnemonic = line;
        }
        return curve;
    }
    curve.Mnemonic = line;
    const std::string_view name = TrimBlanks(line);
    const auto open = name.rfind('(');
    if (!name.empty() && name.back() == ')' && open != std::string_view::npos) {
        curve.Unit = TrimBlanks(name.substr(open + 1, name.size() - open - 2));
    }
    return curve;
}

namespace {

// The version items that decide how LAS 3.0 data are read, with their lines for a message.
struct LasReadingItems {
    std::string delimiter;
    int delimiterLine = 0;
    int wrapLine = 0;
};

// An item of the ~Version section. Version items have no unit, and some writers glue the value
// to the dot (" WRAP.YES :", " VERS.2.0 :"): the text after the dot is then the value.
void TakeVersionItem(const HeaderItem& item, const std::string& mnemonic, int lineNumber,
                     LogFileHeader& header, LasReadingItems& reading) {
    const std::string& value = item.Value.empty() ? item.Unit : item.Value;
    if (mnemonic == "VERS") {
        double version = 0;
        const bool isNumber = TryParseNumber(value, version);
        header.NotVersion2 = !isNumber || version != 2.0;
        header.Version3 = isNumber && version == 3.0;
    } else if (mnemonic == "WRAP") {
        header.WrapMode = AsciiUpper(value) == "YES";
        reading.wrapLine = lineNumber;
    } else if (mnemonic == "DLM") {
        reading.delimiter = AsciiUpper(value);
        reading.delimiterLine = lineNumber;
    }
}

// An item of the ~Well section: the depth range, step and null marker, or one of the well's
// other items, kept as written.
void TakeWellItem(const HeaderItem& item, const std::string& mnemonic, std::string_view line,
                  const TextLines& lines, LogFileHeader& header) {
    if (mnemonic == "STRT") {
        header.Start = ItemNumber(item, lines);
    } else if (mnemonic == "STOP") {
        header.Stop = ItemNumber(item, lines);
    } else if (mnemonic == "STEP") {
        header.DepthStep = static_cast<double>(ItemNumber(item, lines));
    } else if (mnemonic == "NULL") {
        header.NullValue = static_cast<double>(ItemNumber(item, lines));
    } else {
        header.WellItems.emplace_back(line);
    }
}

// Refuses a LAS header that lacks a section the reading needs, and a LAS 3.0 one whose data
// this reader does not take; sets the LAS 3.0 delimiter.
void CheckLasHeader(LogFileHeader& header, bool sawCurves,
                    const LasReadingItems& reading, TextLines& lines) {
    const std::string curveSection = CurveSectionName(header.Version3);
    if (!sawCurves) {
        throw FileFormatError(0, "The file has no " + curveSection +
                                     " (curve information) section, so its curves are unknown. "
                                     "Is it a LAS file?");
    }
    if (header.CurveLines.empty()) {
        throw FileFormatError(0, "The " + curveSection + " section of the file defines no curves.");
    }
    if (header.CurveLines.front().Text) {
        // A log indexed by time or by text has no depth to cut a window by.
        throw FileFormatError(0, "The first curve, " + header.CurveLines.front().Mnemonic +
                                     ", holds text or dates, not depths: only logs indexed by "
                                     "depth are read.");
    }
    if (header.Version3) {
        if (header.WrapMode.value_or(false)) {
            throw FileFormatError(reading.wrapLine,
                                  "this LAS 3.0 file wraps its data records (WRAP YES), which is "
                                  "not read: LAS 3.0 data are read with one depth record per "
                                  "line.");
        }
        header.Delimiter = Version3Delimiter(reading.delimiter, reading.delimiterLine);
        RefuseLogDataSetAfter(lines);
    }
}

} // namespace

LogFileHeader ScanLasHeader(std::string_view text) {
    LogFileHeader header;
    bool sawCurves = false;
    bool sawData = false;
    std::optional<LasSection> section;
    LasReadingItems reading;
    TextLines lines(text);
    while (!sawData && lines.Next()) {
        const std::string_view line = lines.Line();
        // The ~Version section comes first: the sections after it are named as its VERS says.
        if (const auto marker = SectionOpenedBy(line, header.Version3)) {
            if (header.Version3 && sawCurves && marker == LasSection::Curves) {
                RefuseSecondLogDataSet(line, lines.Number());
            }
            if (marker == LasSection::Parameters || marker == LasSection::Other) {
                header.Extras.KeptSections.push_back({std::string(line)});
            }
            section = marker;
            sawCurves = sawCurves || marker == LasSection::Curves;
            sawData = marker == LasSection::Data;
            continue;
        }
        if ((section == LasSection::Parameters || section == LasSection::Other) &&
            !IsBlankLine(line)) {
            header.Extras.KeptSections.back().emplace_back(line);
            continue;
        }
        if (IsComment(line) || IsBlankLine(line)) {
            continue;
        }
        if (section == LasSection::Curves) {
            CurveItem curve = CurveItemOf(line, LogFileFormat::Las);
            curve.Text = header.Version3 && HoldsText(curve);
            header.CurveLines.push_back(std::move(curve));
            continue;
        }
        if (section != LasSection::Version && section != LasSection::Well) {
            continue;
        }
        if (const auto item = ParseHeaderLine(line)) {
            const std::string mnemonic = AsciiUpper(item->Mnemonic);
            if (section == LasSection::Version) {
                TakeVersionItem(*item, mnemonic, lines.Number(), header, reading);
                if (mnemonic != "VERS" && mnemonic != "WRAP" && mnemonic != "DLM") {
                    header.Extras.VersionItems.emplace_back(line);
                }
            } else {
                TakeWellItem(*item, mnemonic, line, lines, header);
            }
        }
    }
    CheckLasHeader(header, sawCurves, reading, lines);
    return header;
}

namespace {

// The columns of an export file's first line, one per tab-separated name.
std::vector<CurveItem> ExportColumns(std::string_view names) {
    std::vector<CurveItem> columns;
    std::size_t pos = 0;
    while (pos < names.size()) {
        const auto tab = std::min(names.find('\t', pos), names.size());
        if (tab > pos) {
            columns.push_back(CurveItemOf(names.substr(pos, tab - pos), LogFileFormat::Export));
        }
        pos = tab + 1;
    }
    if (columns.empty() || IsBlankLine(names)) {
        throw FileFormatError(1, "The first line holds no column names.");
    }
    return columns;
}

// The first tab-separated field of a data line: its depth.
std::string_view FirstField(std::string_view line) {
    const auto begin = line.find_first_not_of('\t');
    if (begin == std::string_view::npos) {
        return std::string_view();
    }
    const auto end = line.find('\t', begin);
    return line.substr(begin, end == std::string_view::npos ? end : end - begin);
}

// The depth of the first data line below the column names.
long double FirstExportDepth(TextLines& lines) {
    while (lines.Next()) {
        if (!IsBlankLine(lines.Line())) {
            try {
                return ParseNumber(FirstField(lines.Line()));
            } catch (const InvalidNumberError& error) {
                throw FileFormatError(lines.Number(), error.what());
            }
        }
    }
    throw FileFormatError(0, "The file has no data line below its column names.");
}

// The depth of the last data line, found from the end without walking the data; its line
// number is needed only for a message, and counted only then.
long double LastExportDepth(std::string_view text) {
    std::string_view rest = WithoutByteOrderMark(text);
    while (!rest.empty()) {
        const auto lineStart = rest.find_last_of("\r\n", rest.size() - 1);
        const std::string_view last =
            lineStart == std::string_view::npos ? rest : rest.substr(lineStart + 1);
        if (!IsBlankLine(last)) {
            try {
                return ParseNumber(FirstField(last));
            } catch (const InvalidNumberError& error) {
                int number = 0;
                for (TextLines counter(text); counter.Next();) {
                    if (!IsBlankLine(counter.Line())) {
                        number = counter.Number();
                    }
                }
                throw FileFormatError(number, error.what());
            }
        }
        rest = lineStart == std::string_view::npos ? std::string_view() : rest.substr(0, lineStart);
    }
    // Only a text without a data line gets here, which FirstExportDepth refuses first.
    throw FileFormatError(0, "The file has no data line below its column names.");
}

} // namespace

LogFileHeader ScanExportHeader(std::string_view text) {
    LogFileHeader header;
    header.NullValue = kExportNullValue;
    TextLines lines(text);
    if (!lines.Next()) {
        throw FileFormatError(0, "The file is empty.");
    }
    header.CurveLines = ExportColumns(lines.Line());
    header.Start = FirstExportDepth(lines);
    header.Stop = LastExportDepth(text);
    return header;
}

} // namespace velkaro
