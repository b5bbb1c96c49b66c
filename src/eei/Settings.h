#pragma once

#include "eei/ChiScan.h"
#include "eei/VsEstimate.h"
#include "welllog/DataReader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every setting of an analysis, declared once. Each front end turns what the user gave (the
// window's controls, the command line's options, Python's keywords) into this one value, and
// the analysis passes it on whole: the request holds it, the scan holds its ScanSettings part, so
// that no path can lose a setting by forgetting to copy it.

namespace velkaro {

// A curve as the user chose it: by column (from 0, the depth being 0) or by text, which is
// either a column number or a curve's name (a LAS mnemonic or an export column name, any case).
// Neither: nothing chosen. A column may carry a text as well, the name the reports give it.
// Wells of one field name a log differently (DTC in one, DT or DTCO in another): names after
// the first are tried in order when the file has no curve by the first.
// A front end whose user gives a column as a number of its own kind (Python's int) takes every
// text as a name only: a curve may be called "4", and a text of digits then means that curve.
struct CurveChoice {
    int Column = -1;
    std::string Text;
    std::vector<std::string> Alternatives;
    bool NamesOnly = false;
    static CurveChoice AtColumn(int column) { return {column, {}, {}}; }
    static CurveChoice Named(std::string text) { return {-1, std::move(text), {}}; }
    static CurveChoice FirstOf(std::vector<std::string> names);
    // Names tried in order, each only a name, never a column number.
    static CurveChoice NamesFirstOf(std::vector<std::string> names);
    bool IsChosen() const { return Column >= 0 || !Text.empty(); }
    // The name a report gives the curve whatever a well calls it: the text (the first name), or
    // else the column.
    std::string Label() const;
};

// Vs estimated from Vp by a published relation, for a well without a shear log; the mix of
// sandstone and shale takes its shale volume from the curve Shale.
struct VsFromVp {
    VsRelation Relation = VsRelation::Mudrock;
    CurveChoice Shale;
};

struct AnalysisSettings {
    CurveChoice Vp, Vs, Den, Target;
    // Vs from Vp: for every well when Vs names no curve; with Vs named, only for a well that has
    // none of its names, while a well that has one checks the estimate against it.
    std::optional<VsFromVp> VsFrom;
    CurveChoice Color; // nothing chosen: no colour log
    // Further targets correlated with the same EEI logs.
    std::vector<CurveChoice> AlsoTargets;
    // The depth window; empty takes the file's whole depth range as opening it showed it.
    std::optional<double> Top, Bottom;
    // The velocity conversions; FromHeader takes each from its curve's header unit: a slowness
    // in us/ft or us/m is converted to m/s, anything else is taken as it is.
    VelocityConversion VpUnit = VelocityConversion::FromHeader;
    VelocityConversion VsUnit = VelocityConversion::FromHeader;
    // Whether samples outside the physical range of their quantity are set aside.
    bool RangeCheck = true;
    // The angle a well's outputs (its LAS file, its picture) are written at; empty: the angle of
    // its strongest correlation.
    std::optional<int> Chi;
    // Whether the file's other curves are kept with the analysis, as writing a LAS file of the
    // window needs them; without, only the depth and the curves analysed are kept.
    bool KeepAllCurves = true;
    // Constants, bootstrap, threads and the form of depths in messages.
    ScanSettings Scan;
};

// What the settings take, the same whichever front end gives them; each front end words its own
// refusal, naming the setting as its user wrote it.
constexpr int kMostResamples = 1000000;
// A whole angle from -90 to 90.
bool IsChiAngle(double chi);
// K, a mean of (Vs/Vp)^2: a finite number of 0 or more (below 1 for any rock).
bool IsKConstant(double k);
// A normalisation constant: a finite positive number.
bool IsNormConstant(double constant);
// A velocity conversion as written: "auto" or nothing for the one the curve's header unit calls
// for (FromHeader), "none" to take the log as it is, or FROM:TO with FROM one of kFromUnits and
// TO one of kToUnits, in any case. False, and `conversion` untouched, for any other text.
bool ReadConversion(std::string_view text, VelocityConversion& conversion);
// A log file format by name: "las" or "export", in any case; empty for any other name.
std::optional<LogFileFormat> LogFileFormatNamed(std::string_view name);

} // namespace velkaro
