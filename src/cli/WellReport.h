#pragma once

#include "eei/ChiScan.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// What the command line reports of each well: a few figures and the correlation curves, kept
// apart from the well's data so that a field of thousands of wells costs memory only for the
// wells being analysed.

namespace velkaro {

// One target's correlations with the well's EEI logs.
struct TargetReport {
    std::string Name;  // as the user named it (the first of alternatives)
    std::string Curve; // the well's curve taken for it
    TVector ChiCorr;   // 181 values; empty when Error says why there are none
    std::string Error;
};

// Where the normalisation constants of a well's EEI came from.
enum class ConstantsSource { Window, Given, Wells };

struct WellReport {
    std::string File;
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

// One row per well and target; fields that hold a comma, a quote or a line break are quoted.
void WriteCsvHeader(std::ostream& out);
void WriteCsvRows(const WellReport& well, std::ostream& out);

// The well as one JSON object on one line (an element of the array the run prints).
std::string JsonOf(const WellReport& well);

} // namespace velkaro
