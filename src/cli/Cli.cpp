#include "cli/Cli.h"

#include "cli/WellQueue.h"
#include "cli/WellReport.h"
#include "eei/Analysis.h"
#include "lasexport/LasWriter.h"
#include "welllog/Errors.h"
#include "welllog/FileText.h"
#include "welllog/LogFile.h"
#include "welllog/TextLines.h"
#include "welllog/VelocityUnits.h"
#include "welllog/Workers.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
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
    std::vector<std::string> alsoTargets;
    std::string top, bottom;
    std::string vpUnit, vsUnit;
    std::string chi;
    std::string k, norm;
    bool normFromWells = false;
    std::string format;
    std::string image, imageDir;
    std::string las, lasDir;
    std::string corrCsv;
    std::string summaryImage;
    bool json = false;
    bool csv = false;
    bool noHeader = false;
    bool noRangeCheck = false;
    std::string resamples, seed;

    bool Pictures() const { return !image.empty() || !imageDir.empty() || !summaryImage.empty(); }
};

// A usage error: reported with the usage line, exit status 2.
struct UsageError {
    std::string message;
};

// A conversion: FROM:TO, "none" to take the log as it is, or "auto" (the default) to take the
// conversion from the curve's header unit.
std::optional<int> UnitCodeOption(const std::string& option, const std::string& value) {
    if (value.empty() || AsciiLower(value) == "auto") {
        return std::nullopt;
    }
    if (AsciiLower(value) == "none") {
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
                         ": expected auto, none, or FROM:TO with FROM one of us/ft, us/m, ft/s, "
                         "km/s, m/s and TO one of m/s, ft/s"};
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

std::vector<std::string> CommaList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos;
         start = comma + 1) {
        items.push_back(text.substr(start, comma - start));
    }
    items.push_back(text.substr(start));
    return items;
}

// A curve option: one name or column, or names tried in order ("DTC,DT,DTCO").
CurveChoice CurveOption(const std::string& option, const std::string& value) {
    if (value.empty()) {
        return {};
    }
    std::vector<std::string> names = CommaList(value);
    if (std::any_of(names.begin(), names.end(), [](const auto& name) { return name.empty(); })) {
        throw UsageError{option + " " + value +
                         ": expected a curve, or curves separated by commas without blanks"};
    }
    return CurveChoice::FirstOf(std::move(names));
}

double NumberOption(const std::string& option, const std::string& value) {
    try {
        return static_cast<double>(ParseNumber(value));
    } catch (const InvalidNumberError& error) {
        throw UsageError{option + ": " + error.what()};
    }
}

std::optional<double> KOption(const std::string& value) {
    if (value.empty()) {
        return std::nullopt;
    }
    const double k = NumberOption("--k", value);
    // K is a mean of (Vs/Vp)^2: 0 or more, and below 1 for any rock.
    if (!(k >= 0 && std::isfinite(k))) {
        throw UsageError{"--k " + value + ": expected a number of 0 or more"};
    }
    return k;
}

std::optional<NormConstants> NormOption(const std::string& value) {
    if (value.empty()) {
        return std::nullopt;
    }
    std::vector<double> constants;
    for (const std::string& item : CommaList(value)) {
        const double constant = NumberOption("--norm", item);
        if (!(constant > 0 && std::isfinite(constant))) {
            throw UsageError{"--norm " + value + ": " + item + " is not a positive number"};
        }
        constants.push_back(constant);
    }
    if (constants.size() != 3) {
        throw UsageError{"--norm " + value + ": expected three numbers, VP,VS,DEN"};
    }
    return NormConstants{constants[0], constants[1], constants[2]};
}

// A whole number from 0 to `most`, written in decimal digits alone.
std::uint64_t WholeNumberOption(const std::string& option, const std::string& text,
                                std::uint64_t most, const char* expected) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value > most) {
        throw UsageError{option + " " + text + ": expected a whole number " + expected};
    }
    return value;
}

