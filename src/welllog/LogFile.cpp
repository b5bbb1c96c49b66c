#include "welllog/LogFile.h"

#include "welllog/FileText.h"
#include "welllog/HeaderScan.h"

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
