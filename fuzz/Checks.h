#pragma once

// What must hold for any input a hostile or broken well-log file can give, shared by the fuzz
// targets and by the test that replays the inputs the fuzzers once found. A refusal with the
// program's own error is an answer; a broken property throws std::logic_error, and anything
// else that escapes (a crash, a sanitizer report, a foreign exception) is a fault.

#include "eei/Analysis.h"
#include "field/Field.h"
#include "field/Tops.h"
#include "lasexport/LasWriter.h"
#include "welllog/DataReader.h"
#include "welllog/Errors.h"
#include "welllog/LogFile.h"
#include "welllog/NumberText.h"
#include "welllog/TextEncoding.h"
#include "welllog/TextLines.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velkaro::fuzz {

// What one read of a file gave: its curves and findings, or the message it was refused with.
struct ReadResult {
    std::vector<std::vector<double>> curves;
    std::vector<std::pair<std::int64_t, int>> absent; // count and first line, per curve
    std::int64_t runOns = 0;
    std::string refusal;
};

inline ReadResult ReadWith(std::string_view text, LogFileFormat format, const OpenedLogFile& file,
                           unsigned threads) {
    ReadResult result;
    ReadChoices choices;
    choices.Threads = threads;
    choices.NullValue = file.NullValue;
    choices.TextColumns = TextColumnsOf(file.CurveLines);
    choices.DeclaredCurves = DeclaredCurvesOf(file.CurveLines);
    try {
        const LogData data = ReadLogData(text, format, static_cast<int>(file.CurveLines.size()),
                                         LayoutOf(file), nullptr, choices);
        for (const SampleVector& curve : data.Curves) {
            result.curves.emplace_back(curve.begin(), curve.end());
        }
        for (const AbsentMarks& marks : data.Findings.Absent) {
            result.absent.emplace_back(marks.Count, marks.FirstLine);
        }
        result.runOns = data.Findings.RunOnCount;
    } catch (const VelkaroError& error) {
        result.refusal = error.what();
    }
    return result;
}

