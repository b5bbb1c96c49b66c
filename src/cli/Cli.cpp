#include "cli/Cli.h"

#include "cli/CliOptions.h"
#include "cli/PooledZones.h"
#include "cli/WellQueue.h"
#include "cli/WellReport.h"
#include "eei/Analysis.h"
#include "lasexport/LasWriter.h"
#include "welllog/Errors.h"
#include "welllog/FileText.h"
#include "welllog/LogFile.h"
#include "welllog/Tops.h"
#include "welllog/Workers.h"

#include <array>
#include <cmath>
#include <exception>
#include <map>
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
                       const Options& options, const std::string& wellFile,
                       const std::string& zone) {
    if (!folder.empty()) {
        // A zone's file: "<well>.<zone>.png", the zone's name made safe for a file name.
        const std::string name =
            WellBaseName(wellFile) + (options.Zoned() ? "." + FileNamePart(zone) : "") + suffix;
        return (std::filesystem::path(folder) / name).string();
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
    AnalysisSettings choices;
    ConstantsSource constantsFrom = ConstantsSource::Window;
    unsigned workers = 1;
    std::optional<int> chi;
    Pictures* pictures = nullptr; // when a picture is asked for
    // Wells whose window could not be measured for the field's constants: their errors.
    std::vector<std::string> measureErrors;
    // With formation tops: the tops, and the zones analysed in the order they are reported.
    std::optional<ZoneChoices> zones;
    std::vector<std::string> zoneOrder;
};

// The zones of a run in the order its summary and its pooled rows list them: those chosen with
// --zone as given, or else every zone the tops file lists, in the order it first lists them.
std::vector<std::string> ZoneOrder(const ZoneChoices& zones) {
    return zones.chosen.empty() ? zones.tops.ZoneNames() : zones.chosen;
}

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
    if (options.Zoned()) {
        run.zones = ReadZoneChoices(options);
        run.zoneOrder = ZoneOrder(*run.zones);
    }
    MakeOutputFolders(options);

    // A worker per core, and the cores shared among them: each well is read and scanned on its
    // worker's share, so that a field never runs more threads than the machine has cores.
    const CoreShare share = ShareCores(options.files.size(), CoreCount());
    run.workers = share.Workers;
    run.choices.Scan.Threads = share.ThreadsEach;
    // Only the LAS files of the wells need the curves that are not analysed.
    run.choices.KeepAllCurves = !options.las.empty() || !options.lasDir.empty();
    if (run.choices.Scan.Norms) {
        run.constantsFrom = ConstantsSource::Given;
    }
    return run;
}

std::vector<TargetReport> TargetNames(const Options& options) {
    // A target named by alternatives goes by its first name in every well.
    std::vector<TargetReport> targets = {{CommaList(options.target).front(), {}, {}, {}, {}}};
    for (const std::string& name : options.alsoTargets) {
        targets.push_back({CommaList(name).front(), {}, {}, {}, {}});
    }
    return targets;
}

// The figures of one well's analysis into its report, beside what opening the file found.
// The figures of an analysis into a report: a well's, a zone's or a pooled zone's.
void TakeFigures(const Run& run, const WindowAnalysis& w, WellReport& report) {
    report.Parameters = ParametersReport(w, NumberFormat::Plain());
    report.Samples = w.WindowLast + 1;
    report.TopDepth = w.FirstDepth;
    report.BottomDepth = w.LastDepth;
    report.Constants = {w.AvgVp, w.AvgVs, w.AvgDen};
    report.ConstantsFrom = run.constantsFrom;
    report.K = w.K;
    report.KGiven = run.choices.Scan.K.has_value();
    report.Chi = run.chi.value_or(PeakChi(w));
    report.EEIMin = w.EEIMin;
    report.EEIMax = w.EEIMax;
    report.SetAside = w.SetAside;
    report.Peak = w.Peak;
    report.VpUnit = w.VpUnit;
    report.VsUnit = w.VsUnit;
    report.RangeChecked = w.RangeChecked;
    report.Targets[0].ChiCorr = w.ChiCorr;
    for (std::size_t t = 0; t < w.AlsoTargetCorr.size(); ++t) {
        report.Targets[t + 1].ChiCorr = w.AlsoTargetCorr[t].ChiCorr;
        report.Targets[t + 1].Error = w.AlsoTargetCorr[t].Error;
    }
}

