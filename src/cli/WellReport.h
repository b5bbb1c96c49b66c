#pragma once

#include "eei/ChiScan.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// What the command line reports of each well: a few figures and the correlation curves, kept
// apart from the well's data so that a field of thousands of wells costs memory only for the
// wells being analysed.

namespace velkaro {

// How the strongest angles of a zone's wells spread, beside the zone's pooled analysis.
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
    std::optional<ChiSpread> WellsPeakChi; // a pooled zone's: its wells' strongest angles
};

// Where the normalisation constants of a well's EEI came from.
enum class ConstantsSource { Window, Given, Wells };

struct WellReport {
    std::string File;
    // With formation tops: the well's name in the tops file and the zone analysed.
    bool Zoned = false;
    std::string Well, Zone;
    std::string Error; // the well failed: nothing but File, Warnings and target names below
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
    PeakEstimate Peak;                 // of the target
    std::vector<TargetReport> Targets; // the target, then each further target
};

// The well as text: its name, the parameters report, K, the window and the angles of the
// highest, lowest and strongest correlation and the selected one; a line per further target.
void WriteText(const WellReport& well, std::ostream& out);

// The columns a run's CSV has besides the usual: a well's name and zone with formation tops,
// and the spread of the wells' strongest angles with pooled zones.
struct CsvColumns {
    bool Zones = false;
    bool Pool = false;
};

// One row per well and target; fields that hold a comma, a quote or a line break are quoted.
void WriteCsvHeader(std::ostream& out, CsvColumns columns = {});
void WriteCsvRows(const WellReport& well, std::ostream& out, CsvColumns columns = {});

// The well as one JSON object on one line (an element of the array the run prints).
std::string JsonOf(const WellReport& well);

} // namespace velkaro