// The user's choices of curves, window, units and constants, the same for every file of the run.
AnalysisChoices ChoicesOf(const Options& options) {
    AnalysisChoices choices;
    choices.Vp = CurveOption("--vp", options.vp);
    choices.Vs = CurveOption("--vs", options.vs);
    choices.Den = CurveOption("--den", options.den);
    choices.Target = CurveOption("--target", options.target);
    choices.Color = CurveOption("--color", options.color);
    for (const std::string& target : options.alsoTargets) {
        choices.AlsoTargets.push_back(CurveOption("--also-target", target));
    }
    choices.K = KOption(options.k);
    choices.Norms = NormOption(options.norm);
    choices.Top = DepthOption("--top", options.top);
    choices.Bottom = DepthOption("--bottom", options.bottom);
    choices.VpUnit = UnitCodeOption("--vp-unit", options.vpUnit);
    choices.VsUnit = UnitCodeOption("--vs-unit", options.vsUnit);
    choices.RangeCheck = !options.noRangeCheck;
    if (!options.resamples.empty()) {
        choices.Resamples = static_cast<int>(
            WholeNumberOption("--resamples", options.resamples, 1000000, "from 0 to 1000000"));
    }
    if (!options.seed.empty()) {
        choices.Seed = WholeNumberOption("--seed", options.seed,
                                         std::numeric_limits<std::uint64_t>::max(), "of 0 or more");
    }
    return choices;
}

std::optional<LogFileFormat> FormatOption(const std::string& value) {
    if (value.empty()) {
        return std::nullopt;
    }
    return value == "las" ? LogFileFormat::Las : LogFileFormat::Export;
}

// A curve as the selectors show it: its whole line, or "No Color Log" for none.
std::string SelectorText(const OpenedLogFile& file, int curve) {
    return curve < 0 ? std::string(kNoColorLog) : file.CurveLines[static_cast<std::size_t>(curve)];
}

// The name a file's outputs are named after: its own name without its extension. Only the last
// part of the path is taken, so that no input places an output outside the folder asked for.
std::string WellBaseName(const std::string& wellFile) {
    return std::filesystem::path(wellFile).stem().string();
}

// The name of an output of one well. A folder gets "<well>.eei.las" or "<well>.png"; a name given
// for a single well is taken as it is; with several wells, the well's name goes before the
// extension ("eei.png" becomes "eei-P-135.png").
std::string OutputName(const std::string& given, const std::string& folder, const char* suffix,
                       const Options& options, const std::string& wellFile) {
    if (!folder.empty()) {
        return (std::filesystem::path(folder) / (WellBaseName(wellFile) + suffix)).string();
    }
    if (options.files.size() < 2) {
        return given;
    }
    const std::filesystem::path output(given);
    std::string name = output.stem().string();
    name.append("-").append(WellBaseName(wellFile)).append(output.extension().string());
    return (output.parent_path() / name).string();
}

// Two inputs of one base name would write the same outputs, the second replacing the first:
// refused before anything is read or written.
void RefuseSharedOutputNames(const Options& options) {
    const bool namedPerWell =
        !options.lasDir.empty() || !options.imageDir.empty() ||
        (options.files.size() > 1 &&
         (!options.las.empty() || !options.image.empty() || !options.corrCsv.empty()));
    if (!namedPerWell) {
        return;
    }
    std::map<std::string, const std::string*> seen;
    for (const std::string& file : options.files) {
        const auto [place, added] = seen.emplace(WellBaseName(file), &file);
        if (!added) {
            throw UsageError{*place->second + " and " + file +
                             " would write outputs of the same "
                             "name (\"" +
                             place->first +
                             "\"): rename one, or analyse them in "
                             "separate runs"};
        }
    }
}

void RefuseClashingOptions(const Options& options) {
    const std::pair<bool, const char*> clashes[] = {
        {options.json && options.csv, "--json and --csv: choose one output"},
        {!options.las.empty() && !options.lasDir.empty(), "--las and --las-dir: choose one"},
        {!options.image.empty() && !options.imageDir.empty(),
         "--image and --image-dir: choose one"},
        {!options.norm.empty() && options.normFromWells,
         "--norm and --norm-from-wells: choose one"},
        {options.noHeader && !options.csv, "--no-header goes with --csv"},
    };
    for (const auto& [clash, message] : clashes) {
        if (clash) {
            throw UsageError{message};
        }
    }
}