// The figures of one well's analysis into its report, beside what opening the file found.
void ReportFigures(const Run& run, const OpenedLogFile& file, const AnalysisRequest& request,
                   const WindowAnalysis& w, WellReport& report) {
    TakeFigures(run, w, report);
    // What the analysis found out besides (Spearman's correlation far from Pearson's).
    report.Warnings.insert(report.Warnings.end(),
                           w.Notes.begin() + static_cast<std::ptrdiff_t>(request.Notes.size()),
                           w.Notes.end());
    report.Targets[0].Curve = CurveName(file, request.Target);
    for (std::size_t t = 0; t < request.AlsoTargets.size(); ++t) {
        if (request.AlsoTargets[t] >= 0) {
            report.Targets[t + 1].Curve = CurveName(file, request.AlsoTargets[t]);
        }
    }
}

// The files of one well asked for besides its report: its LAS file at the selected chi, its
// correlation table, its plot-area picture. Written after the report is complete, so that a well
// whose file cannot be written still reports its figures beside the error.
void WriteWellFiles(const Run& run, const std::string& fileName, const OpenedLogFile& file,
                    const AnalysisRequest& request, const AnalysisOutcome& analysis,
                    const WellReport& report) {
    const std::string& zone = report.Zone;
    const Options& options = run.options;
    const WindowAnalysis& w = analysis.Result;
    if (!options.las.empty() || !options.lasDir.empty()) {
        const std::string path =
            OutputName(options.las, options.lasDir, ".eei.las", options, fileName, zone);
        RefuseToReplaceInput(path, options.files);
        WriteWholeFile(path, LasFileText(analysis, report.Chi));
    }
    if (!options.corrCsv.empty()) {
        const std::string path = OutputName(options.corrCsv, "", ".corr.csv", options, fileName, zone);
        RefuseToReplaceInput(path, options.files);
        std::vector<std::string> alsoNames;
        for (std::size_t t = 1; t < report.Targets.size(); ++t) {
            alsoNames.push_back(report.Targets[t].Curve);
        }
        WriteWholeFile(path, CorrelationCsv(w, report.Targets[0].Curve, alsoNames));
    }
    if (!options.image.empty() || !options.imageDir.empty()) {
        const std::string path =
            OutputName(options.image, options.imageDir, ".png", options, fileName, zone);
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

// What one well gives the run: its reports (one, or one per zone), and with pooled zones the
// samples of each zone analysed, by the zone's place in the run's order.
struct WellResult {
    std::vector<WellReport> reports;
    std::vector<std::pair<std::size_t, ZoneSamples>> zoneSamples;
    // The places of the zones the well's tops list among those the run analyses.
    std::vector<std::size_t> zonesListed;
};

WellReport NewReport(const Run& run, std::size_t index) {
    WellReport report;
    report.File = run.options.files[index];
    report.Targets = TargetNames(run.options);
    report.Zoned = run.options.Zoned();
    return report;
}

// The place of a zone in the run's order; the order's length when the run does not analyse it.
std::size_t ZonePlace(const Run& run, const std::string& zone) {
    const auto found = std::find_if(run.zoneOrder.begin(), run.zoneOrder.end(),
                                    [&](const std::string& z) { return SameTopsName(z, zone); });
    return static_cast<std::size_t>(found - run.zoneOrder.begin());
}

// The zones of a well the run analyses, by depth, and the rows of the chosen zones it lacks.
std::vector<ZoneWindow> ZonesOfWell(const Run& run, const TopsWell& tops, std::size_t index,
                                    const std::string& wellName, WellResult& result) {
    std::vector<ZoneWindow> windows;
    for (const ZoneWindow& zone : ZoneWindows(tops)) {
        if (ZonePlace(run, zone.Zone) < run.zoneOrder.size()) {
            windows.push_back(zone);
        }
    }
    for (const ZoneWindow& zone : windows) {
        result.zonesListed.push_back(ZonePlace(run, zone.Zone));
        result.reports.push_back(NewReport(run, index));
        result.reports.back().Well = wellName;
        result.reports.back().Zone = zone.Zone;
    }
    for (const std::string& chosen : run.zones->chosen) {
        const bool has = std::any_of(tops.Zones.begin(), tops.Zones.end(), [&](const ZoneTop& z) {
            return SameTopsName(z.Zone, chosen);
        });
        if (!has) {
            WellReport lacking = NewReport(run, index);
            lacking.Well = wellName;
            lacking.Zone = chosen;
            lacking.Error = "The tops file " + run.options.tops + " gives the well " + wellName +
                            " no zone " + chosen + ".";
            result.reports.push_back(std::move(lacking));
        }
    }
    return windows;
}

// Every zone of one well from one reading of its file: a row per zone, each with its own
// figures and files, or its own reason for having none.
void AnalyseZones(const Run& run, std::size_t index, WellResult& result) {
    const Options& options = run.options;
    const std::string& fileName = options.files[index];
    const OpenedLogFile file = OpenWellLogFile(fileName, FormatOption(options.format));
    std::string wellName;
    const TopsWell* tops = MatchTops(run.zones->tops, file, &wellName);
    if (tops == nullptr) {
        throw AnalysisError("The tops file " + options.tops +
                            " has no well of this file's WELL item, UWI item or file name.");
    }
    const std::vector<ZoneWindow> windows = ZonesOfWell(run, *tops, index, wellName, result);
    if (!run.measureErrors.empty() && !run.measureErrors[index].empty()) {
        throw AnalysisError(run.measureErrors[index]);
    }
    const AnalysisRequest request = MakeAnalysisRequest(file, run.choices);
    std::vector<DepthRange> ranges;
    for (std::size_t z = 0; z < windows.size(); ++z) {
        ranges.push_back({windows[z].Top, windows[z].Bottom});
        WellReport& report = result.reports[z];
        report.Warnings = file.Warnings;
        report.Warnings.insert(report.Warnings.end(), request.Notes.begin(), request.Notes.end());
    }
    AnalyseLogFileWindows(
        request, ranges,
        [&](std::size_t z, const AnalysisOutcome* zone, const std::exception* error) {
            WellReport& report = result.reports[z];
            if (zone == nullptr) {
                report.Error = UserMessage(*error);
                return;
            }
            try {
                ReportFigures(run, file, request, zone->Result, report);
                if (options.pool) {
                    result.zoneSamples.emplace_back(ZonePlace(run, report.Zone),
                                                    SamplesOfZone(*zone, request));
                }
                WriteWellFiles(run, fileName, file, request, *zone, report);
            } catch (const std::exception& failure) {
                report.Error = UserMessage(failure);
            }
        });
}

WellResult ResultOfWell(const Run& run, std::size_t index) {
    WellResult result;
    try {
        if (run.options.Zoned()) {
            AnalyseZones(run, index, result);
        } else {
            result.reports.push_back(NewReport(run, index));
            AnalyseWell(run, index, result.reports.back());
        }
    } catch (const std::exception& error) {
        // A well that fails as a whole fails every row it has; with none yet, it gets one.
        if (result.reports.empty()) {
            result.reports.push_back(NewReport(run, index));
        }
        for (WellReport& report : result.reports) {
            if (report.Error.empty()) {
                report.Error = UserMessage(error);
            }
        }
    }
    return result;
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
        run.choices.Scan.Norms = MeasureField(run, err, showProgress);
        run.constantsFrom = ConstantsSource::Wells;
        if (!run.options.json && !run.options.csv) {
            const NormConstants& n = *run.choices.Scan.Norms;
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
// in their rows); and each target's correlations in every well, kept for the field summary: a
// panel per target, or with zones a panel per zone and target.
class FieldReport {
public:
    FieldReport(const Run& run, std::ostream& out, std::ostream& err, const ProgressLine& progress)
        : run_(run), options_(run.options), out_(out), err_(err), progress_(progress),
          columns_{run.options.Zoned(), run.options.pool} {
        const std::vector<TargetReport> targets = TargetNames(options_);
        targets_ = targets.size();
        if (!options_.Zoned()) {
            for (const TargetReport& target : targets) {
                panels_.push_back({target.Name, {}, {}});
            }
            return;
        }
        for (const std::string& zone : run.zoneOrder) {
            for (const TargetReport& target : targets) {
                panels_.push_back({zone + ": " + target.Name, {}, {}});
            }
        }
    }
    // Before the first well: the opening of the JSON array, or the CSV header.
    void Begin() {
        if (options_.json) {
            out_ << "[";
        } else if (options_.csv && !options_.noHeader) {
            WriteCsvHeader(out_, columns_);
        }
    }
    // The rows of the next well of the command line, written out at once: a field of thousands
    // of wells shows its results as they come and keeps none but the summary's curves.
    void AddWell(const std::vector<WellReport>& rows, const std::vector<std::size_t>& zones) {
        for (const WellReport& row : rows) {
            Add(row);
        }
        AddToPanels(rows);
        for (const std::size_t zone : zones) {
            zonesListed_.at(zone) = true;
        }
    }
    // One row written out: a well's, a zone's, or a pooled zone's.
    void Add(const WellReport& row) {
        WriteProblems(row);
        WriteResults(row);
        out_.flush();
    }
    // A pooled zone's curves beside its wells' in the zone's panels.
    void AddPooled(std::size_t zone, const WellReport& pooled) {
        for (std::size_t t = 0; t < targets_; ++t) {
            const TVector& corr = pooled.Targets[t].ChiCorr;
            panels_[zone * targets_ + t].PooledChiCorr.assign(corr.begin(), corr.end());
        }
    }
    // After the last row: the close of the JSON array.
    void End() {
        if (options_.json) {
            out_ << "\n]\n";
        }
    }
    bool AnyFailed() const { return anyFailed_; }
    // The summary's panels: with zones, only those of the zones some well's tops list.
    std::vector<SummaryPanel> Panels() const {
        if (!options_.Zoned()) {
            return panels_;
        }
        std::vector<SummaryPanel> listed;
        for (std::size_t p = 0; p < panels_.size(); ++p) {
            if (zonesListed_[p / targets_]) {
                listed.push_back(panels_[p]);
            }
        }
        return listed;
    }

private:
    bool Text() const { return !options_.json && !options_.csv; }
    void WriteProblems(const WellReport& well);
    void WriteResults(const WellReport& well);
    void AddToPanels(const std::vector<WellReport>& rows);
    void AddToPanel(SummaryPanel& panel, const WellReport* row, std::size_t target);

    const Run& run_;
    const Options& options_;
    std::ostream& out_;
    std::ostream& err_;
    const ProgressLine& progress_;
    CsvColumns columns_;
    std::size_t targets_ = 0;
    std::size_t rowsWritten_ = 0;
    bool anyFailed_ = false;
    bool anyText_ = false;
    std::vector<SummaryPanel> panels_;
    std::vector<bool> zonesListed_ = std::vector<bool>(run_.zoneOrder.size(), false);
};

void FieldReport::WriteProblems(const WellReport& well) {
    if (Text()) {
        const std::string where =
            well.File + (well.Zoned && !well.Zone.empty() ? " (zone " + well.Zone + ")" : "");
        for (const std::string& warning : well.Warnings) {
            err_ << progress_.Clear() << where << ": " << warning << "\n";
        }
        if (!well.Error.empty()) {
            err_ << progress_.Clear() << where << ": " << well.Error << "\n";
        }
    }
    anyFailed_ = anyFailed_ || !well.Error.empty();
}

void FieldReport::WriteResults(const WellReport& well) {
    if (options_.json) {
        out_ << (rowsWritten_ == 0 ? "\n" : ",\n") << JsonOf(well);
    } else if (options_.csv) {
        WriteCsvRows(well, out_, columns_);
    } else if (well.Error.empty()) {
        out_ << (anyText_ ? "\n" : "");
        WriteText(well, out_);
        anyText_ = true;
    }
    ++rowsWritten_;
}

void FieldReport::AddToPanel(SummaryPanel& panel, const WellReport* row, std::size_t target) {
    if (row == nullptr) {
        // A well without the zone keeps its place, and so its colour in every panel.
        panel.WellChiCorr.emplace_back();
        panel.WellChiInterval.emplace_back();
        return;
    }
    const TVector& corr = row->Targets[target].ChiCorr;
    panel.WellChiCorr.emplace_back(corr.begin(), corr.end());
    // The intervals are the target's: a further target's panel shows none.
    const PeakEstimate& peak = row->Peak;
    const bool interval =
        target == 0 && row->Error.empty() && peak.Resamples > 0 && std::isfinite(peak.ChiLow);
    panel.WellChiInterval.push_back(
        interval ? std::optional(std::array<double, 2>{peak.ChiLow, peak.ChiHigh})
                 : std::nullopt);
}

void FieldReport::AddToPanels(const std::vector<WellReport>& rows) {
    if (!options_.Zoned()) {
        for (std::size_t t = 0; t < targets_; ++t) {
            AddToPanel(panels_[t], &rows.front(), t);
        }
        return;
    }
    for (std::size_t z = 0; z < run_.zoneOrder.size(); ++z) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const WellReport& r) {
            return SameTopsName(r.Zone, run_.zoneOrder[z]);
        });
        for (std::size_t t = 0; t < targets_; ++t) {
            AddToPanel(panels_[z * targets_ + t], row == rows.end() ? nullptr : &*row, t);
        }
    }
}

// The pooled zones: each zone's samples of all the wells that have it, as one well.
class FieldPools {
public:
    explicit FieldPools(const Run& run) : run_(run) {
        if (run.options.pool) {
            pools_.assign(run.zoneOrder.size(), PooledZone(run.options.alsoTargets.size()));
        }
    }
    // A well's zones, after those of the wells before it.
    void AddWell(WellResult& well) {
        for (const std::size_t zone : well.zonesListed) {
            if (zone < listed_.size()) {
                ++listed_[zone];
            }
        }
        for (auto& [zone, samples] : well.zoneSamples) {
            if (zone >= pools_.size()) {
                continue;
            }
            const auto row = std::find_if(
                well.reports.begin(), well.reports.end(),
                [&](const WellReport& r) { return SameTopsName(r.Zone, run_.zoneOrder[zone]); });
            std::vector<std::optional<int>> peaks;
            for (const TargetReport& target : row->Targets) {
                peaks.push_back(target.ChiCorr.empty() || !target.Error.empty()
                                    ? std::nullopt
                                    : std::optional(PeakChi(target.ChiCorr)));
            }
            pools_[zone].Add(std::move(samples), peaks);
        }
        well.zoneSamples.clear();
    }
    // The pooled row of a zone and target, one per target, analysed on `threads` threads.
    WellReport Report(std::size_t zone, unsigned threads);
    std::size_t Zones() const { return pools_.size(); }
    // Whether any well of the run has the zone in its tops: a tops file of a whole field names
    // zones the wells of a run may not have, which then have no pooled rows.
    bool Listed(std::size_t zone) const { return listed_[zone] > 0; }

private:
    const Run& run_;
    std::vector<PooledZone> pools_;
    std::vector<std::size_t> listed_ = std::vector<std::size_t>(run_.zoneOrder.size(), 0);
};

WellReport FieldPools::Report(std::size_t zone, unsigned threads) {
    WellReport report;
    report.File = "(pooled)";
    report.Zoned = true;
    report.Zone = run_.zoneOrder[zone];
    report.Targets = TargetNames(run_.options);
    PooledZone& pool = pools_[zone];
    if (pool.Wells() == 0) {
        report.Error = "No well's analysis of the zone " + report.Zone +
                       " succeeded: their rows say why.";
        return report;
    }
    std::vector<std::string> alsoNames;
    for (std::size_t t = 1; t < report.Targets.size(); ++t) {
        alsoNames.push_back(report.Targets[t].Name);
    }
    try {
        const WindowAnalysis w =
            pool.Analyse(run_.choices, report.Targets[0].Name, alsoNames, threads);
        TakeFigures(run_, w, report);
        const auto [top, bottom] = pool.DepthSpan();
        report.TopDepth = top;
        report.BottomDepth = bottom;
        // Each well's velocities were converted as its own analysis converted them.
        report.VpUnit = report.VsUnit = {UnitCode::Unchanged, UnitSource::Chosen,
                                         "as each well's analysis"};
        report.RangeChecked = run_.choices.RangeCheck;
        for (std::size_t t = 0; t < report.Targets.size(); ++t) {
            report.Targets[t].WellsPeakChi = pool.Spread(t);
        }
        for (std::size_t t = 1; t < report.Targets.size(); ++t) {
            if (pool.WellsWith(t - 1) == 0) {
                report.Targets[t].ChiCorr.clear();
                report.Targets[t].Error = "None of the wells with the zone has a curve for the "
                                          "further target " + report.Targets[t].Name + ".";
            }
        }
    } catch (const std::exception& error) {
        report.Error = UserMessage(error);
    }
    return report;
}

// Every well analysed on the run's workers and reported in the order given, then the pooled
// zones and the field's summary picture. Returns the exit status: 1 when any row or the summary
// failed (the others are still reported), 0 otherwise.
int AnalyseWells(Run& run, std::ostream& out, std::ostream& err, bool errIsTerminal) {
    const Options& options = run.options;
    const std::size_t wells = options.files.size();
    const bool showProgress = errIsTerminal && wells > 1;
    if (options.normFromWells) {
        TakeConstantsFromWells(run, out, err, showProgress);
    }
    ProgressLine progress(err, showProgress, wells, "wells");
    FieldReport report(run, out, err, progress);
    FieldPools pools(run);
    report.Begin();
    RunInOrder<WellResult>(
        wells, run.workers, [&](std::size_t i) { return ResultOfWell(run, i); },
        [&](std::size_t i, WellResult&& well) {
            report.AddWell(well.reports, well.zonesListed);
            pools.AddWell(well);
            progress.Done(i + 1);
        });
    progress.Finish();
    // The pooled zones one at a time, each on every core: a pool holds every well's samples of
    // its zone, and two analysed at once would need the working memory of both.
    for (std::size_t zone = 0; zone < pools.Zones(); ++zone) {
        if (pools.Listed(zone)) {
            const WellReport pooled = pools.Report(zone, CoreCount());
            report.Add(pooled);
            report.AddPooled(zone, pooled);
        }
    }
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

std::string AnalyseWellJson(const Options& options) {
    const Run run = PrepareRun(options, CheckOptions(options), PicturesSource());
    WellReport report = NewReport(run, 0);
    AnalyseWell(run, 0, report);
    return JsonOf(report);
}

std::string AnalyseDataJson(const Options& options, const OpenedLogFile& file, LogData data) {
    const Run run = PrepareRun(options, CheckOptions(options), PicturesSource());
    WellReport report = NewReport(run, 0);
    const AnalysisRequest request = MakeAnalysisRequest(file, run.choices);
    report.Warnings = request.Notes;
    const AnalysisOutcome analysis = AnalyseLogData(std::move(data), request);
    ReportFigures(run, file, request, analysis.Result, report);
    return JsonOf(report);
}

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
    } catch (const FileFormatError& error) {
        // A tops file that cannot be read: refused before any well is read.
        err << "velkaro-cli: " << error.what() << "\n";
        return 2;
    }
    return AnalyseWells(*run, out, err, errIsTerminal);
}

} // namespace velkaro