// Opening a file in each format: the header scan, then the data read with what it found, by
// one thread and by two, which must read the same values, find the same marks on the same lines,
// or refuse with the same message. Values compare by their bits, so that NaNs compare too.
inline void CheckOpenFile(std::string_view text) {
    for (const auto format : {LogFileFormat::Las, LogFileFormat::Export}) {
        OpenedLogFile file;
        try {
            file = ScanLogText(text, format);
        } catch (const VelkaroError&) {
            continue;
        }
        const DecodedText decoded(text, file.Encoding);
        const ReadResult one = ReadWith(decoded.View(), format, file, 1);
        const ReadResult two = ReadWith(decoded.View(), format, file, 2);
        const auto bits = [](const std::vector<std::vector<double>>& curves) {
            std::vector<std::vector<std::uint64_t>> all;
            for (const auto& curve : curves) {
                auto& out = all.emplace_back(curve.size());
                if (!curve.empty()) {
                    std::memcpy(out.data(), curve.data(), curve.size() * sizeof(double));
                }
            }
            return all;
        };
        if (one.refusal != two.refusal || bits(one.curves) != bits(two.curves) ||
            one.absent != two.absent || one.runOns != two.runOns) {
            throw std::logic_error("one thread and two read the data differently");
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

// The LAS file of an analysis, written at `chi`: it reads back with the program's own reader as
// the analysed curves plus EEI, with the window's depths.
inline void CheckWrittenLas(const AnalysisOutcome& analysis, int chi) {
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

// The LAS writer after the analysis of a file (the first byte chooses chi), as CheckWrittenLas.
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
    CheckWrittenLas(analysis, chi);
}

// The bytes of a fuzz input taken in order, as small choices and numbers; past the end, zeros.
class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Eight bytes, the first the lowest, as the bits of a double.
    double Double() {
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) {
            bits |= std::uint64_t{Byte()} << (8 * k);
        }
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A number from `typical` scaled a little, a value at the edges of what a double holds, or
    // any double at all.
    double Sample(double typical) {
        static constexpr double kEdges[] = {
            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
            std::numeric_limits<double>::lowest(), std::numeric_limits<double>::denorm_min(),
            std::numeric_limits<double>::min(), 0.0, -0.0, -999.25, -9999.0, -99999.0, -1e30,
            1e-300, 1e300, -1.0};
        const std::uint8_t tag = Byte();
        if (tag < 128) {
            return typical * (1.0 + (tag - 64) / 128.0);
        }
        if (tag < 192) {
            return kEdges[tag % std::size(kEdges)];
        }
        return Double();
    }
    std::string Text(std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            text.push_back(static_cast<char>(Byte()));
        }
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A name or unit of an array: one of those logs go by (some of them digits, some twice in
// another case), or any bytes.
inline std::string FuzzWord(FuzzBytes& in, const std::vector<std::string>& usual) {
    const std::uint8_t choice = in.Byte();
    if (choice < 224) {
        return usual[choice % usual.size()];
    }
    return in.Text(choice - 224u);
}

// The depths: a first depth, then each the one before it plus a step that is mostly regular,
// sometimes backwards, nothing (a repeat) or anything, and sometimes no number at all.
inline std::vector<double> FuzzDepths(FuzzBytes& in, std::size_t samples) {
    std::vector<double> depth;
    double at = in.Sample(1500.0);
    const double step = 0.1524 * (1 + in.Byte() % 4) * (in.Byte() % 8 == 0 ? -1 : 1);
    for (std::size_t j = 0; j < samples; ++j) {
        depth.push_back(at);
        const std::uint8_t kind = in.Byte();
        at += kind < 224 ? step : kind < 232 ? 0.0 : kind < 240 ? -step : in.Sample(step);
    }
    return depth;
}

// Which array is which log: mostly one of the arrays, sometimes none (-1) or one past the last.
inline int FuzzRole(FuzzBytes& in, int arrays) {
    return static_cast<int>(in.Byte() % static_cast<unsigned>(arrays + 2)) - 1;
}

// A well given as arrays, decoded from a fuzz input: the depth and up to six logs, their names
// and units, which array is which log, and the settings.
struct FuzzedWell {
    std::size_t samples = 0;
    std::vector<std::vector<double>> values;
    std::vector<std::string> names, units;
    ArrayRoles roles;
    AnalysisSettings settings;
};

inline FuzzedWell DecodeWell(FuzzBytes& in) {
    static const std::vector<std::string> names = {"DEPT", "VP", "VS", "RHOB", "SW", "GR", "vp",
                                                   "DT", "DTS", "4", "1", "0", "TARGET", "é"};
    static const std::vector<std::string> units = {"",     "M",    "FT",   "US/F", "US/M",
                                                   "M/S",  "FT/S", "KM/S", "G/C3", "KG/M3",
                                                   "V/V",  "%",    "GAPI", "F"};
    static constexpr double kTypical[] = {1500, 3000, 1500, 2.3, 0.3, 75, 100};
    FuzzedWell well;
    const std::size_t count = 1 + in.Byte() % 7;
    const std::uint8_t flags = in.Byte();
    well.samples = in.Byte() % 97;
    well.values.push_back(FuzzDepths(in, well.samples));
    for (std::size_t c = 1; c < count; ++c) {
        std::vector<double> log;
        for (std::size_t j = 0; j < well.samples; ++j) {
            log.push_back(in.Sample(kTypical[c]));
        }
        well.values.push_back(std::move(log));
    }
    // Now and then an array a sample short: arrays of different lengths.
    if ((flags & 0x80) != 0 && count > 1 && well.samples > 0 && in.Byte() < 16) {
        well.values.back().pop_back();
    }
    for (std::size_t c = 0; c < count; ++c) {
        well.names.push_back(FuzzWord(in, names));
        well.units.push_back(FuzzWord(in, units));
    }
    const int arrays = static_cast<int>(count);
    ArrayRoles& roles = well.roles;
    for (int* role : {&roles.Vp, &roles.Vs, &roles.Den, &roles.Target}) {
        *role = FuzzRole(in, arrays);
    }
    roles.Color = (flags & 0x02) != 0 ? FuzzRole(in, arrays) : -1;
    for (int i = (flags >> 2) & 3; i > 0; --i) {
        roles.AlsoTargets.push_back(FuzzRole(in, arrays));
    }
    AnalysisSettings& settings = well.settings;
    settings.RangeCheck = (flags & 0x01) == 0;
    settings.VpUnit = static_cast<VelocityConversion>(in.Byte() % 10);
    settings.VsUnit = static_cast<VelocityConversion>(in.Byte() % 10);
    settings.Scan.Resamples = (flags & 0x10) != 0 ? 20 : 0;
    if ((flags & 0x20) != 0) {
        settings.Top = in.Sample(1500.0);
        settings.Bottom = in.Sample(1510.0);
    }
    if ((flags & 0x40) != 0) {
        settings.Scan.K = in.Sample(0.25);
        settings.Scan.Norms = NormConstants{in.Sample(3000), in.Sample(1500), in.Sample(2.3)};
    }
    if (const std::uint8_t chi = in.Byte(); chi < 181) {
        settings.Chi = chi - 90;
    }
    return well;
}

// What an analysis of arrays must hold: its figures, no more samples than the arrays, depths
// increasing, angles from -90 to 90, a correlation per angle and target no larger than 1, EEI
// as long as the window; a report every front end can format, and a LAS file that reads back.
inline void CheckArraysAnalysis(const WellAnalysis& analysis, const FuzzedWell& well) {
    const WellReport& report = analysis.Report;
    const WindowAnalysis& window = analysis.Outcome.Result;
    const auto fault = [](const char* what) { throw std::logic_error(what); };
    if (!report.Analysed || !report.Error.empty()) {
        fault("an analysis without its figures");
    }
    if (report.Samples < 1 || static_cast<std::size_t>(report.Samples) > well.samples ||
        window.DepthWin.size() > well.samples) {
        fault("more samples analysed than the arrays hold");
    }
    for (std::size_t j = 1; j < window.DepthWin.size(); ++j) {
        if (!(window.DepthWin[j] > window.DepthWin[j - 1])) {
            fault("the window's depths do not increase");
        }
    }
    if (report.Chi < -90 || report.Chi > 90) {
        fault("an angle outside -90 to 90");
    }
    if (report.Targets.size() != 1 + well.roles.AlsoTargets.size() ||
        report.Targets[0].ChiCorr.size() != 181) {
        fault("not a correlation per angle for each target");
    }
    for (const TargetReport& target : report.Targets) {
        const PeakEstimate& peak = target.Peak;
        for (const double chi : {static_cast<double>(peak.Chi), peak.FineChi, peak.ChiLow,
                                 peak.ChiHigh}) {
            if (chi < -90 || chi > 90) {
                fault("an angle outside -90 to 90");
            }
        }
        for (const double r : target.ChiCorr) {
            if (std::fabs(r) > 1 + 1e-12) {
                fault("a correlation beyond 1");
            }
        }
    }
    if (window.EEIRows.Row(report.Chi).size() != window.DepthWin.size()) {
        fault("an EEI log not as long as the window");
    }
    (void)RecordOf(report);
    (void)TableRows(report);
    CheckWrittenLas(analysis.Outcome, report.Chi);
}

// A well given as arrays, as a notebook would give it, through the core's entry point for
// arrays: refused with the program's own error, or analysed as CheckArraysAnalysis says.
inline void CheckArrays(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    const FuzzedWell well = DecodeWell(in);
    std::vector<LogArray> arrays;
    for (std::size_t c = 0; c < well.values.size(); ++c) {
        arrays.push_back({well.values[c], well.names[c], well.units[c]});
    }
    WellAnalysis analysis;
    try {
        analysis = AnalyseArrays(arrays, well.roles, well.settings);
    } catch (const VelkaroError&) {
        return;
    }
    CheckArraysAnalysis(analysis, well);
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
