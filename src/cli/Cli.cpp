#include "cli/Cli.h"

#include "cli/CliOptions.h"
#include "cli/WellQueue.h"
#include "cli/WellReport.h"
#include "eei/Analysis.h"
#include "lasexport/LasWriter.h"
#include "welllog/Errors.h"
#include "welllog/FileText.h"
#include "welllog/LogFile.h"
#include "welllog/Workers.h"

#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace velkaro {

namespace {

// A curve as the selectors show it: its whole line, or "No Color Log" for none.
std::string SelectorText(const OpenedLogFile& file, int curve) {
    return curve < 0 ? std::string(kNoColorLog) : file.CurveLines[static_cast<std::size_t>(curve)];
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

// Everything a run needs besides the options: the choices, where the constants come from, and
// how many wells are analysed at once.
struct Run {
    Run(const Options& given, CheckedOptions checked)
        : options(given), choices(std::move(checked.choices)), chi(checked.chi) {}
    const Options& options;
    AnalysisChoices choices;
    ConstantsSource constantsFrom = ConstantsSource::Window;
    unsigned workers = 1;
    std::optional<int> chi;
    Pictures* pictures = nullptr; // when a picture is asked for
    // Wells whose window could not be measured for the field's constants: their errors.
    std::vector<std::string> measureErrors;
};

// The folders the wells' files go into, made before any well is read, so that a folder that
// cannot be made costs no analysis. Throws IoError.
void MakeOutputFolders(const Options& options) {
    for (const std::string& folder : {options.lasDir, options.imageDir}) {
        std::error_code failed;
        if (!folder.empty() && !std::filesystem::is_directory(folder) &&
            !std::filesystem::create_directories(folder, failed)) {
            throw IoError(std::string("cannot make the folder ") + folder + ": " +
                          failed.message());
        }
    }
}

// The run made ready before any well is read: the picture module loaded when a picture is asked
// for, the output folders made, and the cores shared among the wells. Throws IoError when the
// pictures or a folder cannot be had.
Run PrepareRun(const Options& options, CheckedOptions checked, const PicturesSource& pictures) {
    Run run(options, std::move(checked));
    if (options.Pictures()) {
        run.pictures = &pictures();
    }
    // The module knows the formats it writes, so the summary's name is checked once it is
    // loaded; a plot-area picture's name is checked when its well is written.
    if (!options.summaryImage.empty()) {
        run.pictures->CheckPictureName(options.summaryImage);
    }
    MakeOutputFolders(options);

    // A worker per core, and the cores shared among them: each well is read and scanned on its
    // worker's share, so that a field never runs more threads than the machine has cores.
    const CoreShare share = ShareCores(options.files.size(), CoreCount());
    run.workers = share.Workers;
    run.choices.Threads = share.ThreadsEach;
    // Only the LAS files of the wells need the curves that are not analysed.
    run.choices.KeepAllCurves = !options.las.empty() || !options.lasDir.empty();
    if (run.choices.Norms) {
        run.constantsFrom = ConstantsSource::Given;
    }
    return run;
}

std::vector<TargetReport> TargetNames(const Options& options) {
    // A target named by alternatives goes by its first name in every well.
    std::vector<TargetReport> targets = {{CommaList(options.target).front(), {}, {}, {}}};
    for (const std::string& name : options.alsoTargets) {
        targets.push_back({CommaList(name).front(), {}, {}, {}});
    }
    return targets;
}

// The figures of one well's analysis into its report, beside what opening the file found.
void ReportFigures(const Run& run, const OpenedLogFile& file, const AnalysisRequest& request,
                   const WindowAnalysis& w, WellReport& report) {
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
}

// The files of one well asked for besides its report: its LAS file at the selected chi, its
// correlation table, its plot-area picture. Written after the report is complete, so that a well
// whose file cannot be written still reports its figures beside the error.
void WriteWellFiles(const Run& run, const std::string& fileName, const OpenedLogFile& file,
                    const AnalysisRequest& request, const AnalysisOutcome& analysis,
                    const WellReport& report) {
    const Options& options = run.options;
    const WindowAnalysis& w = analysis.Result;
    if (!options.las.empty() || !options.lasDir.empty()) {
        const std::string path =
            OutputName(options.las, options.lasDir, ".eei.las", options, fileName);
        RefuseToReplaceInput(path, options.files);
        WriteWholeFile(path, LasFileText(analysis, report.Chi));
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
    const AnalysisOutcome analysis = AnalyseLogFile(request);
    ReportFigures(run, file, request, analysis.Result, report);
    WriteWellFiles(run, fileName, file, request, analysis, report);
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

// --norm-from-wells: the constants every well is normalised by, measured over the field before
// any well is analysed. The text report opens with them.
void TakeConstantsFromWells(Run& run, std::ostream& out, std::ostream& err, bool showProgress) {
    try {
        run.choices.Norms = MeasureField(run, err, showProgress);
        run.constantsFrom = ConstantsSource::Wells;
        if (!run.options.json && !run.options.csv) {
            const NormConstants& n = *run.choices.Norms;
            out << "normalisation constants, means over the wells' windows:\tavg Vp "
                << GeneralText(n.Vp, 4) << "\tavg Vs " << GeneralText(n.Vs, 4) << "\tavg Den "
                << GeneralText(n.Den, 4) << "\n\n";
        }
    } catch (const AnalysisError&) {
        // No well could be measured: each reports its own reason below.
    }
}

// The wells' reports as they come, in the order given: on `out` in the form asked for (text,
// CSV or JSON); their warnings and errors on `err` with the text form (CSV and JSON carry them
// in their rows); and each target's correlations in every well, kept for the field summary.
class FieldReport {
public:
    FieldReport(const Options& options, std::ostream& out, std::ostream& err,
                const ProgressLine& progress)
        : options_(options), out_(out), err_(err), progress_(progress) {
        for (const TargetReport& target : TargetNames(options)) {
            panels_.push_back({target.Name, {}, {}});
        }
    }
    // Before the first well: the opening of the JSON array, or the CSV header.
    void Begin() {
        if (options_.json) {
            out_ << "[";
        } else if (options_.csv && !options_.noHeader) {
            WriteCsvHeader(out_);
        }
    }
    // The well at `index` of the command line, written out at once: a field of thousands of
    // wells shows its results as they come and keeps none but the summary's curves.
    void Add(std::size_t index, const WellReport& well) {
        WriteProblems(well);
        WriteResults(index, well);
        out_.flush();
        AddToPanels(well);
    }
    // After the last well: the close of the JSON array.
    void End() {
        if (options_.json) {
            out_ << "\n]\n";
        }
    }
    bool AnyFailed() const { return anyFailed_; }
    const std::vector<SummaryPanel>& Panels() const { return panels_; }

private:
    bool Text() const { return !options_.json && !options_.csv; }
    void WriteProblems(const WellReport& well);
    void WriteResults(std::size_t index, const WellReport& well);
    void AddToPanels(const WellReport& well);

    const Options& options_;
    std::ostream& out_;
    std::ostream& err_;
    const ProgressLine& progress_;
    bool anyFailed_ = false;
    bool anyText_ = false;
    std::vector<SummaryPanel> panels_;
};

void FieldReport::WriteProblems(const WellReport& well) {
    if (Text()) {
        for (const std::string& warning : well.Warnings) {
            err_ << progress_.Clear() << well.File << ": " << warning << "\n";
        }
    }
    if (!well.Error.empty()) {
        anyFailed_ = true;
        if (Text()) {
            err_ << progress_.Clear() << well.File << ": " << well.Error << "\n";
        }
    }
}

void FieldReport::WriteResults(std::size_t index, const WellReport& well) {
    if (options_.json) {
        out_ << (index == 0 ? "\n" : ",\n") << JsonOf(well);
    } else if (options_.csv) {
        WriteCsvRows(well, out_);
    } else if (well.Error.empty()) {
        out_ << (anyText_ ? "\n" : "");
        WriteText(well, out_);
        anyText_ = true;
    }
}

void FieldReport::AddToPanels(const WellReport& well) {
    for (std::size_t t = 0; t < panels_.size(); ++t) {
        const TVector& corr = well.Targets[t].ChiCorr;
        panels_[t].WellChiCorr.emplace_back(corr.begin(), corr.end());
        // The intervals are the target's: a further target's panel shows none.
        const PeakEstimate& peak = well.Peak;
        const bool interval =
            t == 0 && well.Error.empty() && peak.Resamples > 0 && std::isfinite(peak.ChiLow);
        panels_[t].WellChiInterval.push_back(
            interval ? std::optional(std::array<double, 2>{peak.ChiLow, peak.ChiHigh})
                     : std::nullopt);
    }
}

// Every well analysed on the run's workers and reported in the order given, then the field's
// summary picture. Returns the exit status: 1 when any well or the summary failed (the others
// are still reported), 0 otherwise.
int AnalyseWells(Run& run, std::ostream& out, std::ostream& err, bool errIsTerminal) {
    const Options& options = run.options;
    const std::size_t wells = options.files.size();
    const bool showProgress = errIsTerminal && wells > 1;
    if (options.normFromWells) {
        TakeConstantsFromWells(run, out, err, showProgress);
    }
    ProgressLine progress(err, showProgress, wells, "wells");
    FieldReport report(options, out, err, progress);
    report.Begin();
    RunInOrder<WellReport>(
        wells, run.workers, [&](std::size_t i) { return ReportOfWell(run, i); },
        [&](std::size_t i, WellReport&& well) {
            report.Add(i, well);
            progress.Done(i + 1);
        });
    progress.Finish();
    report.End();
    bool anyFailed = report.AnyFailed();
    if (!options.summaryImage.empty()) {
        try {
            run.pictures->SaveFieldSummary(report.Panels(), options.summaryImage);
        } catch (const std::exception& error) {
            err << "velkaro-cli: " << UserMessage(error) << "\n";
            anyFailed = true;
        }
    }
    return anyFailed ? 1 : 0;
}

} // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           const PicturesSource& pictures, bool errIsTerminal) {
    CommandLine commandLine;
    const Options& options = commandLine.Given();
    std::optional<Run> run;
    // Everything that can end the run before any well is read, and how it ends: the usage text
    // and status 0, or a refusal and status 2. A usage error points to the usage text; a folder or
    // the picture module that cannot be had is no fault of the command's form, so it does not.
    try {
        if (!commandLine.Parse(argc, argv)) {
            out << commandLine.Help();
            return 0;
        }
        // Checked before any file is read, so that a typing error costs no analysis.
        CheckedOptions checked = CheckOptions(options);
        run.emplace(PrepareRun(options, std::move(checked), pictures));
    } catch (const UsageError& error) {
        err << "velkaro-cli: " << error.what() << "\nRun with --help for usage.\n";
        return 2;
    } catch (const IoError& error) {
        err << "velkaro-cli: " << error.what() << "\n";
        return 2;
    }
    return AnalyseWells(*run, out, err, errIsTerminal);
}

} // namespace velkaro
