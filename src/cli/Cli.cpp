#include "cli/Cli.h"

#include "display/PlotArea.h"
#include "eei/Analysis.h"
#include "lasexport/LasWriter.h"
#include "welllog/Errors.h"
#include "welllog/FileText.h"
#include "welllog/LogFile.h"
#include "welllog/TextLines.h"
#include "welllog/VelocityUnits.h"

#include <CLI/CLI.hpp>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velkaro {

namespace {

// Options as typed; numbers and names are checked per file or before any file is read.
struct Options {
    std::vector<std::string> files;
    std::string vp, vs, den, target, color;
    std::string top, bottom;
    std::string vpUnit, vsUnit;
    std::string chi;
    std::string format;
    std::string image;
    std::string las;
    bool json = false;
};

// A usage error: reported with the usage line, exit status 2.
struct UsageError {
    std::string message;
};

int UnitCodeOption(const std::string& option, const std::string& value) {
    if (value.empty()) {
        return UnitCode::Unchanged;
    }
    const auto colon = value.find(':');
    const auto position = [](const auto& units, const std::string& name) {
        for (std::size_t i = 0; i < std::size(units); ++i) {
            if (AsciiLower(name) == units[i]) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    const int from = colon == std::string::npos ? -1 : position(kFromUnits, value.substr(0, colon));
    const int to = colon == std::string::npos ? -1 : position(kToUnits, value.substr(colon + 1));
    if (from < 0 || to < 0) {
        throw UsageError{option + " " + value +
                         ": expected FROM:TO with FROM one of us/ft, us/m, ft/s, km/s, m/s and TO "
                         "one of m/s, ft/s"};
    }
    return UnitCodeFor(from, to);
}

std::optional<int> ChiOption(const std::string& value) {
    if (value.empty()) {
        return std::nullopt;
    }
    // A sign in front is allowed both ways: "--chi +5" and "--chi -5".
    const std::string digits = value[0] == '+' ? value.substr(1) : value;
    int chi = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), chi);
    if (digits.empty() || digits[0] == '+' || ec != std::errc{} ||
        end != digits.data() + digits.size() || chi < kChiMin || chi > kChiMax) {
        throw UsageError{"--chi " + value + ": expected a whole number from -90 to 90"};
    }
    return chi;
}

std::optional<double> DepthOption(const std::string& option, const std::string& value) {
    if (value.empty()) {
        return std::nullopt;
    }
    try {
        return static_cast<double>(ParseNumber(value));
    } catch (const InvalidNumberError& error) {
        throw UsageError{option + ": " + error.what()};
    }
}

// The user's choices of curves, window and units, the same for every file of the run.
AnalysisChoices ChoicesOf(const Options& options) {
    AnalysisChoices choices;
    choices.Vp = CurveChoice::Named(options.vp);
    choices.Vs = CurveChoice::Named(options.vs);
    choices.Den = CurveChoice::Named(options.den);
    choices.Target = CurveChoice::Named(options.target);
    choices.Color = CurveChoice::Named(options.color);
    choices.Top = DepthOption("--top", options.top);
    choices.Bottom = DepthOption("--bottom", options.bottom);
    choices.VpUnit = UnitCodeOption("--vp-unit", options.vpUnit);
    choices.VsUnit = UnitCodeOption("--vs-unit", options.vsUnit);
    return choices;
}

std::optional<LogFileFormat> FormatOption(const std::string& value) {
    if (value.empty()) {
        return std::nullopt;
    }
    return value == "las" ? LogFileFormat::Las : LogFileFormat::Export;
}

// What one file's analysis gives the reports.
struct FileResult {
    std::string file;
    std::string error;
    std::vector<std::string> warnings;
    AnalysisState state;
    int chi = 0;
};

// The plot area as the window shows it right after an analysis at its design size, with the
// slider at the selected chi.
QImage PlotAreaPicture(const FileResult& r, const OpenedLogFile& file,
                       const AnalysisRequest& request) {
    const WindowAnalysis& w = r.state;
    const QSize client(kDesignClientWidth, kDesignClientHeight);
    const PlotAreaLayout layout = LayoutPlotArea(client);
    PlotRequest plot = PlotRequestFor(layout);
    plot.Result = &w;
    plot.Chi = r.chi;
    plot.HasColorLog = request.Color >= 0;
    LegendCache legends;
    const PlotPictures pictures = DrawPlots(plot, DefaultColorScale().PlotPalette, legends);
    // The selectors show whole curve lines, and "No Color Log" when there is none.
    const auto curveText = [&](int index) {
        return index < 0 ? std::string(kNoColorLog)
                         : file.CurveLines[static_cast<std::size_t>(index)];
    };
    const std::array<QString, kPlotLabelCount> texts =
        PlotLabelTexts(TextsAfterScan(w, r.chi, AxisMode::Global, curveText(request.Target),
                                      curveText(request.Color), NumberFormat::Plain()));
    std::array<bool, kPlotLabelCount> visible;
    visible.fill(true);
    return RenderPlotArea(client, layout, pictures, texts, visible);
}

// The name of an output of one well: as given for a single well; with several, the well's file
// name goes before the extension ("eei.png" becomes "eei-P-135.png").
QString OutputName(const std::string& given, const Options& options, const std::string& wellFile) {
    const QString name = QString::fromStdString(given);
    if (options.files.size() < 2) {
        return name;
    }
    const QFileInfo output(name);
    const QString well = QFileInfo(QString::fromStdString(wellFile)).completeBaseName();
    const QString base =
        output.path() + QLatin1Char('/') + output.completeBaseName() + QLatin1Char('-') + well;
    return output.suffix().isEmpty() ? base : base + QLatin1Char('.') + output.suffix();
}

void AnalyseFile(const std::string& fileName, const Options& options,
                 const AnalysisChoices& choices, FileResult& result, std::ostream& err) {
    const OpenedLogFile file = OpenWellLogFile(fileName, FormatOption(options.format));
    const AnalysisRequest request = MakeAnalysisRequest(file, choices);
    // What opening the file found, and what the choices mean for it (a slowness taken as a
    // velocity), before the analysis's own figures.
    result.warnings = file.Warnings;
    result.warnings.insert(result.warnings.end(), request.Notes.begin(), request.Notes.end());
    if (!options.json) {
        for (const std::string& warning : result.warnings) {
            err << fileName << ": " << warning << "\n";
        }
    }
    CommitAnalysis(result.state, AnalyseLogFile(request));
    result.chi = ChiOption(options.chi).value_or(BestChi(result.state));
    if (!options.las.empty()) {
        const std::string path =
            QFile::encodeName(OutputName(options.las, options, fileName)).toStdString();
        RefuseToReplaceInput(path, options.files);
        WriteWholeFile(path, LasFileText(result.state, result.chi));
    }
    if (!options.image.empty()) {
        SavePicture(PlotAreaPicture(result, file, request),
                    OutputName(options.image, options, fileName));
    }
}

std::string JsonNumber(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    char buffer[40];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return ec == std::errc{} ? std::string(buffer, end) : "null";
}

// A JSON string of a text that may quote a file's Latin-1 bytes: JSON must be UTF-8.
std::string JsonString(const std::string& raw) {
    const std::string text = AsUtf8(raw);
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                quoted += escape;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

void WriteJson(const std::vector<FileResult>& results, std::ostream& out) {
    out << "[\n";
    for (std::size_t i = 0; i < results.size(); ++i) {
        const FileResult& r = results[i];
        out << "  {\"file\": " << JsonString(r.file) << ", \"warnings\": [";
        for (std::size_t k = 0; k < r.warnings.size(); ++k) {
            out << (k == 0 ? "" : ", ") << JsonString(r.warnings[k]);
        }
        out << "]";
        if (!r.error.empty()) {
            out << ", \"error\": " << JsonString(r.error) << "}";
        } else {
            const WindowAnalysis& w = r.state;
            const int best = BestChi(w);
            const int lowest = LowestChi(w);
            const auto at = [&](int chi) { return w.ChiCorr[ChiIndex(chi)]; };
            out << ",\n   \"samples\": " << IntegerText(w.WindowLast + 1)
                << ",\n   \"top_depth\": " << JsonNumber(w.FirstDepth)
                << ",\n   \"bottom_depth\": " << JsonNumber(w.LastDepth)
                << ",\n   \"avg_vp\": " << JsonNumber(w.AvgVp)
                << ",\n   \"avg_vs\": " << JsonNumber(w.AvgVs)
                << ",\n   \"avg_den\": " << JsonNumber(w.AvgDen)
                << ",\n   \"k\": " << JsonNumber(w.K) << ",\n   \"chi\": " << IntegerText(r.chi)
                << ",\n   \"corr\": [";
            for (std::size_t c = 0; c < w.ChiCorr.size(); ++c) {
                out << (c == 0 ? "" : ", ") << JsonNumber(w.ChiCorr[c]);
            }
            out << "],\n   \"best_chi\": " << IntegerText(best)
                << ",\n   \"best_corr\": " << JsonNumber(at(best))
                << ",\n   \"min_chi\": " << IntegerText(lowest)
                << ",\n   \"min_corr\": " << JsonNumber(at(lowest))
                << ",\n   \"eei_min\": " << JsonNumber(w.EEIMin)
                << ",\n   \"eei_max\": " << JsonNumber(w.EEIMax) << ",\n   \"set_aside\": [";
            for (std::size_t s = 0; s < w.SetAside.size(); ++s) {
                const SetAsideSamples& set = w.SetAside[s];
                out << (s == 0 ? "" : ", ") << "{\"log\": " << JsonString(set.Log)
                    << ", \"count\": " << IntegerText(set.Count)
                    << ", \"not_finite\": " << IntegerText(set.NotFinite)
                    << ", \"first_depth\": " << JsonNumber(set.FirstDepth) << "}";
            }
            out << "]}";
        }
        out << (i + 1 < results.size() ? ",\n" : "\n");
    }
    out << "]\n";
}

void WriteText(const FileResult& r, std::ostream& out) {
    const WindowAnalysis& w = r.state;
    const auto corrAt = [&](int chi) { return FixedText(w.ChiCorr[ChiIndex(chi)], 4); };
    out << r.file << "\n";
    for (const std::string& line : ParametersReport(w, NumberFormat::Plain())) {
        out << line << "\n";
    }
    const int best = BestChi(w);
    const int lowest = LowestChi(w);
    out << "K:\t" << GeneralText(w.K, 4) << "\n"
        << "window:\t" << GeneralText(w.FirstDepth, 15) << " to " << GeneralText(w.LastDepth, 15)
        << ", " << CountText(w.WindowLast + 1, "sample") << "\n"
        << "highest correlation:\tchi " << IntegerText(best) << "\t" << corrAt(best) << "\n"
        << "lowest correlation:\tchi " << IntegerText(lowest) << "\t" << corrAt(lowest) << "\n"
        << "selected chi:\t" << IntegerText(r.chi) << "\t" << corrAt(r.chi) << "\n";
}

} // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"EEI chi-angle analysis of well logs (LAS 1.2, 2.0 or 3.0, or OpendTect log "
                 "exports).",
                 "velkaro-cli"};
    Options options;
    app.add_option("FILE", options.files, "Well-log files to analyse")->required();
    const char* curveHelp = "curve: 0-based column index, or name (LAS mnemonic or column name)";
    app.add_option("--vp", options.vp, std::string("P-wave velocity ") + curveHelp)->required();
    app.add_option("--vs", options.vs, std::string("S-wave velocity ") + curveHelp)->required();
    app.add_option("--den", options.den, std::string("density ") + curveHelp)->required();
    app.add_option("--target", options.target, std::string("target ") + curveHelp)->required();
    app.add_option("--color", options.color, std::string("colour ") + curveHelp);
    app.add_option("--top", options.top, "top of the depth window (default: the file's start)");
    app.add_option("--bottom", options.bottom, "bottom of the window (default: the file's stop)");
    app.add_option("--vp-unit", options.vpUnit, "convert Vp FROM:TO, e.g. us/ft:m/s");
    app.add_option("--vs-unit", options.vsUnit, "convert Vs FROM:TO, e.g. us/ft:m/s");
    app.add_option("--chi", options.chi, "selected angle, -90 to 90 (default: the best)");
    app.add_option("--format", options.format, "las or export (default: by extension)")
        ->check(CLI::IsMember({"las", "export"}));
    app.add_option("--image", options.image,
                   "write the plot area at the selected chi as a picture, format by extension "
                   "(BMP without one); with several files, each picture's name gets its well's "
                   "file name before the extension");
    app.add_option("--las", options.las,
                   "write a LAS 2.0 file of the window's curves with EEI at the selected chi; "
                   "with several files, each name gets its well's file name before the "
                   "extension");
    app.add_flag("--json", options.json, "write the results as JSON");

    AnalysisChoices choices;
    try {
        app.parse(argc, argv);
        // Checked before any file is read, so that a typing error costs no analysis.
        choices = ChoicesOf(options);
        ChiOption(options.chi);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "velkaro-cli: " << error.what() << "\nRun with --help for usage.\n";
        return 2;
    } catch (const UsageError& error) {
        err << "velkaro-cli: " << error.message << "\nRun with --help for usage.\n";
        return 2;
    }

    // Pictures need fonts and a platform for them; the off-screen one serves without a display.
    std::unique_ptr<QGuiApplication> gui;
    if (!options.image.empty() && QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int guiArgc = 1;
        static char guiName[] = "velkaro-cli";
        static char* guiArgv[] = {guiName, nullptr};
        gui = std::make_unique<QGuiApplication>(guiArgc, guiArgv);
    }
    if (!options.image.empty()) {
        EnsurePlotFont();
    }

    std::vector<FileResult> results(options.files.size());
    bool anyFailed = false;
    for (std::size_t i = 0; i < options.files.size(); ++i) {
        FileResult& result = results[i];
        result.file = options.files[i];
        try {
            AnalyseFile(result.file, options, choices, result, err);
        } catch (const std::exception& error) {
            result.error = UserMessage(error);
        }
        if (!result.error.empty()) {
            anyFailed = true;
            if (!options.json) {
                err << result.file << ": " << result.error << "\n";
            }
        } else if (!options.json) {
            WriteText(result, out);
            if (i + 1 < options.files.size()) {
                out << "\n";
            }
        }
    }
    if (options.json) {
        WriteJson(results, out);
    }
    return anyFailed ? 1 : 0;
}

} // namespace velkaro
