#include "welllog/LogFile.h"

#include "welllog/FileText.h"
#include "welllog/HeaderScan.h"
#include "welllog/TextLines.h"

#include <algorithm>

namespace velkaro {

namespace {

// The window's depth range from the first and last depth of a log; a log recorded upwards
// starts below its stop, and the window always runs from the smaller depth down to the larger.
void TakeDepthRange(std::optional<long double> start, std::optional<long double> stop,
                    OpenedLogFile& file) {
    if (start && stop) {
        file.Top = std::min(*start, *stop);
        file.Bottom = std::max(*start, *stop);
    } else {
        file.Top = start;
        file.Bottom = stop;
    }
}

std::string MissingItemsWarning(const LogFileHeader& header) {
    std::vector<std::string> missing, consequences;
    if (!header.Start) {
        missing.emplace_back("STRT");
    }
    if (!header.Stop) {
        missing.emplace_back("STOP");
    }
    if (!header.Start || !header.Stop) {
        consequences.emplace_back("Top and Bottom show the first and last depth of the data");
    }
    if (!header.DepthStep) {
        missing.emplace_back("STEP");
        consequences.emplace_back("the depth step is taken as 0");
    }
    if (!header.NullValue) {
        missing.emplace_back("NULL");
        consequences.emplace_back("absent samples are taken to be marked -999.25");
    }
    if (missing.empty()) {
        return {};
    }
    const auto join = [](const std::vector<std::string>& parts, const char* separator) {
        std::string text;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            text += (i == 0 ? "" : separator) + parts[i];
        }
        return text;
    };
    return "The well section (~W) of the file declares no " + join(missing, ", ") + ": " +
           join(consequences, "; ") + ".";
}

// The names lasio gives `count` columns of values past the header's curves: UNKNOWN for one
// alone, else UNKNOWN:1, UNKNOWN:2 ..., numbered on from the header's curves that lasio names
// UNKNOWN too (a curve line without a mnemonic, or one of that name), so that no two curves
// share a name.
std::vector<std::string> UndeclaredNames(const std::vector<CurveItem>& declared,
                                         std::size_t count) {
    const auto unknown = std::count_if(declared.begin(), declared.end(), [](const CurveItem& c) {
        const std::string_view mnemonic = TrimBlanks(c.Mnemonic);
        return mnemonic.empty() || AsciiUpper(mnemonic) == "UNKNOWN";
    });
    const auto before = static_cast<std::size_t>(unknown);
    std::vector<std::string> names;
    for (std::size_t k = 1; k <= count; ++k) {
        names.push_back(before + count == 1
                            ? std::string("UNKNOWN")
                            : "UNKNOWN:" + IntegerText(static_cast<int>(before + k)));
    }
    return names;
}

std::string UndeclaredColumnsWarning(std::size_t values, std::size_t declared,
                                     const std::vector<std::string>& names) {
    std::string listed;
    if (names.size() > 3) {
        listed = names.front() + " to " + names.back();
    } else {
        for (std::size_t i = 0; i < names.size(); ++i) {
            listed += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
        }
    }
    return "The data lines hold " + CountText(static_cast<std::int64_t>(values), "value") +
           " where the header defines " + CountText(static_cast<std::int64_t>(declared), "curve") +
           ": the last " +
           (names.size() == 1 ? std::string("column is read as a curve named ")
                              : IntegerText(static_cast<int>(names.size())) +
                                    " columns are read as curves named ") +
           listed + ", without unit or description.";
}

// Columns of values past the header's curves on the first data line of a LAS file with one
// record per line: curves of their own, named as lasio names them, and a warning.
void AddUndeclaredCurves(std::string_view text, OpenedLogFile& file) {
    const std::size_t declared = file.CurveLines.size();
    const std::size_t values = ValuesOnFirstLasLine(text, static_cast<int>(declared),
                                                    LayoutOf(file), TextColumnsOf(file.CurveLines));
    if (values <= declared) {
        return;
    }
    const std::vector<std::string> names = UndeclaredNames(file.CurveLines, values - declared);
    for (const std::string& name : names) {
        CurveItem curve;
        curve.Mnemonic = name;
        curve.Line = name + ".  :";
        curve.Undeclared = true;
        file.CurveLines.push_back(std::move(curve));
    }
    file.Warnings.push_back(UndeclaredColumnsWarning(values, declared, names));
}

} // namespace

OpenedLogFile ScanLogText(std::string_view bytes, LogFileFormat format) {
    OpenedLogFile file;
    file.Format = format;
    file.Encoding = DetectTextEncoding(bytes);
    const DecodedText decoded(bytes, file.Encoding);
    const std::string_view text = decoded.View();
    if (format == LogFileFormat::Export) {
        const LogFileHeader header = ScanExportHeader(text);
        file.CurveLines = header.CurveLines;
        TakeDepthRange(header.Start, header.Stop, file);
        file.NullValue = kExportNullValue;
        return file;
    }
    const LogFileHeader header = ScanLasHeader(text);
    file.CurveLines = header.CurveLines;
    file.WellItems = header.WellItems;
    file.Extras = header.Extras;
    // LAS 2.0 requires the WRAP item; a file without one is read one record per line, never
    // with the setting of a file opened before.
    file.WrapMode = header.WrapMode.value_or(false);
    file.Delimiter = header.Delimiter;
    file.LasVersion3 = header.Version3;
    file.DepthStep = header.DepthStep.value_or(0.0);
    file.NullValue = header.NullValue.value_or(kCustomaryLasNullValue);
    file.DeclaredStop = header.Stop;
    // A missing STRT or STOP is taken from the data: the first and last record's depth.
    std::optional<long double> start = header.Start;
    std::optional<long double> stop = header.Stop;
    if (!start || !stop) {
        if (const auto data = FirstAndLastLasDepth(text, static_cast<int>(file.CurveLines.size()),
                                                   LayoutOf(file))) {
            start = start.value_or(data->First);
            stop = stop.value_or(data->Last);
        }
    }
    TakeDepthRange(start, stop, file);
    // A LAS 3.0 file that got this far is read by its own rules.
    if (header.NotVersion2 && !header.Version3) {
        file.Warnings.emplace_back(kNotVersion2Warning);
    }
    if (std::string missing = MissingItemsWarning(header); !missing.empty()) {
        file.Warnings.push_back(std::move(missing));
    }
    AddUndeclaredCurves(text, file);
    return file;
}

OpenedLogFile OpenWellLogFile(const std::string& path, std::optional<LogFileFormat> format) {
    const FileText text(path);
    OpenedLogFile file = text.WhileIntact([&](std::string_view bytes) {
        return ScanLogText(bytes, format.value_or(FormatForFileName(path)));
    });
    file.Path = path;
    return file;
}

LasLayout LayoutOf(const OpenedLogFile& file) {
    return {file.WrapMode.value_or(false), file.Delimiter, file.LasVersion3};
}

int DeclaredCurvesOf(std::span<const CurveItem> curves) {
    const auto undeclared = std::count_if(curves.begin(), curves.end(),
                                          [](const CurveItem& item) { return item.Undeclared; });
    return undeclared == 0 ? 0 : static_cast<int>(curves.size()) - static_cast<int>(undeclared);
}

std::vector<bool> TextColumnsOf(std::span<const CurveItem> curves) {
    std::vector<bool> text;
    if (std::any_of(curves.begin(), curves.end(), [](const CurveItem& item) { return item.Text; })) {
        for (const CurveItem& item : curves) {
            text.push_back(item.Text);
        }
    }
    return text;
}

} // namespace velkaro