// Everything a run needs besides the options: the choices, where the constants come from, and
// how many wells are analysed at once.
struct Run {
    explicit Run(const Options& given) : options(given) {}
    const Options& options;
    AnalysisChoices choices;
    ConstantsSource constantsFrom = ConstantsSource::Window;
    unsigned workers = 1;
    std::optional<int> chi;
    Pictures* pictures = nullptr; // when a picture is asked for
    // Wells whose window could not be measured for the field's constants: their errors.
    std::vector<std::string> measureErrors;
};

std::vector<TargetReport> TargetNames(const Options& options) {
    // A target named by alternatives goes by its first name in every well.
    std::vector<TargetReport> targets = {{CommaList(options.target).front(), {}, {}, {}}};
    for (const std::string& name : options.alsoTargets) {
        targets.push_back({CommaList(name).front(), {}, {}, {}});
    }
    return targets;
}

void AnalyseWell(const Run& run, std::size_t index, WellReport& report) {
    const Options& options = run.options;
    const std::string& fileName = options.files[index];
    if (!run.measureErrors.empty() && !run.measureErrors[index].empty()) {
        report.Error = run.measureErrors[index];
        return;
    }
    const OpenedLogFile file = OpenWellLogFile(fileName, FormatOption(options.format));
    const AnalysisRequest request = MakeAnalysisRequest(file, run.choices);
    // What opening the file found, and what the choices mean for it (a slowness taken as a
    // velocity), before the analysis's own figures.
    report.Warnings = file.Warnings;
    report.Warnings.insert(report.Warnings.end(), request.Notes.begin(), request.Notes.end());
    AnalysisState state;
    CommitAnalysis(state, AnalyseLogFile(request));
    const WindowAnalysis& w = state;
    report.Parameters = ParametersReport(w, NumberFormat::Plain());
    // What the analysis found out besides (Spearman's correlation far from Pearson's).
    report.Warnings.insert(report.Warnings.end(),
                           w.Notes.begin() + static_cast<std::ptrdiff_t>(request.Notes.size()),
                           w.Notes.end());
    report.Samples = w.WindowLast + 1;
    report.TopDepth = w.FirstDepth;
    report.BottomDepth = w.LastDepth;
    report.Constants = {w.AvgVp, w.AvgVs, w.AvgDen};
    report.ConstantsFrom = run.constantsFrom;
    report.K = w.K;
    report.KGiven = run.choices.K.has_value();
    report.Chi = run.chi.value_or(PeakChi(w));
    report.EEIMin = w.EEIMin;
    report.EEIMax = w.EEIMax;
    report.SetAside = w.SetAside;
    report.Peak = w.Peak;
    report.VpUnit = w.VpUnit;
    report.VsUnit = w.VsUnit;
    report.RangeChecked = w.RangeChecked;
    report.Targets[0].ChiCorr = w.ChiCorr;
    report.Targets[0].Curve = CurveName(file, request.Target);
    for (std::size_t t = 0; t < w.AlsoTargetCorr.size(); ++t) {
        report.Targets[t + 1].Curve = CurveName(file, request.AlsoTargets[t]);
        report.Targets[t + 1].ChiCorr = w.AlsoTargetCorr[t].ChiCorr;
        report.Targets[t + 1].Error = w.AlsoTargetCorr[t].Error;
    }
    if (!options.las.empty() || !options.lasDir.empty()) {
        const std::string path =
            OutputName(options.las, options.lasDir, ".eei.las", options, fileName);
        RefuseToReplaceInput(path, options.files);
        WriteWholeFile(path, LasFileText(state, report.Chi));
    }
    if (!options.corrCsv.empty()) {
        const std::string path = OutputName(options.corrCsv, "", ".corr.csv", options, fileName);
        RefuseToReplaceInput(path, options.files);
        std::vector<std::string> alsoNames;
        for (std::size_t t = 1; t < report.Targets.size(); ++t) {
            alsoNames.push_back(report.Targets[t].Curve);
        }
        WriteWholeFile(path, CorrelationCsv(w, report.Targets[0].Curve, alsoNames));
    }
    if (!options.image.empty() || !options.imageDir.empty()) {
        const std::string path =
            OutputName(options.image, options.imageDir, ".png", options, fileName);
        run.pictures->SavePlotArea(w, report.Chi, SelectorText(file, request.Target),
                                   SelectorText(file, request.Color), request.Color >= 0, path);
    }
}

