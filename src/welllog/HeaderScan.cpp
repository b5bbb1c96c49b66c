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

LogFileHeader ScanLasHeader(std::string_view text) {
    LogFileHeader header;
    bool sawCurves = false;
    bool sawData = false;
    std::optional<LasSection> section;
    TextLines lines(text);
    while (!sawData && lines.Next()) {
        const std::string_view line = lines.Line();
        if (const auto marker = SectionOpenedBy(line)) {
            section = marker;
            sawCurves = sawCurves || marker == LasSection::Curves;
            sawData = marker == LasSection::Data;
            continue;
        }
        if (IsComment(line) || IsBlankLine(line)) {
            continue;
        }
        if (section == LasSection::Curves) {
            header.CurveLines.emplace_back(line);
            continue;
        }
        if (section != LasSection::Version && section != LasSection::Well) {
            continue;
        }
        const auto item = ParseHeaderLine(line);
        if (!item) {
            continue;
        }
        const std::string mnemonic = AsciiUpper(item->Mnemonic);
        if (section == LasSection::Version) {
            // Version items have no unit, and some writers glue the value to the dot
            // (" WRAP.YES :", " VERS.2.0 :"): the text after the dot is then the value.
            const std::string& value = item->Value.empty() ? item->Unit : item->Value;
            if (mnemonic == "VERS") {
                double version = 0;
                header.NotVersion2 = !TryParseNumber(value, version) || version != 2.0;
            } else if (mnemonic == "WRAP") {
                header.WrapMode = AsciiUpper(value) == "YES";
            }
        } else if (mnemonic == "STRT") {
            header.Start = ItemNumber(*item, lines);
        } else if (mnemonic == "STOP") {
            header.Stop = ItemNumber(*item, lines);
        } else if (mnemonic == "STEP") {
            header.DepthStep = static_cast<double>(ItemNumber(*item, lines));
        } else if (mnemonic == "NULL") {
            header.NullValue = static_cast<double>(ItemNumber(*item, lines));
        }
    }
    if (!sawCurves) {
        throw FileFormatError(0, "The file has no ~C (curve information) section, so its curves "
                                 "are unknown. Is it a LAS file?");
    }
    if (!sawData) {
        throw FileFormatError(0, "The file has no ~A (log data) section.");
    }
    if (header.CurveLines.empty()) {
        throw FileFormatError(0, "The ~C section of the file defines no curves.");
    }
    return header;
}

LogFileHeader ScanExportHeader(std::string_view text) {
    LogFileHeader header;
    header.NullValue = kExportNullValue;
    TextLines lines(text);
    if (!lines.Next()) {
        throw FileFormatError(0, "The file is empty.");
    }
    std::string_view names = lines.Line();
    std::size_t pos = 0;
    while (pos < names.size()) {
        const auto tab = std::min(names.find('\t', pos), names.size());
        if (tab > pos) {
            header.CurveLines.emplace_back(names.substr(pos, tab - pos));
        }
        pos = tab + 1;
    }
    if (header.CurveLines.empty() || IsBlankLine(names)) {
        throw FileFormatError(1, "The first line holds no column names.");
    }

    // The depth of a data line is its first tab-separated field.
    const auto firstField = [](std::string_view line) {
        const auto begin = line.find_first_not_of('\t');
        if (begin == std::string_view::npos) {
            return std::string_view();
        }
        const auto end = line.find('\t', begin);
        return line.substr(begin, end == std::string_view::npos ? end : end - begin);
    };
    const auto depthOf = [&](std::string_view line, int number) {
        const std::string_view field = firstField(line);
        try {
            return ParseNumber(field);
        } catch (const InvalidNumberError& error) {
            throw FileFormatError(number, error.what());
        }
    };

    std::optional<long double> first;
    while (!first && lines.Next()) {
        if (!IsBlankLine(lines.Line())) {
            first = depthOf(lines.Line(), lines.Number());
        }
    }
    if (!first) {
        throw FileFormatError(0, "The file has no data line below its column names.");
    }
    // The last data line is found from the end, without walking the data.
    std::string_view rest = WithoutByteOrderMark(text);
    while (!rest.empty()) {
        const auto lineStart = rest.find_last_of("\r\n", rest.size() - 1);
        const std::string_view last =
            lineStart == std::string_view::npos ? rest : rest.substr(lineStart + 1);
        if (!IsBlankLine(last)) {
            // Its line number is needed only for a message; it is counted only then.
            long double lastDepth = 0;
            try {
                lastDepth = ParseNumber(firstField(last));
            } catch (const InvalidNumberError& error) {
                int number = 0;
                for (TextLines counter(text); counter.Next();) {
                    if (!IsBlankLine(counter.Line())) {
                        number = counter.Number();
                    }
                }
                throw FileFormatError(number, error.what());
            }
            header.Start = *first;
            header.Stop = lastDepth;
            break;
        }
        rest = lineStart == std::string_view::npos ? std::string_view() : rest.substr(0, lineStart);
    }
    return header;
}

} // namespace velkaro
