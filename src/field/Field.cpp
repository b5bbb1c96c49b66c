#include "field/Field.h"

#include "field/PooledZones.h"
#include "field/WellQueue.h"
#include "lasexport/LasWriter.h"
#include "welllog/Errors.h"
#include "welllog/FileText.h"
#include "welllog/Workers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace velkaro {

namespace {

// A curve as the window's selectors show it: its whole line; nothing for none.
std::string SelectorText(const OpenedLogFile& file, int curve) {
    return curve < 0 ? std::string() : file.CurveLines[static_cast<std::size_t>(curve)].Line;
}

// The name of an output of one well. A folder gets "<well>.eei.las" or "<well>.png"; a name given
// for a single well is taken as it is; with several wells, the well's name goes before the
// extension ("eei.png" becomes "eei-P-135.png").
std::string OutputName(const FieldRequest& request, const std::string& given,
                       const std::string& folder, const char* suffix,
                       const std::string& wellFile, const std::string& zone) {
    if (!folder.empty()) {
        // A zone's file: "<well>.<zone>.png", the zone's name made safe for a file name.
        const std::string name = WellBaseName(wellFile) +
                                 (request.Zones ? "." + FileNamePart(zone) : "") + suffix;
        return (std::filesystem::path(folder) / name).string();
    }
    if (request.Files.size() < 2) {
        return given;
    }
    const std::filesystem::path output(given);
    std::string name = output.stem().string();
    name.append("-").append(WellBaseName(wellFile)).append(output.extension().string());
    return (output.parent_path() / name).string();
}

// The folders the wells' files go into, made before any well is read, so that a folder that
// cannot be made costs no analysis. Throws IoError.
void MakeOutputFolders(const WellOutputs& outputs) {
    for (const std::string& folder : {outputs.LasDir, outputs.ImageDir}) {
        if (!CanNameFile(folder)) {
            throw IoError("cannot make a folder whose name holds a null character");
        }
        std::error_code failed;
        if (!folder.empty() && !std::filesystem::is_directory(folder) &&
            !std::filesystem::create_directories(folder, failed)) {
            throw IoError(std::string("cannot make the folder ") + folder + ": " +
                          failed.message());
        }
    }
}

// The zones of a run in the order its summary and its pooled rows list them.
std::vector<std::string> ZoneOrderOf(const std::optional<ZoneChoices>& zones) {
    if (!zones) {
        return {};
    }
    return zones->Chosen.empty() ? zones->Tops.ZoneNames() : zones->Chosen;
}

// Where a well's constants come from when the run gives none of its own.
ConstantsSource SourceOfConstants(const AnalysisSettings& settings) {
    return settings.Scan.Norms ? ConstantsSource::Given : ConstantsSource::Window;
}

// A report with the targets' names and nothing else yet. A target named by alternatives goes by
// its first name in every well.
WellReport NewReport(const AnalysisSettings& settings, std::string file, bool zoned) {
    WellReport report;
    report.File = std::move(file);
    report.Zoned = zoned;
    report.Targets.push_back({settings.Target.Label(), {}, {}, {}, {}, {}});
    for (const CurveChoice& target : settings.AlsoTargets) {
        report.Targets.push_back({target.Label(), {}, {}, {}, {}, {}});
    }
    return report;
}

// The figures of an analysis into a report: a well's, a zone's or a pooled zone's.
void TakeFigures(const AnalysisSettings& settings, ConstantsSource constantsFrom,
                 const WindowAnalysis& w, WellReport& report) {
    report.Analysed = true;
    report.Parameters = ParametersReport(w, NumberFormat::Plain());
    report.Samples = w.WindowLast + 1;
    report.TopDepth = w.FirstDepth;
    report.BottomDepth = w.LastDepth;
    report.Constants = {w.AvgVp, w.AvgVs, w.AvgDen};
    report.ConstantsFrom = constantsFrom;
    report.K = w.K;
    report.KGiven = settings.Scan.K.has_value();
    report.Chi = settings.Chi.value_or(PeakChi(w));
    report.EEIMin = w.EEIMin;
    report.EEIMax = w.EEIMax;
    report.SetAside = w.SetAside;
    report.VpUnit = w.VpUnit;
    report.VsUnit = w.VsUnit;
    report.VsFrom = w.VsFrom;
    report.RangeChecked = w.RangeChecked;
    report.Targets[0].ChiCorr = w.ChiCorr;
    report.Targets[0].Peak = w.Peak;
    for (std::size_t t = 0; t < w.AlsoTargetCorr.size(); ++t) {
        report.Targets[t + 1].ChiCorr = w.AlsoTargetCorr[t].ChiCorr;
        report.Targets[t + 1].Error = w.AlsoTargetCorr[t].Error;
        report.Targets[t + 1].Peak = w.AlsoTargetCorr[t].Peak;
    }
}

// The figures of one well's analysis into its report, beside what opening the file found.
void ReportFigures(const AnalysisSettings& settings, ConstantsSource constantsFrom,
                   const OpenedLogFile& file, const AnalysisRequest& request,
                   const WindowAnalysis& w, WellReport& report) {
    TakeFigures(settings, constantsFrom, w, report);
    // What the analysis found out besides (Spearman's correlation far from Pearson's).
    report.Warnings.insert(report.Warnings.end(),
                           w.Notes.begin() + static_cast<std::ptrdiff_t>(request.Notes.size()),
                           w.Notes.end());
    report.Targets[0].Curve = file.CurveLines[static_cast<std::size_t>(request.Target)].Mnemonic;
    for (std::size_t t = 0; t < request.AlsoTargets.size(); ++t) {
        if (request.AlsoTargets[t] >= 0) {
            report.Targets[t + 1].Curve =
                file.CurveLines[static_cast<std::size_t>(request.AlsoTargets[t])].Mnemonic;
        }
    }
}

// What opening the file found, what the choices mean for it (a slowness taken as a velocity)
// and where its Vs comes from, before the analysis's own figures: a row whose analysis then
// fails (a zone without a valid Vp sample) still says each of them.
void TakeRequest(const OpenedLogFile& file, const AnalysisRequest& request, WellReport& report) {
    report.Warnings = file.Warnings;
    report.Warnings.insert(report.Warnings.end(), request.Notes.begin(), request.Notes.end());
    report.VsFrom = VsSourceOf(request);
}

// Why a well could not be measured for the field's constants, and where its Vs would have come
// from (nothing when its request could not be made), for its rows.
struct MeasureFailure {
    std::string Error;
    VsSource VsFrom;
};

// The places of the run's zones in their order, found by name as SameTopsName matches names:
// a well of thousands of zones (a layered model) is matched in as many lookups, not in as many
// passes over the order.
class ZoneIndex {
public:
    explicit ZoneIndex(const std::vector<std::string>& order) : size_(order.size()) {
        places_.reserve(order.size());
        for (std::size_t z = 0; z < order.size(); ++z) {
            places_.emplace(TopsNameKey(order[z]), z); // the first of a name keeps its place
        }
    }
    std::size_t Size() const { return size_; }
    // The place of a zone; Size() when the order has none of that name.
    std::size_t Place(std::string_view zone) const {
        const auto found = places_.find(TopsNameKey(zone));
        return found == places_.end() ? size_ : found->second;
    }

private:
    std::size_t size_;
    std::unordered_map<std::string, std::size_t> places_;
};

// What one well gives the run: its rows, and with pooled zones the samples of each zone
// analysed, by the zone's place in the run's order; and the places of the zones its tops list.
struct WellResult {
    std::vector<WellReport> rows;
    std::vector<std::pair<std::size_t, ZoneSamples>> zoneSamples;
    std::vector<std::size_t> zonesListed;
};

// A well's row of each zone of the run, by the zone's place; null where the well has none.
std::vector<const WellReport*> RowsByPlace(const WellResult& well, const ZoneIndex& zones) {
    std::vector<const WellReport*> rows(zones.Size(), nullptr);
    for (const WellReport& row : well.rows) {
        const std::size_t place = zones.Place(row.Zone);
        if (place < rows.size() && rows[place] == nullptr) {
            rows[place] = &row;
        }
    }
    return rows;
}

// The pooled zones: each zone's samples of all the wells that have it, as one well.
class FieldPools {
public:
    FieldPools(bool pool, std::size_t zones, std::size_t alsoTargets) : listed_(zones, 0) {
        if (pool) {
            pools_.assign(zones, PooledZone(alsoTargets));
        }
    }
    // A well's zones, after those of the wells before it.
    void AddWell(WellResult& well, const ZoneIndex& zones) {
        for (const std::size_t zone : well.zonesListed) {
            if (zone < listed_.size()) {
                ++listed_[zone];
            }
        }
        if (well.zoneSamples.empty()) {
            return;
        }
        const std::vector<const WellReport*> rows = RowsByPlace(well, zones);
        for (auto& [zone, samples] : well.zoneSamples) {
            if (zone >= pools_.size()) {
                continue;
            }
            const WellReport* row = rows[zone];
            if (row == nullptr) {
                continue; // samples are kept only beside the row of their zone
            }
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
    std::size_t Zones() const { return pools_.size(); }
    // Whether any well of the run has the zone in its tops: a tops file of a whole field names
    // zones the wells of a run may not have, which then have no pooled rows.
    bool Listed(std::size_t zone) const { return listed_[zone] > 0; }
    PooledZone& Pool(std::size_t zone) { return pools_[zone]; }

private:
    std::vector<PooledZone> pools_;
    std::vector<std::size_t> listed_;
};

// Every target's correlations in every well, kept for the field summary: a panel per target, or
// with zones a panel per zone and target.
class FieldPanels {
public:
    FieldPanels(const std::vector<std::string>& zoneOrder, const WellReport& names, bool zoned)
        : zoned_(zoned), targets_(names.Targets.size()), zonesListed_(zoneOrder.size(), false) {
        if (!zoned) {
            for (const TargetReport& target : names.Targets) {
                panels_.push_back({target.Name, {}, {}});
            }
            return;
        }
        for (const std::string& zone : zoneOrder) {
            for (const TargetReport& target : names.Targets) {
                panels_.push_back({zone + ": " + target.Name, {}, {}});
            }
        }
    }
    void AddWell(const WellResult& well, const ZoneIndex& zones) {
        for (const std::size_t zone : well.zonesListed) {
            zonesListed_.at(zone) = true;
        }
        if (!zoned_) {
            for (std::size_t t = 0; t < targets_; ++t) {
                AddToPanel(panels_[t], &well.rows.front(), t);
            }
            return;
        }
        const std::vector<const WellReport*> rows = RowsByPlace(well, zones);
        for (std::size_t z = 0; z < rows.size(); ++z) {
            for (std::size_t t = 0; t < targets_; ++t) {
                AddToPanel(panels_[z * targets_ + t], rows[z], t);
            }
        }
    }
    // A pooled zone's curves beside its wells' in the zone's panels.
    void AddPooled(std::size_t zone, const WellReport& pooled) {
        for (std::size_t t = 0; t < targets_; ++t) {
            const TVector& corr = pooled.Targets[t].ChiCorr;
            panels_[zone * targets_ + t].PooledChiCorr.assign(corr.begin(), corr.end());
        }
    }
    // With zones, only those of the zones some well's tops list.
    std::vector<SummaryPanel> Panels() const {
        if (!zoned_) {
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
    static void AddToPanel(SummaryPanel& panel, const WellReport* row, std::size_t target) {
        if (row == nullptr) {
            // A well without the zone keeps its place, and so its colour in every panel.
            panel.WellChiCorr.emplace_back();
            panel.WellChiInterval.emplace_back();
            panel.WellVsEstimated.push_back(false);
            return;
        }
        panel.WellVsEstimated.push_back(row->VsFrom.Estimated());
        const TVector& corr = row->Targets[target].ChiCorr;
        panel.WellChiCorr.emplace_back(corr.begin(), corr.end());
        const PeakEstimate& peak = row->Targets[target].Peak;
        const bool interval = row->Error.empty() && HasIntervals(peak);
        panel.WellChiInterval.push_back(
            interval ? std::optional(std::array<double, 2>{peak.ChiLow, peak.ChiHigh})
                     : std::nullopt);
    }

    bool zoned_;
    std::size_t targets_;
    std::vector<bool> zonesListed_;
    std::vector<SummaryPanel> panels_;
};

} // namespace

// Everything a run holds while its wells are analysed: the settings each well is analysed with
// (the constants of the field once measured), the wells that could not be measured, the queues
// of the two passes, the pools and the summary's curves.
InputFiles InputsOf(const FieldRequest& request) {
    InputFiles inputs;
    inputs.Add(request.Files, "well-log file");
    if (request.Zones) {
        inputs.Add(request.Zones->TopsName, "tops file");
    }
    return inputs;
}

struct FieldRun::Work {
    Work(const FieldRequest& request, const std::vector<std::string>& zoneOrder)
        : settings(request.Settings), constantsFrom(SourceOfConstants(request.Settings)),
          pools(request.Pool, zoneOrder.size(), request.Settings.AlsoTargets.size()),
          panels(zoneOrder, NewReport(request.Settings, {}, false), request.Zones.has_value()),
          inputs(InputsOf(request)), zones(zoneOrder) {}
    // The workers stop before what they write to goes: a run left early (its output failed)
    // still has wells in flight, which add to the panels and pools as they finish.
    ~Work() {
        analysing.reset();
        measuring.reset();
    }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    // Why the well could not be measured for the field's constants; null when it was, or when
    // the run takes no constants from its wells.
    const MeasureFailure* MeasureFailureOf(std::size_t well) const {
        return measureFailures.empty() || measureFailures[well].Error.empty()
                   ? nullptr
                   : &measureFailures[well];
    }

    AnalysisSettings settings;
    ConstantsSource constantsFrom;
    unsigned workers = 1;
    std::vector<MeasureFailure> measureFailures; // by well; an empty Error for one measured
    std::vector<WellMeans> measured;
    std::unique_ptr<InOrderResults<std::pair<WellMeans, MeasureFailure>>> measuring;
    bool measuredAll = false;
    std::unique_ptr<InOrderResults<WellResult>> analysing;
    bool analysedAll = false;
    FieldPools pools;
    std::size_t nextPool = 0;
    FieldPanels panels;
    InputFiles inputs; // which no file of a well may replace
    ZoneIndex zones;   // the places of the run's zones in its order
};

namespace {

// The files of one well asked for besides its report: its LAS file at the selected chi, its
// correlation table, its plot-area picture. Written after the report is complete, so that a well
// whose file cannot be written still reports its figures beside the error.
void WriteWellFiles(const FieldRequest& request, const InputFiles& inputs,
                    const std::string& fileName,
                    const OpenedLogFile& file, const AnalysisRequest& analysed,
                    const AnalysisOutcome& analysis, const WellReport& report) {
    const std::string& zone = report.Zone;
    const WellOutputs& outputs = request.Outputs;
    const WindowAnalysis& w = analysis.Result;
    if (outputs.AnyLas()) {
        const std::string path =
            OutputName(request, outputs.Las, outputs.LasDir, ".eei.las", fileName, zone);
        inputs.RefuseToReplace(path);
        WriteWholeFile(path, LasFileText(analysis, report.Chi));
    }
    if (!outputs.CorrCsv.empty()) {
        const std::string path = OutputName(request, outputs.CorrCsv, "", ".corr.csv", fileName,
                                            zone);
        inputs.RefuseToReplace(path);
        std::vector<std::string> alsoNames;
        for (std::size_t t = 1; t < report.Targets.size(); ++t) {
            alsoNames.push_back(report.Targets[t].Curve);
        }
        WriteWholeFile(path, CorrelationCsv(w, report.Targets[0].Curve, alsoNames));
    }
    if (outputs.Pictures()) {
        const std::string path =
            OutputName(request, outputs.Image, outputs.ImageDir, ".png", fileName, zone);
        inputs.RefuseToReplace(path);
        const std::string subject =
            std::filesystem::path(fileName).filename().string() +
            (report.Zoned && !report.Zone.empty() ? ", zone " + report.Zone : std::string());
        request.PictureMaker->SavePlotArea(w, report.Chi, SelectorText(file, analysed.Target),
                                           SelectorText(file, analysed.Color),
                                           analysed.Color >= 0, subject, path);
    }
}

// One well of the run, as a whole.
void AnalyseWholeWell(const FieldRequest& request, const FieldRun::Work& work, std::size_t index,
                      WellReport& report) {
    const std::string& fileName = request.Files[index];
    if (const MeasureFailure* failed = work.MeasureFailureOf(index)) {
        report.Error = failed->Error;
        report.VsFrom = failed->VsFrom;
        return;
    }
    const OpenedLogFile file = OpenWellLogFile(fileName, request.Format);
    const AnalysisRequest analysed = MakeAnalysisRequest(file, work.settings);
    TakeRequest(file, analysed, report);
    const AnalysisOutcome analysis = AnalyseLogFile(analysed);
    ReportFigures(work.settings, work.constantsFrom, file, analysed, analysis.Result, report);
    WriteWellFiles(request, work.inputs, fileName, file, analysed, analysis, report);
}

// The zones of a well the run analyses, by depth, in the well's depth unit, and the rows of
// the chosen zones it lacks.
std::vector<ZoneWindow> ZonesOfWell(const FieldRequest& request, const ZoneIndex& zones,
                                    const TopsWell& tops, const WellZoneWindows& inWell,
                                    std::size_t index, const std::string& wellName,
                                    WellResult& result) {
    std::vector<ZoneWindow> windows;
    for (const ZoneWindow& zone : inWell.Windows) {
        if (zones.Place(zone.Zone) < zones.Size()) {
            windows.push_back(zone);
        }
    }
    const auto newRow = [&](const std::string& zone) {
        WellReport row = NewReport(request.Settings, request.Files[index], true);
        row.Well = wellName;
        row.Zone = zone;
        return row;
    };
    for (const ZoneWindow& zone : windows) {
        result.zonesListed.push_back(zones.Place(zone.Zone));
        result.rows.push_back(newRow(zone.Zone));
    }
    for (const std::string& chosen : request.Zones->Chosen) {
        const bool has = std::any_of(tops.Zones.begin(), tops.Zones.end(), [&](const ZoneTop& z) {
            return SameTopsName(z.Zone, chosen);
        });
        if (!has) {
            WellReport lacking = newRow(chosen);
            lacking.Error = "The tops file " + request.Zones->TopsName + " gives the well " +
                            wellName + " no zone " + chosen + ".";
            result.rows.push_back(std::move(lacking));
        }
    }
    return windows;
}

// A zone whose top lies above the data or whose base lies below them is analysed over the
// depths the data have: said with both depths, since the zone's figures then stand for less than
// the zone.
void WarnOfZoneBeyondData(const ZoneWindow& zone, const SampleVector& depth,
                          std::vector<std::string>& warnings) {
    if (depth.empty()) {
        return;
    }
    const auto text = [](double value) { return GeneralText(value, kEditableDigits); };
    if (zone.Top < depth.front()) {
        warnings.push_back("The zone " + zone.Zone + "'s top, " + text(zone.Top) +
                           ", lies above the first depth of the data, " + text(depth.front()) +
                           ": the zone is analysed from there.");
    }
    if (zone.Bottom && *zone.Bottom > depth.back()) {
        warnings.push_back("The zone " + zone.Zone + "'s base, " + text(*zone.Bottom) +
                           ", lies below the last depth of the data, " + text(depth.back()) +
                           ": the zone is cut short there.");
    }
}

// Where every zone of a well failed, tops without a unit may be in the other one (metres against
// a well in feet): within the well's depths, but not where its Vp is logged. The data are read
// once more for the depths of Vp, on this path of failure alone.
void HintAtTopsUnit(const FieldRequest& request, const TopsWell& tops, const OpenedLogFile& file,
                    const AnalysisRequest& analysed, std::size_t zones, WellResult& result) {
    if (zones == 0 || tops.Unit ||
        std::any_of(result.rows.begin(), result.rows.begin() + static_cast<std::ptrdiff_t>(zones),
                    [](const WellReport& row) { return row.Error.empty(); })) {
        return;
    }
    const LogRead read = ReadLogFile(file);
    const SampleVector& depth = read.Data.Curves.at(0);
    const SampleVector& vp = read.Data.Curves.at(static_cast<std::size_t>(analysed.Vp));
    std::optional<double> first, last;
    for (std::size_t j = 0; j < vp.size(); ++j) {
        if (vp[j] != analysed.NullValue && vp[j] > 0) {
            first = first.value_or(depth[j]);
            last = depth[j];
        }
    }
    if (!first) {
        return;
    }
    if (std::optional<std::string> hint =
            UnitHintWhereLogged(request.Zones->Tops, tops, file, *first, *last)) {
        for (std::size_t z = 0; z < zones; ++z) {
            result.rows[z].Warnings.push_back(*hint);
        }
    }
}

// Every zone of one well from one reading of its file: a row per zone, each with its own
// figures and files, or its own reason for having none.
void AnalyseZones(const FieldRequest& request, const FieldRun::Work& work, std::size_t index,
                  WellResult& result) {
    const std::string& fileName = request.Files[index];
    const OpenedLogFile file = OpenWellLogFile(fileName, request.Format);
    std::string wellName;
    const TopsWell* tops = MatchTops(request.Zones->Tops, file, &wellName);
    if (tops == nullptr) {
        throw AnalysisError(
            NoMatchingTopsMessage(request.Zones->Tops, request.Zones->TopsName, file));
    }
    const WellZoneWindows inWell = ZoneWindowsInWell(request.Zones->Tops, *tops, file);
    const std::vector<ZoneWindow> windows =
        ZonesOfWell(request, work.zones, *tops, inWell, index, wellName, result);
    if (const MeasureFailure* failed = work.MeasureFailureOf(index)) {
        for (std::size_t z = 0; z < windows.size(); ++z) {
            result.rows[z].VsFrom = failed->VsFrom;
        }
        throw AnalysisError(failed->Error);
    }
    const AnalysisRequest analysed = MakeAnalysisRequest(file, work.settings);
    std::vector<DepthRange> ranges;
    for (std::size_t z = 0; z < windows.size(); ++z) {
        ranges.push_back({windows[z].Top, windows[z].Bottom});
        TakeRequest(file, analysed, result.rows[z]);
        std::vector<std::string>& warnings = result.rows[z].Warnings;
        warnings.insert(warnings.end(), inWell.Warnings.begin(), inWell.Warnings.end());
    }
    AnalyseLogFileWindows(
        analysed, ranges,
        [&](std::size_t z, const AnalysisOutcome* zone, const std::exception* error) {
            WellReport& row = result.rows[z];
            if (zone == nullptr) {
                row.Error = UserMessage(*error);
                return;
            }
            WarnOfZoneBeyondData(windows[z], zone->Data.Curves[0], row.Warnings);
            try {
                ReportFigures(work.settings, work.constantsFrom, file, analysed, zone->Result,
                              row);
                if (request.Pool) {
                    result.zoneSamples.emplace_back(work.zones.Place(row.Zone),
                                                    SamplesOfZone(*zone, analysed));
                }
                WriteWellFiles(request, work.inputs, fileName, file, analysed, *zone, row);
            } catch (const std::exception& failure) {
                row.Error = UserMessage(failure);
            }
        });
    HintAtTopsUnit(request, *tops, file, analysed, windows.size(), result);
}

WellResult ResultOfWell(const FieldRequest& request, const FieldRun::Work& work,
                        std::size_t index) {
    WellResult result;
    try {
        if (request.Zones) {
            AnalyseZones(request, work, index, result);
        } else {
            result.rows.push_back(NewReport(request.Settings, request.Files[index], false));
            AnalyseWholeWell(request, work, index, result.rows.back());
        }
    } catch (const std::exception& error) {
        // A well that fails as a whole fails every row it has; with none yet, it gets one.
        if (result.rows.empty()) {
            result.rows.push_back(
                NewReport(request.Settings, request.Files[index], request.Zones.has_value()));
        }
        for (WellReport& row : result.rows) {
            if (row.Error.empty()) {
                row.Error = UserMessage(error);
            }
        }
    }
    return result;
}

// A well's window means for the field's constants, or why it has none.
std::pair<WellMeans, MeasureFailure> MeasureWell(const FieldRequest& request,
                                                 const AnalysisSettings& settings, std::size_t i) {
    VsSource vsFrom;
    try {
        const OpenedLogFile file = OpenWellLogFile(request.Files[i], request.Format);
        const AnalysisRequest measured = MakeAnalysisRequest(file, settings);
        vsFrom = VsSourceOf(measured);
        return {MeansOf(MeasureLogFile(measured)), {}};
    } catch (const std::exception& error) {
        return {{}, {UserMessage(error), std::move(vsFrom)}};
    }
}

// A pooled row's parameters say for each well its window in its own depth unit and the units and
// Vs its analysis took, in place of one line of units that no pooled sample was converted by;
// wells that mix measured and estimated Vs are warned of, since their samples differ in kind.
void DescribePooledWells(WellReport& report) {
    std::vector<std::string>& lines = report.Parameters;
    const auto units = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("Units: ");
    });
    std::vector<std::string> described;
    std::string measured, estimated; // the wells of each kind of Vs, "a.las, b.las"
    for (const PooledWell& well : report.PooledWells) {
        described.push_back(
            "Well " + well.File + ": " + GeneralText(well.Top, kEditableDigits) + " to " +
            GeneralText(well.Bottom, kEditableDigits) +
            (well.DepthUnit.empty() ? "" : " " + well.DepthUnit) + ", Vp " +
            UnitInForceText(well.VpUnit) + ", Vs " + UnitInForceText(well.VsUnit) + ", Vs " +
            VsSourceCode(well.VsFrom));
        std::string& kind = well.VsFrom.Estimated() ? estimated : measured;
        kind += (kind.empty() ? "" : ", ") + well.File;
    }
    const auto at = units == lines.end() ? lines.end() : lines.erase(units);
    lines.insert(at, described.begin(), described.end());
    if (!measured.empty() && !estimated.empty()) {
        report.Warnings.push_back("The wells pooled mix measured and estimated Vs (measured in " +
                                  measured + "; estimated in " + estimated +
                                  "): their samples differ in kind, and the pooled answer "
                                  "follows whichever holds more of them.");
    }
}

// The pooled row of a zone: its samples of every well analysed as one well.
WellReport PooledReport(const AnalysisSettings& settings, ConstantsSource constantsFrom,
                        const std::string& zone, PooledZone& pool) {
    WellReport report = NewReport(settings, "(pooled)", true);
    report.Zone = zone;
    if (pool.Wells() == 0) {
        report.Error = "No well's analysis of the zone " + zone + " succeeded: their rows say why.";
        return report;
    }
    std::vector<std::string> alsoNames;
    for (std::size_t t = 1; t < report.Targets.size(); ++t) {
        alsoNames.push_back(report.Targets[t].Name);
    }
    try {
        const WindowAnalysis w =
            pool.Analyse(settings, report.Targets[0].Name, alsoNames, CoreCount());
        TakeFigures(settings, constantsFrom, w, report);
        // The wells need not share a depth unit: each states its own window.
        report.TopDepth = report.BottomDepth = std::numeric_limits<double>::quiet_NaN();
        report.PooledWells = pool.WellsAdded();
        // Each well's velocities were converted as its own analysis converted them.
        report.VpUnit = report.VsUnit = {VelocityConversion::Unchanged, UnitSource::Chosen,
                                         "as each well's analysis"};
        report.VsFrom = {};
        DescribePooledWells(report);
        const std::vector<std::string> peaks =
            PeakWarnings(w, report.Targets[0].Name, alsoNames, NumberFormat::Plain());
        report.Warnings.insert(report.Warnings.end(), peaks.begin(), peaks.end());
        report.Parameters.insert(report.Parameters.end(), report.Warnings.begin(),
                                 report.Warnings.end());
        report.RangeChecked = settings.RangeCheck;
        for (std::size_t t = 0; t < report.Targets.size(); ++t) {
            report.Targets[t].WellsPeakChi = pool.Spread(t);
        }
        for (std::size_t t = 1; t < report.Targets.size(); ++t) {
            if (pool.WellsWith(t - 1) == 0) {
                report.Targets[t].ChiCorr.clear();
                report.Targets[t].Error = "None of the wells with the zone has a curve for the "
                                          "further target " +
                                          report.Targets[t].Name + ".";
            }
        }
    } catch (const std::exception& error) {
        report.Error = UserMessage(error);
    }
    return report;
}

} // namespace

// Only the last part of the path is taken, so that no input places an output outside the folder
// asked for.
std::string WellBaseName(const std::string& wellFile) {
    return std::filesystem::path(wellFile).stem().string();
}

ZoneChoices ChooseZones(FormationTops tops, std::string topsName,
                        const std::vector<std::string>& asked) {
    ZoneChoices zones{std::move(tops), std::move(topsName), {}};
    const std::vector<std::string>& listed = zones.Tops.ZoneNames();
    for (const std::string& name : asked) {
        const auto found = std::find_if(listed.begin(), listed.end(), [&](const std::string& z) {
            return SameTopsName(z, name);
        });
        if (found == listed.end()) {
            std::string names;
            for (const std::string& zone : listed) {
                names.append(names.empty() ? "" : ", ").append(zone);
            }
            throw UnknownZoneError(name, zones.TopsName, std::move(names));
        }
        if (std::find(zones.Chosen.begin(), zones.Chosen.end(), *found) == zones.Chosen.end()) {
            zones.Chosen.push_back(*found);
        }
    }
    return zones;
}

FieldRun::FieldRun(FieldRequest request)
    : request_(std::move(request)), zoneOrder_(ZoneOrderOf(request_.Zones)),
      work_(std::make_unique<Work>(request_, zoneOrder_)) {
    if (request_.Outputs.Pictures() && request_.PictureMaker == nullptr) {
        throw AnalysisError("Pictures of the wells were asked for, but nothing draws them.");
    }
    MakeOutputFolders(request_.Outputs);
    // A worker per core, and the cores shared among them: each well is read and scanned on its
    // worker's share, so that a field never runs more threads than the machine has cores.
    const CoreShare share = ShareCores(request_.Files.size(), CoreCount());
    work_->workers = share.Workers;
    work_->settings.Scan.Threads = share.ThreadsEach;
    // Only the LAS files of the wells need the curves that are not analysed.
    work_->settings.KeepAllCurves = request_.Outputs.AnyLas();
}

FieldRun::~FieldRun() = default;

std::optional<std::size_t> FieldRun::MeasureNext() {
    Work& work = *work_;
    if (!request_.NormFromWells || work.measuredAll) {
        return std::nullopt;
    }
    if (!work.measuring) {
        work.measureFailures.assign(request_.Files.size(), {});
        work.measuring = std::make_unique<InOrderResults<std::pair<WellMeans, MeasureFailure>>>(
            request_.Files.size(), work.workers,
            [this](std::size_t i) { return MeasureWell(request_, work_->settings, i); });
    }
    if (auto next = work.measuring->Next()) {
        auto& [index, result] = *next;
        if (result.second.Error.empty()) {
            work.measured.push_back(result.first);
        }
        work.measureFailures[index] = std::move(result.second);
        return index;
    }
    work.measuredAll = true;
    work.measuring.reset();
    // The mean over the field, taken in the order of the wells so that a run gives the same
    // constants each time. With no well measured, each reports its own reason below.
    if (!work.measured.empty()) {
        fieldConstants_ = FieldMeans(work.measured);
        work.settings.Scan.Norms = fieldConstants_;
        work.constantsFrom = ConstantsSource::Wells;
    }
    return std::nullopt;
}

std::optional<FieldWell> FieldRun::NextWell() {
    while (MeasureNext()) {
    }
    Work& work = *work_;
    if (work.analysedAll) {
        return std::nullopt;
    }
    if (!work.analysing) {
        work.analysing = std::make_unique<InOrderResults<WellResult>>(
            request_.Files.size(), work.workers,
            [this](std::size_t i) { return ResultOfWell(request_, *work_, i); },
            [this](std::size_t, WellResult& well) {
                work_->panels.AddWell(well, work_->zones);
                work_->pools.AddWell(well, work_->zones);
            });
    }
    if (auto next = work.analysing->Next()) {
        return FieldWell{next->first, std::move(next->second.rows)};
    }
    work.analysedAll = true;
    work.analysing.reset();
    return std::nullopt;
}

std::optional<WellReport> FieldRun::NextPooled() {
    while (NextWell()) {
    }
    Work& work = *work_;
    for (; work.nextPool < work.pools.Zones(); ++work.nextPool) {
        const std::size_t zone = work.nextPool;
        if (work.pools.Listed(zone)) {
            ++work.nextPool;
            WellReport pooled = PooledReport(work.settings, work.constantsFrom, zoneOrder_[zone],
                                             work.pools.Pool(zone));
            work.panels.AddPooled(zone, pooled);
            return pooled;
        }
    }
    return std::nullopt;
}

std::vector<SummaryPanel> FieldRun::SummaryPanels() const {
    return work_->panels.Panels();
}

namespace {

WellAnalysis AnalyseOne(const OpenedLogFile& file, const AnalysisRequest& request,
                        const AnalysisSettings& settings, AnalysisOutcome outcome) {
    WellAnalysis analysis;
    analysis.Report = NewReport(settings, file.Path, false);
    TakeRequest(file, request, analysis.Report);
    ReportFigures(settings, SourceOfConstants(settings), file, request, outcome.Result,
                  analysis.Report);
    analysis.Outcome = std::move(outcome);
    return analysis;
}

} // namespace

WellAnalysis AnalyseWell(const std::string& path, std::optional<LogFileFormat> format,
                         const AnalysisSettings& settings) {
    const OpenedLogFile file = OpenWellLogFile(path, format);
    const AnalysisRequest request = MakeAnalysisRequest(file, settings);
    return AnalyseOne(file, request, settings, AnalyseLogFile(request));
}

WellAnalysis AnalyseWellData(const OpenedLogFile& file, LogData data,
                             const AnalysisSettings& settings) {
    const AnalysisRequest request = MakeAnalysisRequest(file, settings);
    return AnalyseOne(file, request, settings, AnalyseLogData(std::move(data), request));
}

WellAnalysis AnalyseArrays(std::span<const LogArray> arrays, const ArrayRoles& roles,
                           AnalysisSettings settings) {
    const auto count = static_cast<int>(arrays.size());
    const auto choice = [&](int array, const char* log) {
        if (array < 0 || array >= count) {
            throw SettingsError(std::string("the ") + log + " is array " + IntegerText(array) +
                                ", but the arrays are numbered 0 to " + IntegerText(count - 1));
        }
        return CurveChoice{array, arrays[static_cast<std::size_t>(array)].Name, {}};
    };
    settings.Vp = choice(roles.Vp, "Vp log");
    // Without a Vs array, Vs estimated from Vp where the settings ask for it.
    settings.Vs = roles.Vs < 0 && settings.VsFrom ? CurveChoice() : choice(roles.Vs, "Vs log");
    settings.Den = choice(roles.Den, "density log");
    settings.Target = choice(roles.Target, "target log");
    settings.Color = roles.Color < 0 ? CurveChoice() : choice(roles.Color, "colour log");
    settings.AlsoTargets.clear();
    for (const int target : roles.AlsoTargets) {
        settings.AlsoTargets.push_back(choice(target, "further target log"));
    }
    ArrayLog log = LogOfArrays(arrays);
    return AnalyseWellData(log.File, std::move(log.Data), settings);
}

} // namespace velkaro