WellReport ReportOfWell(const Run& run, std::size_t index) {
    WellReport report;
    report.File = run.options.files[index];
    report.Targets = TargetNames(run.options);
    try {
        AnalyseWell(run, index, report);
    } catch (const std::exception& error) {
        report.Error = UserMessage(error);
    }
    return report;
}

// "12/240 wells" on a terminal, written over itself as wells are done.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, bool shown, std::size_t total, const char* what)
        : err_(err), shown_(shown), total_(total), what_(what) {}
    void Done(std::size_t done) {
        if (shown_) {
            err_ << "\r" << done << "/" << total_ << " " << what_ << std::flush;
        }
    }
    // Clears the line before a message goes to the same terminal.
    const char* Clear() const { return shown_ ? "\r\033[K" : ""; }
    void Finish() {
        if (shown_) {
            err_ << Clear() << std::flush;
        }
    }

private:
    std::ostream& err_;
    bool shown_;
    std::size_t total_;
    const char* what_;
};

// First pass of --norm-from-wells: every well's window means, in parallel, and their mean over
// the field, taken in the order of the wells so that a run gives the same constants each time. A
// well that cannot be measured keeps its error for its row.
NormConstants MeasureField(Run& run, std::ostream& err, bool terminal) {
    const Options& options = run.options;
    struct Measured {
        WellMeans means;
        std::string error;
    };
    std::vector<WellMeans> measured;
    run.measureErrors.assign(options.files.size(), {});
    ProgressLine progress(err, terminal, options.files.size(), "wells measured");
    RunInOrder<Measured>(
        options.files.size(), run.workers,
        [&](std::size_t i) {
            Measured result;
            try {
                const OpenedLogFile file =
                    OpenWellLogFile(options.files[i], FormatOption(options.format));
                result.means = MeansOf(MeasureLogFile(MakeAnalysisRequest(file, run.choices)));
            } catch (const std::exception& error) {
                result.error = UserMessage(error);
            }
            return result;
        },
        [&](std::size_t i, Measured&& result) {
            if (result.error.empty()) {
                measured.push_back(result.means);
            }
            run.measureErrors[i] = std::move(result.error);
            progress.Done(i + 1);
        });
    progress.Finish();
    return FieldMeans(measured);
}

} // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           const PicturesSource& pictures, bool errIsTerminal) {
    CLI::App app{"EEI chi-angle analysis of well logs (LAS 1.2, 2.0 or 3.0, or OpendTect log "
                 "exports), one well or a whole field at once.",
                 "velkaro-cli"};
    Options options;
    app.add_option("FILE", options.files,
                   "Well-log files to analyse; several are analysed in parallel, one per core, "
                   "and reported in the order given")
        ->required();
    const char* curveHelp = "curve: 0-based column index, or name (LAS mnemonic or column name); "
                            "names separated by commas are tried in order (DTC,DT,DTCO)";
    app.add_option("--vp", options.vp, std::string("P-wave velocity ") + curveHelp)->required();
    app.add_option("--vs", options.vs, std::string("S-wave velocity ") + curveHelp)->required();
    app.add_option("--den", options.den, std::string("density ") + curveHelp)->required();
    app.add_option("--target", options.target, std::string("target ") + curveHelp)->required();
    app.add_option("--also-target", options.alsoTargets,
                   "a further target correlated with the same EEI logs (repeatable)");
    app.add_option("--color", options.color, std::string("colour ") + curveHelp);
    app.add_option("--top", options.top, "top of the depth window (default: the file's start)");
    app.add_option("--bottom", options.bottom, "bottom of the window (default: the file's stop)");
    app.add_option("--vp-unit", options.vpUnit,
                   "convert Vp FROM:TO, e.g. us/ft:m/s; none: as it is; auto (default): a "
                   "slowness in us/ft or us/m by its header unit to m/s");
    app.add_option("--vs-unit", options.vsUnit, "convert Vs as --vp-unit does Vp");
    app.add_flag("--no-range-check", options.noRangeCheck,
                 "keep samples outside the physical range of their quantity (by default they are "
                 "set aside as null)");
    app.add_option("--resamples", options.resamples,
                   "bootstrap resamples for the 90 % intervals of the strongest angle and its "
                   "correlation (default 1000; 0: no intervals)");
    app.add_option("--seed", options.seed, "seed of the bootstrap (default: a fixed one)");
    app.add_option("--chi", options.chi,
                   "selected angle, -90 to 90 (default: each well's strongest correlation, "
                   "positive or negative)");
    app.add_option("--k", options.k, "K for every well instead of each window's mean (Vs/Vp)^2");
    app.add_option("--norm", options.norm,
                   "VP,VS,DEN: normalisation constants for every well instead of each window's "
                   "means (velocities in the unit after conversion)");
    app.add_flag("--norm-from-wells", options.normFromWells,
                 "normalise every well by the means over all the wells' windows");
    app.add_option("--format", options.format, "las or export (default: by extension)")
        ->check(CLI::IsMember({"las", "export"}));
    app.add_option("--image", options.image,
                   "write the plot area at the selected chi as a picture, format by extension "
                   "(PDF and SVG as lines and text, PNG and the rest in pixels, BMP without "
                   "one); with several files, each picture's name gets its well's "
                   "file name before the extension");
    app.add_option("--image-dir", options.imageDir,
                   "write each well's plot area as DIR/<well>.png");
    app.add_option("--las", options.las,
                   "write a LAS 2.0 file of the window's curves with EEI at the selected chi; "
                   "with several files, each name gets its well's file name before the "
                   "extension");
    app.add_option("--las-dir", options.lasDir, "write each well's LAS file as DIR/<well>.eei.las");
    app.add_option("--corr-csv", options.corrCsv,
                   "write the correlation of every chi, -90 to 90, with the target and each "
                   "further target as CSV; with several files, each name gets its well's file "
                   "name before the extension");
    app.add_option("--summary-image", options.summaryImage,
                   "draw every well's correlation against chi in one picture, a panel per "
                   "target, format by extension (in a PDF or SVG, as one image)");
    app.add_flag("--json", options.json, "write the results as JSON");
    app.add_flag("--csv", options.csv, "write one CSV row per well and target");
    app.add_flag("--no-header", options.noHeader,
                 "leave out the CSV header line, to join the output of several runs");

    Run run(options);
    try {
        app.parse(argc, argv);
        // Checked before any file is read, so that a typing error costs no analysis.
        RefuseClashingOptions(options);
        run.choices = ChoicesOf(options);
        run.chi = ChiOption(options.chi);
        RefuseSharedOutputNames(options);
        if (options.Pictures()) {
            run.pictures = &pictures();
        }
        if (!options.summaryImage.empty()) {
            run.pictures->CheckPictureName(options.summaryImage);
        }
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "velkaro-cli: " << error.what() << "\nRun with --help for usage.\n";
        return 2;
    } catch (const UsageError& error) {
        err << "velkaro-cli: " << error.message << "\nRun with --help for usage.\n";
        return 2;
    } catch (const IoError& error) {
        err << "velkaro-cli: " << error.what() << "\n";
        return 2;
    }
    for (const std::string& folder : {options.lasDir, options.imageDir}) {
        std::error_code failed;
        if (!folder.empty() && !std::filesystem::is_directory(folder) &&
            !std::filesystem::create_directories(folder, failed)) {
            err << "velkaro-cli: cannot make the folder " << folder << ": " << failed.message()
                << "\n";
            return 2;
        }
    }

    // A worker per core, and the cores shared among them: each well is read and scanned on its
    // worker's share, so that a field never runs more threads than the machine has cores.
    const std::size_t wells = options.files.size();
    const CoreShare share = ShareCores(wells, CoreCount());
    run.workers = share.Workers;
    run.choices.Threads = share.ThreadsEach;
    // Only the LAS files of the wells need the curves that are not analysed.
    run.choices.KeepAllCurves = !options.las.empty() || !options.lasDir.empty();
    if (run.choices.Norms) {
        run.constantsFrom = ConstantsSource::Given;
    }
    const bool showProgress = errIsTerminal && wells > 1;
    if (options.normFromWells) {
        try {
            run.choices.Norms = MeasureField(run, err, showProgress);
            run.constantsFrom = ConstantsSource::Wells;
            if (!options.json && !options.csv) {
                const NormConstants& n = *run.choices.Norms;
                out << "normalisation constants, means over the wells' windows:\tavg Vp "
                    << GeneralText(n.Vp, 4) << "\tavg Vs " << GeneralText(n.Vs, 4) << "\tavg Den "
                    << GeneralText(n.Den, 4) << "\n\n";
            }
        } catch (const AnalysisError&) {
            // No well could be measured: each reports its own reason below.
        }
    }

    bool anyFailed = false;
    bool anyText = false;
    std::vector<SummaryPanel> panels;
    for (const TargetReport& target : TargetNames(options)) {
        panels.push_back({target.Name, {}, {}});
    }
    ProgressLine progress(err, showProgress, wells, "wells");
    if (options.json) {
        out << "[";
    } else if (options.csv && !options.noHeader) {
        WriteCsvHeader(out);
    }
    RunInOrder<WellReport>(
        wells, run.workers, [&](std::size_t i) { return ReportOfWell(run, i); },
        [&](std::size_t i, WellReport&& well) {
            if (!options.json && !options.csv) {
                for (const std::string& warning : well.Warnings) {
                    err << progress.Clear() << well.File << ": " << warning << "\n";
                }
            }
            if (!well.Error.empty()) {
                anyFailed = true;
                if (!options.json && !options.csv) {
                    err << progress.Clear() << well.File << ": " << well.Error << "\n";
                }
            }
            if (options.json) {
                out << (i == 0 ? "\n" : ",\n") << JsonOf(well);
            } else if (options.csv) {
                WriteCsvRows(well, out);
            } else if (well.Error.empty()) {
                out << (anyText ? "\n" : "");
                WriteText(well, out);
                anyText = true;
            }
            out.flush();
            for (std::size_t t = 0; t < panels.size(); ++t) {
                const TVector& corr = well.Targets[t].ChiCorr;
                panels[t].WellChiCorr.emplace_back(corr.begin(), corr.end());
                // The intervals are the target's: a further target's panel shows none.
                const PeakEstimate& peak = well.Peak;
                const bool interval = t == 0 && well.Error.empty() && peak.Resamples > 0 &&
                                      std::isfinite(peak.ChiLow);
                panels[t].WellChiInterval.push_back(
                    interval ? std::optional(std::array<double, 2>{peak.ChiLow, peak.ChiHigh})
                             : std::nullopt);
            }
            progress.Done(i + 1);
        });
    progress.Finish();
    if (options.json) {
        out << "\n]\n";
    }
    if (!options.summaryImage.empty()) {
        try {
            run.pictures->SaveFieldSummary(panels, options.summaryImage);
        } catch (const std::exception& error) {
            err << "velkaro-cli: " << UserMessage(error) << "\n";
            anyFailed = true;
        }
    }
    return anyFailed ? 1 : 0;
}

} // namespace velkaro
