#pragma once

#include "eei/ChiScan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// What an analysis reports of each well (or each zone of a well, or a zone pooled over a field):
// a few figures and the correlation curves, kept apart from the well's data so that a field of
// thousands of wells costs memory only for the wells being analysed.

namespace velkaro {

// How the strongest angles of a zone's wells spread, beside the zone's pooled analysis: the ends
// of the shortest arc that holds them, from Min up to Max (across +-90 where Min > Max), and
// their median along it.
struct ChiSpread {
    int Wells = 0; // wells with a strongest angle
    double Median = 0.0, Min = 0.0, Max = 0.0;
};

// One target's correlations with the well's EEI logs.
struct TargetReport {
    std::string Name;  // as the user named it (the first of alternatives)
    std::string Curve; // the well's curve taken for it
    TVector ChiCorr;   // 181 values; empty when Error says why there are none
    std::string Error;
    // The strongest angle to 0.05 degrees, Spearman's correlation there, the samples correlated
    // and the intervals, as for every target.
    PeakEstimate Peak;
    std::optional<ChiSpread> WellsPeakChi; // a pooled zone's: its wells' strongest angles
};

// One well's part in a pooled zone, as its own analysis made it: its window in its own depth
// unit, and where its velocities and Vs came from. The wells of a field need not share a depth
// unit, a conversion or a kind of Vs, so a pooled row states each.
struct PooledWell {
    std::string File;
    double Top = 0, Bottom = 0;
    std::string DepthUnit; // as the well's depth curve gives it
    UnitInForce VpUnit, VsUnit;
    VsSource VsFrom;
};

// Where the normalisation constants of a well's EEI came from.
enum class ConstantsSource { Window, Given, Wells };

struct WellReport {
    std::string File;
    // With formation tops: the well's name in the tops file and the zone analysed.
    bool Zoned = false;
    std::string Well, Zone;
    // Why the well (or zone) failed. Without figures (Analysed false) the report holds nothing
    // but File, Warnings, the target names and, where the analysis failed after its request was
    // made, VsFrom; with them, a file of the well's could not be written after its analysis, and
    // the figures stand beside the error.
    std::string Error;
    bool Analysed = false;
    std::vector<std::string> Warnings;
    std::vector<std::string> Parameters; // the parameters report's lines
    std::int32_t Samples = 0;
    double TopDepth = 0, BottomDepth = 0;
    NormConstants Constants;
    ConstantsSource ConstantsFrom = ConstantsSource::Window;
    double K = 0;
    bool KGiven = false;
    int Chi = 0; // the selected angle, at which outputs are written
    double EEIMin = 0, EEIMax = 0;
    std::vector<SetAsideSamples> SetAside;
    bool RangeChecked = true;
    UnitInForce VpUnit, VsUnit;
    // Where Vs came from (or would have, for a row that failed in its analysis); neither a
    // curve nor a relation for a pooled zone, whose wells each had their own, nor for a well
    // whose request could not be made.
    VsSource VsFrom;
    std::vector<TargetReport> Targets; // the target, then each further target
    // A pooled zone's wells, in the order analysed (empty for a well's own row); the pooled row's
    // TopDepth and BottomDepth are then NaN, as no one window in one unit describes it.
    std::vector<PooledWell> PooledWells;
};

// The angles a curve of correlations is looked at by: the strongest (positive or negative), the
// highest and the lowest, and r at each.
struct CorrelationAngles {
    int peak, best, lowest;
    double peakCorr, bestCorr, lowestCorr;
};
CorrelationAngles AnglesOf(const TVector& chiCorr);

// Whether the strongest angle has its 90 % intervals.
bool HasIntervals(const PeakEstimate& peak);

// The report's two flat forms, which every front end writes or converts as it stands: a table
// of one row per well (or zone) and target, as the command line's CSV and Python's data frame
// give it, and a record per well, as the command line's JSON and Python's dict give it.

// The columns a field's table has besides the usual: a well's name and zone with formation tops,
// and the spread of the wells' strongest angles with pooled zones.
struct CsvColumns {
    bool Zones = false;
    bool Pool = false;
};

// One field of the table: none, a whole number, a number (written with every digit it needs;
// none where it is not finite, except where noted), a text, or a truth.
using TableCell = std::variant<std::monostate, std::int64_t, double, std::string, bool>;

std::vector<std::string> TableColumns(CsvColumns columns = {});
// What joins a row's warnings in its one "warnings" field.
constexpr const char* kWarningSeparator = " | ";
// The rows of a well: one per target, each as long as TableColumns.
std::vector<std::vector<TableCell>> TableRows(const WellReport& well, CsvColumns columns = {});

// A value of the record: null, a truth, a whole number, a number, a text, a list, or named
// fields in their order.
struct Record {
    using List = std::vector<Record>;
    using Fields = std::vector<std::pair<std::string, Record>>;
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, List, Fields> Value;

    Record() : Value(nullptr) {}
    Record(bool value) : Value(value) {}
    Record(int value) : Value(std::int64_t{value}) {}
    Record(std::int64_t value) : Value(value) {}
    Record(double value) : Value(value) {}
    Record(std::string value) : Value(std::move(value)) {}
    Record(const char* value) : Value(std::string(value)) {}
    Record(List value) : Value(std::move(value)) {}
    Record(Fields value) : Value(std::move(value)) {}
    // The field of that name; throws std::out_of_range when there is none.
    const Record& At(std::string_view name) const;
};

// The well as one record: file, well and zone, warnings, then either the error (with the
// vs_source where it is known) or every figure. Texts are UTF-8.
Record RecordOf(const WellReport& well);

} // namespace velkaro
