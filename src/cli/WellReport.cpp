/*
 * Writes a well's report as text, as CSV rows and as one JSON object. All three reduce a target's
 * correlation curve through AnglesOf, so they agree on the strongest, highest and lowest angle.
 * The finer figures in well.Peak belong to the first target alone. WriteCsvHeader and WriteCsvRows
 * must produce the same columns in the same order, and need the same CsvColumns. CSV and JSON cut
 * a failed well down to its names and error, with its warnings in JSON, while WriteText expects a
 * well that was analysed.
 */
#include "cli/WellReport.h"

#include "eei/Analysis.h"
#include "welllog/NumberText.h"
#include "welllog/TextLines.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <numeric>
#include <ostream>

namespace velkaro {

namespace {

// WriteCsvRows writes its values in this order and derives its runs of empty fields from the
// length of this list, so a new column needs a matching value there. The file must stay first and
// the error last, because the optional columns are inserted next to them.
constexpr const char* kCsvColumns[] = {"file",          "target",         "samples",
                                       "top",           "bottom",         "avg_vp",
                                       "avg_vs",        "avg_den",        "k",
                                       "peak_chi",      "peak_corr",      "best_chi",
                                       "best_corr",     "min_chi",        "min_corr",
                                       "peak_chi_fine", "peak_corr_fine", "peak_chi_low",
                                       "peak_chi_high", "peak_corr_low",  "peak_corr_high",
                                       "peak_spearman", "set_aside",      "error"};
// The columns of the strongest angle's finer figures, which only the target has.
constexpr std::size_t kPeakColumns = 7;
// The columns a run with formation tops adds after the file, and a run with pooled zones before
// the error.
constexpr const char* kZoneColumns[] = {"well", "zone"};
// PoolFields writes one value for each of these, in this order.
constexpr const char* kPoolColumns[] = {"pool_wells", "pool_chi_median", "pool_chi_min",
                                        "pool_chi_max"};

// The angles a curve of correlations is looked at by.
struct Angles {
    // These are angles in whole degrees, turned into positions in the curve by ChiIndex.
    int peak, best, lowest;
    double peakCorr, bestCorr, lowestCorr;
};
// The correlations are read back from the curve at the angles found, so each pair matches the
// curve exactly. The values returned follow the order of the members of Angles; reordering one
// means reordering the other.
Angles AnglesOf(const TVector& corr) {
    const auto at = [&](int chi) { return corr[ChiIndex(chi)]; };
    const int peak = PeakChi(corr);
    const int best = BestChi(corr);
    const int lowest = LowestChi(corr);
    return {peak, best, lowest, at(peak), at(best), at(lowest)};
}

// A number, or null where there is none (an infinite EEI bound of an empty range).
nlohmann::ordered_json JsonNumber(double value) {
    // JSON has no notation for infinity or NaN, so null stands for both.
    return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
}

// A number in a CSV field, or nothing where there is none.
std::string CsvNumber(double value) {
    // Returns no comma in either case. The caller writes it even after an empty field, or the
    // later columns would shift.
    return std::isfinite(value) ? ExactText(value) : std::string();
}

// Resamples alone is not enough, since the bounds may still be missing. ChiLow is the only bound
// tested and stands for all four.
bool HasIntervals(const PeakEstimate& peak) {
    return peak.Resamples > 0 && std::isfinite(peak.ChiLow);
}

// Any source other than the header is reported as "chosen".
nlohmann::ordered_json JsonUnit(const UnitInForce& unit) {
    return {{"conversion", UnitCodeText(unit.Code)},
            {"unit", AsUtf8(unit.Unit)},
            {"from", unit.Source == UnitSource::Header ? "header" : "chosen"}};
}

// The strongest angle's finer figures, with their intervals where there are some.
void AddPeakEstimate(nlohmann::ordered_json& object, const PeakEstimate& peak) {
    object["peak_chi_fine"] = JsonNumber(peak.FineChi);
    object["peak_corr_fine"] = JsonNumber(peak.FineCorr);
    const bool intervals = HasIntervals(peak);
    // Both interval keys are present in every case, with null for no interval, so a reader can
    // rely on them. Each arm is spelled out as a JSON value because the conditional needs one
    // common type.
    object["peak_chi_interval"] = intervals
                                      ? nlohmann::ordered_json::array({peak.ChiLow, peak.ChiHigh})
                                      : nlohmann::ordered_json(nullptr);
    object["peak_corr_interval"] =
        intervals ? nlohmann::ordered_json::array({peak.CorrLow, peak.CorrHigh})
                  : nlohmann::ordered_json(nullptr);
    object["peak_spearman"] = JsonNumber(peak.Spearman);
    // Written even without intervals, so that the counts show whether any resampling was done.
    object["bootstrap"] = {
        {"resamples", peak.Resamples}, {"block_length", peak.BlockLength}, {"blocks", peak.Blocks}};
}

// A pooled zone's spread of its wells' strongest angles.
void AddSpread(nlohmann::ordered_json& object, const TargetReport& target) {
    // Without a spread the key is left out altogether, unlike the intervals, which become null.
    if (const std::optional<ChiSpread>& spread = target.WellsPeakChi) {
        object["wells_peak_chi"] = {{"wells", spread->Wells},
                                    {"median", JsonNumber(spread->Median)},
                                    {"min", JsonNumber(spread->Min)},
                                    {"max", JsonNumber(spread->Max)}};
    }
}

// Serves two callers in JsonOf: a further target takes the whole object, while the first target
// has only its correlation keys copied from it.
nlohmann::ordered_json JsonCorrelations(const TargetReport& target) {
    nlohmann::ordered_json object = {{"target", AsUtf8(target.Name)},
                                     {"target_curve", AsUtf8(target.Curve)}};
    // A failed target ends here with its name, curve and error, before its correlations are read.
    if (!target.Error.empty()) {
        object["error"] = AsUtf8(target.Error);
        return object;
    }
    AddSpread(object, target);
    const Angles a = AnglesOf(target.ChiCorr);
    nlohmann::ordered_json corr = nlohmann::ordered_json::array();
    for (const double r : target.ChiCorr) {
        // A correlation that is not finite still takes its place as null; dropping it would shift
        // the later entries away from their angles.
        corr.push_back(JsonNumber(r));
    }
    object["corr"] = std::move(corr);
    object["peak_chi"] = a.peak;
    object["peak_corr"] = JsonNumber(a.peakCorr);
    object["best_chi"] = a.best;
    object["best_corr"] = JsonNumber(a.bestCorr);
    object["min_chi"] = a.lowest;
    object["min_corr"] = JsonNumber(a.lowestCorr);
    return object;
}

// The switch has no default, so a compiler that checks enum switches can point out a new source
// not named here. Window leaves the switch and takes the return below.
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

} // namespace

// The first target must exist and have its curve, as neither is checked here.
void WriteText(const WellReport& well, std::ostream& out) {
    out << well.File;
    if (well.Zoned) {
        // The well's name is added only when there is one: "zone A of well B", or just "zone A".
        out << "\tzone " << well.Zone << (well.Well.empty() ? "" : " of well ") << well.Well;
    }
    out << "\n";
    for (const std::string& line : well.Parameters) {
        out << line << "\n";
    }
    const TargetReport& target = well.Targets.front();
    const auto corrAt = [&](int chi) { return FixedText(target.ChiCorr[ChiIndex(chi)], 4); };
    const Angles a = AnglesOf(target.ChiCorr);
    out << "K:\t" << GeneralText(well.K, 4) << (well.KGiven ? " (given)" : "") << "\n"
        << "window:\t" << GeneralText(well.TopDepth, kEditableDigits) << " to "
        << GeneralText(well.BottomDepth, kEditableDigits) << ", "
        << CountText(well.Samples, "sample") << "\n"
        << "highest correlation:\tchi " << IntegerText(a.best) << "\t" << corrAt(a.best) << "\n"
        << "lowest correlation:\tchi " << IntegerText(a.lowest) << "\t" << corrAt(a.lowest) << "\n"
        << "strongest correlation:\tchi " << IntegerText(a.peak) << "\t" << corrAt(a.peak) << "\n";
    const PeakEstimate& peak = well.Peak;
    out << "strongest angle, finer:\tchi " << FixedText(peak.FineChi, 2) << "\t"
        << FixedText(peak.FineCorr, 4) << "\n";
    // Without intervals the whole line is left out rather than printed with empty figures.
    if (HasIntervals(peak)) {
        out << "90 % interval:\tchi " << FixedText(peak.ChiLow, 1) << " to "
            << FixedText(peak.ChiHigh, 1) << "\tr " << FixedText(peak.CorrLow, 4) << " to "
            << FixedText(peak.CorrHigh, 4) << "\t(" << IntegerText(peak.Resamples)
            << " resamples of " << CountText(peak.Blocks, "block") << " of "
            << CountText(peak.BlockLength, "sample") << ")\n";
    }
    // This correlation is taken at the whole angle peak.Chi, which can differ from the finer angle
    // printed above, and is therefore printed with it.
    out << "rank correlation:\tSpearman "
        << (std::isfinite(peak.Spearman) ? FixedText(peak.Spearman, 4) : std::string("none"))
        << " at chi " << IntegerText(peak.Chi) << "\n"
        << "selected chi:\t" << IntegerText(well.Chi) << "\t" << corrAt(well.Chi) << "\n";
    if (const std::optional<ChiSpread>& spread = target.WellsPeakChi) {
        out << "wells' strongest angles:\tmedian chi " << GeneralText(spread->Median, 4)
            << ", " << GeneralText(spread->Min, 4) << " to " << GeneralText(spread->Max, 4)
            << " over " << CountText(spread->Wells, "well") << "\n";
    }
    for (std::size_t t = 1; t < well.Targets.size(); ++t) {
        const TargetReport& also = well.Targets[t];
        out << "further target " << also.Name << ":\t";
        // An error takes the place of the angles on this target's line, and the loop goes on to
        // the next target.
        if (!also.Error.empty()) {
            out << also.Error << "\n";
            continue;
        }
        const Angles b = AnglesOf(also.ChiCorr);
        out << "strongest chi " << IntegerText(b.peak) << " " << FixedText(b.peakCorr, 4)
            << ", highest chi " << IntegerText(b.best) << " " << FixedText(b.bestCorr, 4)
            << ", lowest chi " << IntegerText(b.lowest) << " " << FixedText(b.lowestCorr, 4)
            << "\n";
    }
}

void WriteCsvHeader(std::ostream& out, CsvColumns columns) {
    std::vector<const char*> names(std::begin(kCsvColumns), std::end(kCsvColumns));
    // The well and zone go in directly after the file, and the pool columns directly before the
    // error. Both places are counted from the ends, so neither insertion disturbs the other. With
    // both options the 24 columns become 30.
    if (columns.Zones) {
        names.insert(names.begin() + 1, std::begin(kZoneColumns), std::end(kZoneColumns));
    }
    if (columns.Pool) {
        names.insert(names.end() - 1, std::begin(kPoolColumns), std::end(kPoolColumns));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        out << (i == 0 ? "" : ",") << names[i];
    }
    out << "\n";
}

namespace {

// The pooled zone's columns of a target's row: empty for a well's own rows.
std::string PoolFields(const TargetReport& target, CsvColumns columns) {
    // The text returned is either empty or ends with a comma, so the caller can put it straight
    // before the error field.
    if (!columns.Pool) {
        return {};
    }
    if (!target.WellsPeakChi) {
        // One comma for each pool column: four empty fields, for a target without a spread in a
        // run that has the columns.
        return std::string(std::size(kPoolColumns), ',');
    }
    const ChiSpread& spread = *target.WellsPeakChi;
    return IntegerText(spread.Wells) + "," + CsvNumber(spread.Median) + "," +
           CsvNumber(spread.Min) + "," + CsvNumber(spread.Max) + ",";
}

} // namespace

void WriteCsvRows(const WellReport& well, std::ostream& out, CsvColumns columns) {
    // Adds up the counts of all logs: entries of 3 and 5 samples give 8. The sum belongs to the
    // well, so it is repeated in each target's row.
    const int setAside = std::accumulate(
        well.SetAside.begin(), well.SetAside.end(), 0,
        [](int sum, const SetAsideSamples& samples) { return sum + samples.Count; });
    const std::size_t poolColumns = columns.Pool ? std::size(kPoolColumns) : 0;
    // Each target has a row of its own, also when it or the whole well failed, and the well's
    // figures are repeated in each.
    for (const TargetReport& target : well.Targets) {
        out << CsvField(well.File) << ",";
        if (columns.Zones) {
            out << CsvField(well.Well) << "," << CsvField(well.Zone) << ",";
        }
        out << CsvField(target.Name) << ",";
        if (!well.Error.empty()) {
            // Of the 24 columns, file and target are already written and the error follows, which
            // leaves 21 empty fields, or 25 with the pool columns. The zone columns are not
            // counted because they were filled above.
            out << std::string(std::size(kCsvColumns) - 3 + poolColumns, ',')
                << CsvField(well.Error) << "\n";
            continue;
        }
        // These seven figures belong to the well, so they are written even for a target that
        // failed.
        out << IntegerText(well.Samples) << "," << ExactText(well.TopDepth) << ","
            << ExactText(well.BottomDepth) << "," << ExactText(well.Constants.Vp) << ","
            << ExactText(well.Constants.Vs) << "," << ExactText(well.Constants.Den) << ","
            << ExactText(well.K) << ",";
        if (!target.Error.empty()) {
            // Thirteen fields stay empty: the six angles and correlations and the seven finer
            // figures. The count of samples set aside is still known and is written before the
            // error.
            out << std::string(6 + kPeakColumns, ',') << IntegerText(setAside) << ","
                << std::string(poolColumns, ',') << CsvField(target.Error) << "\n";
            continue;
        }
        const Angles a = AnglesOf(target.ChiCorr);
        out << IntegerText(a.peak) << "," << ExactText(a.peakCorr) << "," << IntegerText(a.best)
            << "," << ExactText(a.bestCorr) << "," << IntegerText(a.lowest) << ","
            << ExactText(a.lowestCorr) << ",";
        // Compares addresses, not names, to find the first target. The loop must therefore go by
        // reference; a copy would never match.
        if (&target == &well.Targets.front()) {
            const PeakEstimate& p = well.Peak;
            const bool intervals = HasIntervals(p);
            for (const double value : {p.FineChi, p.FineCorr}) {
                out << CsvNumber(value) << ",";
            }
            // The four bounds are blanked together when there are no intervals, but their commas
            // are written all the same.
            for (const double value : {p.ChiLow, p.ChiHigh, p.CorrLow, p.CorrHigh}) {
                out << (intervals ? CsvNumber(value) : std::string()) << ",";
            }
            out << CsvNumber(p.Spearman) << ",";
        } else {
            out << std::string(kPeakColumns, ',');
        }
        // The row ends right after a comma, with or without pool columns, which leaves the last
        // field, the error, empty.
        out << IntegerText(setAside) << "," << PoolFields(target, columns) << "\n";
    }
}

// The fields in the order the JSON object gives them, one after the other: a flat list, longer
// than most functions on purpose.
std::string JsonOf(const WellReport& well) {
    // The inner pair of braces makes this an object with one field, not an array.
    nlohmann::ordered_json object = {{"file", AsUtf8(well.File)}};
    if (well.Zoned) {
        object["well"] = AsUtf8(well.Well);
        object["zone"] = AsUtf8(well.Zone);
    }
    nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
    for (const std::string& warning : well.Warnings) {
        warnings.push_back(AsUtf8(warning));
    }
    // The warnings go in before the error is looked at, so a failed well still reports them.
    object["warnings"] = std::move(warnings);
    // Returns before any target is read, so a failed well needs none.
    if (!well.Error.empty()) {
        object["error"] = AsUtf8(well.Error);
        return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    const TargetReport& target = well.Targets.front();
    object["target"] = AsUtf8(target.Name);
    object["target_curve"] = AsUtf8(target.Curve);
    object["samples"] = well.Samples;
    object["top_depth"] = JsonNumber(well.TopDepth);
    object["bottom_depth"] = JsonNumber(well.BottomDepth);
    object["avg_vp"] = JsonNumber(well.Constants.Vp);
    object["avg_vs"] = JsonNumber(well.Constants.Vs);
    object["avg_den"] = JsonNumber(well.Constants.Den);
    // K stands here and again under "constants", where it comes with its origin; both are taken
    // from well.K.
    object["k"] = JsonNumber(well.K);
    object["constants"] = {{"vp", JsonNumber(well.Constants.Vp)},
                           {"vs", JsonNumber(well.Constants.Vs)},
                           {"den", JsonNumber(well.Constants.Den)},
                           {"from", SourceName(well.ConstantsFrom)},
                           {"k", JsonNumber(well.K)},
                           {"k_from", well.KGiven ? "given" : "window"}};
    object["chi"] = well.Chi;
    const nlohmann::ordered_json correlations = JsonCorrelations(target);
    // The lookup is on a const object, which in this library requires the key to exist. The first
    // target must therefore have no error of its own, or these keys would be absent.
    for (const char* key :
         {"corr", "peak_chi", "peak_corr", "best_chi", "best_corr", "min_chi", "min_corr"}) {
        object[key] = correlations[key];
    }
    AddPeakEstimate(object, well.Peak);
    AddSpread(object, target);
    object["range_check"] = well.RangeChecked;
    object["vp_unit"] = JsonUnit(well.VpUnit);
    object["vs_unit"] = JsonUnit(well.VsUnit);
    object["eei_min"] = JsonNumber(well.EEIMin);
    object["eei_max"] = JsonNumber(well.EEIMax);
    nlohmann::ordered_json setAside = nlohmann::ordered_json::array();
    for (const SetAsideSamples& samples : well.SetAside) {
        nlohmann::ordered_json entry = {
            {"log", AsUtf8(samples.Log)},
            {"count", samples.Count},
            {"not_finite", samples.NotFinite},
            {"first_depth", JsonNumber(samples.FirstDepth)},
            {"reason", samples.Outside ? "outside range" : "impossible"}};
        // The limits are given only for samples outside a range; for impossible values the entry
        // has no "range" key. The same test chooses the reason above, so the two agree.
        if (samples.Outside) {
            entry["range"] = {{"low", samples.Outside->Low},
                              {"high", samples.Outside->High},
                              {"unit", AsUtf8(samples.Outside->Unit)}};
        }
        setAside.push_back(std::move(entry));
    }
    object["set_aside"] = std::move(setAside);
    nlohmann::ordered_json also = nlohmann::ordered_json::array();
    // The first target is left out because its figures are already at the top level. With a single
    // target the array is written empty.
    for (std::size_t t = 1; t < well.Targets.size(); ++t) {
        also.push_back(JsonCorrelations(well.Targets[t]));
    }
    object["also_targets"] = std::move(also);
    // A byte that is not UTF-8 after the Latin-1 reading cannot occur; should one slip through,
    // it is replaced rather than making the whole report unreadable.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace velkaro
