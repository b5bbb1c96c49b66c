/*
 * Turns the report of one well into the two forms it is written in: flat table rows, one per
 * target, and a nested record with named fields. TableRows lets TargetRow fill each row by
 * position, so its cells must stay in step with the headings from TableColumns, and both need the
 * same CsvColumns. RecordOf puts the first target at the top level and the others in a list of
 * their own. Both forms take their angles from AnglesOf and ask HasIntervals whether intervals
 * exist, so they agree on these. The functions only read the report and keep no state between
 * calls.
 */
#include "field/WellReport.h"

#include "eei/Analysis.h"
#include "welllog/TextLines.h"

#include <cmath>
#include <iterator>
#include <numeric>
#include <stdexcept>
#include <string_view>

namespace velkaro {

namespace {

// The order here is the order in which TargetRow pushes its cells; nothing matches them by name. A
// column added, moved or dropped needs the same change there, in the two counts below and in the
// literal numbers TargetRow subtracts or adds when it pads failed rows.
constexpr const char* kTableColumns[] = {"file",
                                         "target",
                                         "samples",
                                         "correlated_samples",
                                         "top",
                                         "bottom",
                                         "avg_vp",
                                         "avg_vs",
                                         "avg_den",
                                         "k",
                                         "vs_source",
                                         "peak_chi",
                                         "peak_corr",
                                         "best_chi",
                                         "best_corr",
                                         "min_chi",
                                         "min_corr",
                                         "peak_chi_fine",
                                         "peak_corr_fine",
                                         "peak_chi_low",
                                         "peak_chi_high",
                                         "peak_chi_interval_wraps",
                                         "peak_corr_low",
                                         "peak_corr_high",
                                         "peak_spearman",
                                         "other_branch_share",
                                         "other_branch_chi",
                                         "other_branch_corr",
                                         "set_aside",
                                         "error",
                                         "warnings"};
// The columns of the strongest angle's finer figures and intervals.
constexpr std::size_t kPeakColumns = 11;
// The figures of a row between its target and its Vs source: the samples to K.
constexpr std::size_t kColumnsBeforeVsSource = 8;
// Checks the count at compile time: file and target take positions 0 and 1, the eight figures 2 to
// 9, so vs_source must be at 2 + 8 = 10. A column slipped in before it stops the build; one added
// after it is not noticed here.
static_assert(std::string_view(kTableColumns[2 + kColumnsBeforeVsSource]) == "vs_source");
// The columns a run with formation tops adds after the file, and a run with pooled zones before
// the error.
constexpr const char* kZoneColumns[] = {"well", "zone"};
constexpr const char* kPoolColumns[] = {"pool_wells", "pool_chi_median", "pool_chi_min",
                                        "pool_chi_max"};

// A figure that may be missing (an infinite EEI bound of an empty range, a Spearman's
// correlation not computed): nothing where it is not finite.
TableCell MaybeNumber(double value) {
    // isfinite is false for NaN as well as for both infinities, so each of them becomes an empty
    // cell.
    return std::isfinite(value) ? TableCell(value) : TableCell();
}

// Where a row's Vs came from: "measured: DTS", "estimated: gc-mix:VSH", or, for a pooled zone,
// each well's own.
std::string VsSourceCell(const VsSource& source) {
    // An empty Curve without an estimate is what marks a pooled zone here. Rows of wells that were
    // not analysed test Curve first and take the code directly, so this wording does not reach
    // them.
    return source.Curve.empty() && !source.Estimated() ? "each well's own" : VsSourceCode(source);
}

// Where a failed row's Vs would have come from: known once the well's request was made (a zone
// whose window holds no valid Vp sample), not for a file that could not be read, nor for a pooled
// zone.
bool KnownForFailedRow(const VsSource& source) {
    return !source.Curve.empty();
}

// The well's warnings in one field, in their order, each whole.
std::string WarningsCell(const WellReport& well) {
    std::string joined;
    // The separator goes before a warning only once something has been joined, so the field
    // neither starts nor ends with it: two warnings give first, separator, second, and one warning
    // stands alone.
    for (const std::string& warning : well.Warnings) {
        joined += (joined.empty() ? "" : kWarningSeparator) + warning;
    }
    return joined;
}

// Keeps later cells under their headings: a figure that is missing must still take up its place in
// the row.
void AddEmpty(std::vector<TableCell>& row, std::size_t count) {
    row.insert(row.end(), count, TableCell());
}

// The pooled zone's columns of a target's row: empty for a well's own rows.
void AddPoolCells(std::vector<TableCell>& row, const TargetReport& target, CsvColumns columns) {
    // Two cases that must not be mixed up: without pool columns in the table the row gets no cells
    // at all, while a row without a spread in a table that has them gets four empty ones, so that
    // its error stays in the error column.
    if (!columns.Pool) {
        return;
    }
    if (!target.WellsPeakChi) {
        AddEmpty(row, std::size(kPoolColumns));
        return;
    }
    const ChiSpread& spread = *target.WellsPeakChi;
    row.emplace_back(std::int64_t{spread.Wells});
    // The order follows kPoolColumns after pool_wells: median, then min, then max.
    for (const double value : {spread.Median, spread.Min, spread.Max}) {
        row.push_back(MaybeNumber(value));
    }
}

// The strongest angle's finer figures and intervals.
void AddPeakCells(std::vector<TableCell>& row, const PeakEstimate& p) {
    // Pushes 2 fine figures, 2 angle bounds, 1 wrap flag, 2 correlation bounds, 1 Spearman and 3
    // cells for the other branch, 11 in all. That number must equal kPeakColumns, which pads the
    // rows of failed targets in place of this call.
    row.push_back(MaybeNumber(p.FineChi));
    row.push_back(MaybeNumber(p.FineCorr));
    const bool intervals = HasIntervals(p);
    for (const double value : {p.ChiLow, p.ChiHigh}) {
        row.push_back(intervals ? MaybeNumber(value) : TableCell());
    }
    row.push_back(intervals ? TableCell(p.ChiIntervalWraps()) : TableCell());
    for (const double value : {p.CorrLow, p.CorrHigh}) {
        row.push_back(intervals ? MaybeNumber(value) : TableCell());
    }
    // Spearman's correlation and the two fine figures do not hang on the intervals: they are shown
    // whenever they are finite, even when the cells around them are left empty.
    row.push_back(MaybeNumber(p.Spearman));
    for (const double value : {p.OtherBranchShare, p.OtherBranchChi, p.OtherBranchCorr}) {
        row.push_back(intervals ? MaybeNumber(value) : TableCell());
    }
}

// The error field of a target's row: the well's own (a file that could not be written), then the
// target's.
std::string ErrorText(const WellReport& well, const TargetReport& target) {
    // With at most one of the two texts filled, joining them gives just that text or nothing,
    // without a stray space. Only when both are filled is a space put between them.
    if (well.Error.empty() || target.Error.empty()) {
        return well.Error + target.Error;
    }
    return well.Error + " " + target.Error;
}

// Builds a row up to and including the error; TableRows adds the warnings as the last cell. There
// are three ways out: a well that was not analysed, a target that failed in an analysed well, and
// a full row. All three must give the same number of cells for the same columns: 30 here without
// the optional ones, 36 with both zones and pool.
std::vector<TableCell> TargetRow(const WellReport& well, const TargetReport& target,
                                 std::int64_t setAside, CsvColumns columns) {
    const std::size_t poolColumns = columns.Pool ? std::size(kPoolColumns) : 0;
    std::vector<TableCell> row = {well.File};
    if (columns.Zones) {
        row.emplace_back(well.Well);
        row.emplace_back(well.Zone);
    }
    row.emplace_back(target.Name);
    // An error alone does not empty the row. A well that was analysed and has an error as well
    // goes on below and keeps its figures beside the error text.
    if (!well.Error.empty() && !well.Analysed) {
        AddEmpty(row, kColumnsBeforeVsSource);
        row.push_back(KnownForFailedRow(well.VsFrom) ? TableCell(VsSourceCode(well.VsFrom))
                                                     : TableCell());
        // The 5 stands for the cells filled elsewhere: file, target, vs_source, error and
        // warnings. That leaves 31 - 5 - 8 = 18 empty cells: six for the angles and their
        // correlations, eleven for the finer figures and one for set_aside, plus the four pool
        // columns where the table has them.
        AddEmpty(row, std::size(kTableColumns) - 5 - kColumnsBeforeVsSource + poolColumns);
        row.emplace_back(well.Error);
        return row;
    }
    row.emplace_back(std::int64_t{well.Samples});
    // The number of pairs belongs to the target, not to the well, so it is left empty when the
    // target failed although the well's own figures around it are still given.
    row.push_back(target.Error.empty() ? TableCell(std::int64_t{target.Peak.Pairs}) : TableCell());
    for (const double value : {well.TopDepth, well.BottomDepth, well.Constants.Vp,
                               well.Constants.Vs, well.Constants.Den, well.K}) {
        row.emplace_back(value);
    }
    row.emplace_back(VsSourceCell(well.VsFrom));
    // The well's figures hold even if one target failed, so only the target's part is blanked: 6
    // cells for the angles and correlations and 11 for the finer figures, 17 together. The
    // set_aside count belongs to the well and is kept.
    if (!target.Error.empty()) {
        AddEmpty(row, 6 + kPeakColumns);
        row.emplace_back(setAside);
        AddEmpty(row, poolColumns);
        row.emplace_back(ErrorText(well, target));
        return row;
    }
    // Reached only by a target without an error. Each angle is followed by its own correlation, as
    // in the headings, whereas CorrelationAngles holds the three angles first and then the three
    // correlations.
    const CorrelationAngles a = AnglesOf(target.ChiCorr);
    row.emplace_back(std::int64_t{a.peak});
    row.emplace_back(a.peakCorr);
    row.emplace_back(std::int64_t{a.best});
    row.emplace_back(a.bestCorr);
    row.emplace_back(std::int64_t{a.lowest});
    row.emplace_back(a.lowestCorr);
    AddPeakCells(row, target.Peak);
    row.emplace_back(setAside);
    AddPoolCells(row, target, columns);
    // The target's error is known to be empty by now, so only the well's own can be left to show.
    row.emplace_back(well.Error.empty() ? TableCell() : TableCell(well.Error));
    return row;
}

// A number, or null where there is none (an infinite EEI bound of an empty range).
Record Number(double value) {
    return std::isfinite(value) ? Record(value) : Record();
}

// Names, curves and messages go through here so that the record holds them as UTF-8; fixed words
// such as "header" are put in directly.
Record Text(std::string_view text) {
    return AsUtf8(text);
}

Record UnitRecord(const UnitInForce& unit) {
    return Record::Fields{{"conversion", UnitCodeText(unit.Code)},
                          {"unit", Text(unit.Unit)},
                          {"from", unit.Source == UnitSource::Header ? "header" : "chosen"}};
}

// The strongest angle's finer figures, with their intervals where there are some.
void AddPeakEstimate(Record::Fields& object, const PeakEstimate& peak) {
    object.emplace_back("peak_chi_fine", Number(peak.FineChi));
    object.emplace_back("peak_corr_fine", Number(peak.FineCorr));
    const bool intervals = HasIntervals(peak);
    // Without intervals the key is still written, with null as its value, so a reader finds the
    // same keys in either case. A single bound that is not finite becomes null inside the pair.
    object.emplace_back("peak_chi_interval",
                        intervals ? Record(Record::List{Number(peak.ChiLow), Number(peak.ChiHigh)})
                                  : Record());
    object.emplace_back("peak_chi_interval_wraps",
                        intervals ? Record(peak.ChiIntervalWraps()) : Record());
    object.emplace_back("peak_corr_interval",
                        intervals
                            ? Record(Record::List{Number(peak.CorrLow), Number(peak.CorrHigh)})
                            : Record());
    object.emplace_back("peak_spearman", Number(peak.Spearman));
    object.emplace_back("other_branch",
                        intervals ? Record(Record::Fields{{"share", Number(peak.OtherBranchShare)},
                                                          {"chi", Number(peak.OtherBranchChi)},
                                                          {"corr", Number(peak.OtherBranchCorr)},
                                                          {"splits", peak.SplitsBranches()}})
                                  : Record());
    // Written even when there are no intervals: zero resamples then tells a reader that none were
    // drawn, as opposed to resampling that gave no finite lower bound.
    object.emplace_back("bootstrap", Record::Fields{{"resamples", peak.Resamples},
                                                    {"block_length", peak.BlockLength},
                                                    {"blocks", peak.Blocks}});
}

// A pooled zone's spread of its wells' strongest angles.
void AddSpread(Record::Fields& object, const TargetReport& target) {
    // Unlike the intervals, the key is left out altogether when there is no spread, so a reader
    // must test for it.
    if (const std::optional<ChiSpread>& spread = target.WellsPeakChi) {
        object.emplace_back("wells_peak_chi", Record::Fields{{"wells", spread->Wells},
                                                             {"median", Number(spread->Median)},
                                                             {"min", Number(spread->Min)},
                                                             {"max", Number(spread->Max)}});
    }
}

// A target's correlations and the angles they are looked at by.
void AddCorrelations(Record::Fields& object, const TargetReport& target) {
    const CorrelationAngles a = AnglesOf(target.ChiCorr);
    Record::List corr;
    corr.reserve(target.ChiCorr.size());
    // One entry per element of ChiCorr in the same order, with null in place of a value that is
    // not finite. Nothing is skipped, so a position in the list still stands for the same angle as
    // in ChiCorr.
    for (const double r : target.ChiCorr) {
        corr.push_back(Number(r));
    }
    object.emplace_back("corr", std::move(corr));
    object.emplace_back("peak_chi", a.peak);
    object.emplace_back("peak_corr", Number(a.peakCorr));
    object.emplace_back("best_chi", a.best);
    object.emplace_back("best_corr", Number(a.bestCorr));
    object.emplace_back("min_chi", a.lowest);
    object.emplace_back("min_corr", Number(a.lowestCorr));
}

// A failed target gives only its names and the error. A reader must therefore look for "error"
// before asking for any figure, since those keys are then absent, not null.
Record FurtherTargetRecord(const TargetReport& target) {
    Record::Fields object = {{"target", Text(target.Name)},
                             {"target_curve", Text(target.Curve)}};
    if (!target.Error.empty()) {
        object.emplace_back("error", Text(target.Error));
        return object;
    }
    object.emplace_back("correlated_samples", target.Peak.Pairs);
    AddSpread(object, target);
    AddCorrelations(object, target);
    AddPeakEstimate(object, target.Peak);
    return object;
}

// Window leaves the switch and shares the final return, which also gives every path a value. A
// source added to the enum without a case of its own would be reported as "window".
const char* SourceName(ConstantsSource source) {
    switch (source) {
    case ConstantsSource::Given:
        return "given";
    case ConstantsSource::Wells:
        return "wells";
    case ConstantsSource::Window:
        break;
    }
    return "window";
}

// One entry per element, in the given order. The reason is chosen by precedence: velocity ratio
// first, then outside range, then impossible. An entry with both VelocityRatio and Outside set
// thus reads "velocity ratio", yet still carries its range, because that is added whenever Outside
// is set.
Record SetAsideRecord(const std::vector<SetAsideSamples>& setAside) {
    Record::List list;
    for (const SetAsideSamples& samples : setAside) {
        Record::Fields entry = {{"log", Text(samples.Log)},
                                {"count", samples.Count},
                                {"not_finite", samples.NotFinite},
                                {"first_depth", Number(samples.FirstDepth)},
                                {"reason", samples.VelocityRatio ? "velocity ratio"
                                                           : samples.Outside ? "outside range"
                                                                             : "impossible"}};
        if (samples.Outside) {
            entry.emplace_back("range", Record::Fields{{"low", Number(samples.Outside->Low)},
                                                       {"high", Number(samples.Outside->High)},
                                                       {"unit", Text(samples.Outside->Unit)}});
        }
        list.emplace_back(std::move(entry));
    }
    return list;
}

} // namespace

// Finds the three angles first and then reads their correlations from the same vector, so each
// correlation is exactly the value stored for its angle. ChiIndex is needed because an angle is
// not itself a position in the vector.
CorrelationAngles AnglesOf(const TVector& corr) {
    const auto at = [&](int chi) { return corr[ChiIndex(chi)]; };
    const int peak = PeakChi(corr);
    const int best = BestChi(corr);
    const int lowest = LowestChi(corr);
    return {peak, best, lowest, at(peak), at(best), at(lowest)};
}

// ChiLow answers for the whole group: the other bounds, the wrap flag and the other branch's
// figures are shown or held back by this one test. With zero resamples the answer is no, whatever
// ChiLow holds.
bool HasIntervals(const PeakEstimate& peak) {
    return peak.Resamples > 0 && std::isfinite(peak.ChiLow);
}

// The zone columns are placed from the front, after "file", and the pool columns from the back,
// before "error" and "warnings", so neither insertion shifts the other's place. With both the
// table has 31 + 2 + 4 = 37 columns.
std::vector<std::string> TableColumns(CsvColumns columns) {
    std::vector<std::string> names(std::begin(kTableColumns), std::end(kTableColumns));
    if (columns.Zones) {
        names.insert(names.begin() + 1, std::begin(kZoneColumns), std::end(kZoneColumns));
    }
    if (columns.Pool) {
        names.insert(names.end() - 2, std::begin(kPoolColumns), std::end(kPoolColumns));
    }
    return names;
}

// One row per target in the report's order; a well without targets gives no rows, not even for its
// error.
std::vector<std::vector<TableCell>> TableRows(const WellReport& well, CsvColumns columns) {
    // The sum runs over all logs of the well and is repeated in each target's row: 3 samples set
    // aside in one log and 5 in another give 8. The start value is a std::int64_t because
    // std::accumulate adds up in the type of its start value.
    const std::int64_t setAside = std::accumulate(
        well.SetAside.begin(), well.SetAside.end(), std::int64_t{0},
        [](std::int64_t sum, const SetAsideSamples& samples) { return sum + samples.Count; });
    std::vector<std::vector<TableCell>> rows;
    // Every row carries the well's warnings whole: a table read a row at a time, or filtered to
    // one target, still says what its figures rest on.
    const TableCell warnings = well.Warnings.empty() ? TableCell() : TableCell(WarningsCell(well));
    for (const TargetReport& target : well.Targets) {
        rows.push_back(TargetRow(well, target, setAside, columns));
        rows.back().push_back(warnings);
    }
    return rows;
}

// Searches the fields in order, so the first of two equal names wins. The result refers into this
// record and lives no longer than it does. A missing name raises std::out_of_range, and a record
// that holds something other than fields makes std::get throw.
const Record& Record::At(std::string_view name) const {
    for (const auto& [key, value] : std::get<Fields>(Value)) {
        if (key == name) {
            return value;
        }
    }
    throw std::out_of_range("no field " + std::string(name));
}

// The fields in the order the record gives them, one after the other: a flat list, longer than
// most functions on purpose.
Record RecordOf(const WellReport& well) {
    Record::Fields object = {{"file", Text(well.File)}};
    if (well.Zoned) {
        object.emplace_back("well", Text(well.Well));
        object.emplace_back("zone", Text(well.Zone));
    }
    Record::List warnings;
    for (const std::string& warning : well.Warnings) {
        warnings.push_back(Text(warning));
    }
    object.emplace_back("warnings", std::move(warnings));
    // A well that was not analysed ends here with its names, warnings, error and, if known, its Vs
    // source. One with an error that was analysed carries both the error and all the figures
    // below.
    if (!well.Error.empty()) {
        object.emplace_back("error", Text(well.Error));
        if (!well.Analysed) {
            if (KnownForFailedRow(well.VsFrom)) {
                object.emplace_back("vs_source", Text(VsSourceCode(well.VsFrom)));
            }
            return object;
        }
    }
    // front() needs at least one target, so a well that gets this far must have one.
    const TargetReport& target = well.Targets.front();
    object.emplace_back("target", Text(target.Name));
    object.emplace_back("target_curve", Text(target.Curve));
    object.emplace_back("samples", well.Samples);
    object.emplace_back("correlated_samples", target.Peak.Pairs);
    object.emplace_back("top_depth", Number(well.TopDepth));
    object.emplace_back("bottom_depth", Number(well.BottomDepth));
    object.emplace_back("avg_vp", Number(well.Constants.Vp));
    object.emplace_back("avg_vs", Number(well.Constants.Vs));
    object.emplace_back("avg_den", Number(well.Constants.Den));
    object.emplace_back("k", Number(well.K));
    // Repeats the averages and K given just above, together with where they came from: the three
    // constants share one source, while K has its own.
    object.emplace_back("constants", Record::Fields{{"vp", Number(well.Constants.Vp)},
                                                    {"vs", Number(well.Constants.Vs)},
                                                    {"den", Number(well.Constants.Den)},
                                                    {"from", SourceName(well.ConstantsFrom)},
                                                    {"k", Number(well.K)},
                                                    {"k_from", well.KGiven ? "given" : "window"}});
    object.emplace_back("chi", well.Chi);
    AddCorrelations(object, target);
    AddPeakEstimate(object, target.Peak);
    AddSpread(object, target);
    object.emplace_back("range_check", well.RangeChecked);
    object.emplace_back("vp_unit", UnitRecord(well.VpUnit));
    object.emplace_back("vs_unit", UnitRecord(well.VsUnit));
    object.emplace_back("vs_source", VsSourceCell(well.VsFrom));
    object.emplace_back("vs_estimated", well.VsFrom.Estimated());
    if (well.VsFrom.DensityAngle) {
        object.emplace_back("vs_density_angle", Number(*well.VsFrom.DensityAngle));
    }
    // Both parts are needed: the relation names what was compared and the check holds the result.
    // With either missing the key is left out.
    if (well.VsFrom.CheckedRelation && well.VsFrom.Check) {
        const VsComparison& check = *well.VsFrom.Check;
        object.emplace_back(
            "vs_estimate_check",
            Record::Fields{{"relation", VsRelationCode(*well.VsFrom.CheckedRelation,
                                                       well.VsFrom.Shale)},
                           {"against", well.VsFrom.Curve},
                           {"r", Number(check.R)},
                           {"mean_difference", Number(check.MeanDifference)},
                           {"samples", check.Samples}});
    }
    object.emplace_back("eei_min", Number(well.EEIMin));
    object.emplace_back("eei_max", Number(well.EEIMax));
    object.emplace_back("set_aside", SetAsideRecord(well.SetAside));
    // Written only where wells were pooled, each with its own depth and velocity units, because
    // its depths are given in that well's unit.
    if (!well.PooledWells.empty()) {
        Record::List wells;
        for (const PooledWell& pooled : well.PooledWells) {
            wells.emplace_back(Record::Fields{{"file", Text(pooled.File)},
                                              {"top_depth", Number(pooled.Top)},
                                              {"bottom_depth", Number(pooled.Bottom)},
                                              {"depth_unit", Text(pooled.DepthUnit)},
                                              {"vp_unit", UnitRecord(pooled.VpUnit)},
                                              {"vs_unit", UnitRecord(pooled.VsUnit)},
                                              {"vs_source", VsSourceCode(pooled.VsFrom)}});
        }
        object.emplace_back("pooled_wells", std::move(wells));
    }
    Record::List also;
    // Starts at 1 because target 0 is already at the top level. With a single target the list is
    // empty, but the key is still written.
    for (std::size_t t = 1; t < well.Targets.size(); ++t) {
        also.push_back(FurtherTargetRecord(well.Targets[t]));
    }
    object.emplace_back("also_targets", std::move(also));
    return object;
}

} // namespace velkaro
