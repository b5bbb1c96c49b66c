#pragma once

// What must hold for any input a hostile or broken well-log file can give, shared by the fuzz
// targets and by the test that replays the inputs the fuzzers once found. A refusal with the
// program's own error is an answer; a broken property throws std::logic_error, and anything
// else that escapes (a crash, a sanitizer report, a foreign exception) is a fault.

#include "eei/Analysis.h"
#include "field/Tops.h"
#include "lasexport/LasWriter.h"
#include "welllog/DataReader.h"
#include "welllog/Errors.h"
#include "welllog/LogFile.h"
#include "welllog/NumberText.h"
#include "welllog/TextEncoding.h"
#include "welllog/TextLines.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velkaro::fuzz {

// Opening a file in each format: the header scan, then the data read with what it found.
inline void CheckOpenFile(std::string_view text) {
    for (const auto format : {LogFileFormat::Las, LogFileFormat::Export}) {
        try {
            const OpenedLogFile file = ScanLogText(text, format);
            const DecodedText decoded(text, file.Encoding);
            ReadLogData(decoded.View(), format, static_cast<int>(file.CurveLines.size()),
                        LayoutOf(file));
        } catch (const VelkaroError&) {
        }
    }
}

// The number readers in both separator forms: ParseNumber and TryParseNumber agree on a number
// both accept, and a number reads back from its 15-digit text to within that rounding.
inline void CheckNumbers(std::string_view text) {
    for (const NumberFormat& format : {NumberFormat::Plain(), NumberFormat{",", "."}}) {
        double tried = 0;
        const bool ok = TryParseNumber(text, tried, format);
        try {
            const long double parsed = ParseNumber(text, format);
            if (ok && std::isfinite(tried) && static_cast<double>(parsed) != tried) {
                throw std::logic_error("ParseNumber and TryParseNumber disagree");
            }
            const double value = static_cast<double>(parsed);
            if (std::isfinite(value) && value != 0) {
                const long double back =
                    ParseNumber(GeneralText(value, kEditableDigits, format), format);
                if (std::fabs(static_cast<double>(back) - value) > 1e-14 * std::fabs(value)) {
                    throw std::logic_error("a number does not read back from its text");
                }
            }
        } catch (const InvalidNumberError&) {
        }
        double word = 0;
        ParseFileNumber(text, word);
    }
}

// The analysis of columns 1 to 4 (and 5 for colour) over the file's own window with the
// conversions given. A few resamples reach the bootstrap of every window long enough for one.
inline AnalysisOutcome AnalyseColumns(std::string_view text, LogFileFormat format, bool color,
                                      VelocityConversion vpUnit, VelocityConversion vsUnit,
                                      bool rangeCheck = true) {
    const OpenedLogFile file = ScanLogText(text, format);
    AnalysisSettings choices;
    choices.Vp = CurveChoice::AtColumn(1);
    choices.Vs = CurveChoice::AtColumn(2);
    choices.Den = CurveChoice::AtColumn(3);
    choices.Target = CurveChoice::AtColumn(4);
    choices.Color = CurveChoice::AtColumn(color ? 5 : -1);
    choices.VpUnit = vpUnit;
    choices.VsUnit = vsUnit;
    choices.RangeCheck = rangeCheck;
    choices.Scan.Resamples = 20;
    return AnalyseLogText(text, MakeAnalysisRequest(file, choices));
}

// The whole analysis: the first byte chooses the format, the colour log, the conversions (by
// their numbers 0 to 9, 9 the header's) and whether ranges are checked.
inline void CheckAnalysis(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return;
    }
    const std::uint8_t choice = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const AnalysisOutcome outcome = AnalyseColumns(
            text, (choice & 1) != 0 ? LogFileFormat::Export : LogFileFormat::Las, (choice & 2) != 0,
            static_cast<VelocityConversion>((choice >> 2) % 10),
            static_cast<VelocityConversion>((choice >> 4) % 10), (choice & 0x40) == 0);
        (void)outcome.Result.EEIRows.Row(0);
    } catch (const VelkaroError&) {
    }
}

// The LAS writer after an analysis (the first byte chooses chi): the written file reads back
// with the program's own reader as the analysed curves plus EEI, with the window's depths.
inline void CheckWriter(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return;
    }
    const int chi = static_cast<int>(data[0] % 181) - 90;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    AnalysisOutcome analysis;
    try {
        analysis = AnalyseColumns(text, LogFileFormat::Las, false, VelocityConversion::Unchanged,
                                  VelocityConversion::Unchanged);
    } catch (const VelkaroError&) {
        return; // nothing analysed, nothing to write
    }
    const std::string written = LasFileText(analysis, chi);
    try {
        const OpenedLogFile back = ScanLogText(written, LogFileFormat::Las);
        const std::size_t curves = analysis.Source.CurveLines.size() + 1;
        if (back.CurveLines.size() != curves || !back.Warnings.empty()) {
            throw std::logic_error("the written header does not read back");
        }
        const LogData read =
            ReadLogData(written, LogFileFormat::Las, static_cast<int>(curves), LasLayout{});
        if (read.Curves[0].size() != analysis.Result.DepthWin.size()) {
            throw std::logic_error("the written data do not read back");
        }
    } catch (const VelkaroError& error) {
        throw std::logic_error(std::string("a written file is refused: ") + error.what());
    }
}

// Reading a tops file: a refusal is a FileFormatError; tops read keep the rules the analysis
// relies on. Names are compared here by a key of their own (upper case, blanks around aside),
// not by the reader's tables.
inline void CheckTops(std::string_view text) {
    FormationTops tops;
    try {
        tops = FormationTops::Parse(text);
    } catch (const FileFormatError&) {
        return;
    }
    const auto key = [](std::string_view name) { return AsciiUpper(TrimBlanks(name)); };
    std::set<std::string> zoneNames;
    for (const std::string& zone : tops.ZoneNames()) {
        if (!zoneNames.insert(key(zone)).second) {
            throw std::logic_error("a zone name is listed twice among the zone names");
        }
    }
    for (const TopsWell& well : tops.Wells()) {
        if (well.Zones.empty() || tops.Find(well.Name) != &well) {
            throw std::logic_error("a well without zones, or two wells of one name");
        }
        std::set<std::string> zones;
        const std::vector<ZoneWindow> windows = ZoneWindows(well);
        for (std::size_t z = 0; z < well.Zones.size(); ++z) {
            const ZoneTop& zone = well.Zones[z];
            if (key(zone.Zone).empty() || !zones.insert(key(zone.Zone)).second ||
                zoneNames.count(key(zone.Zone)) == 0) {
                throw std::logic_error("a zone unnamed, listed twice in a well, or not listed");
            }
            const ZoneWindow& window = windows[z];
            if (!std::isfinite(zone.Top) || window.Zone != zone.Zone || window.Top != zone.Top ||
                (window.Bottom && !(*window.Bottom >= window.Top))) {
                throw std::logic_error("a zone's window does not run down from its top");
            }
            if (z + 1 < windows.size() && (!window.Bottom || *window.Bottom > windows[z + 1].Top ||
                                           windows[z + 1].Top < zone.Top)) {
                throw std::logic_error("zones out of depth order or overlapping");
            }
        }
    }
}

} // namespace velkaro::fuzz
