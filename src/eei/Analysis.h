#pragma once

#include "eei/AnalysisOutcome.h"
#include "eei/ChiScan.h"
#include "eei/Settings.h"
#include "welllog/DataReader.h"
#include "welllog/LogFile.h"
#include "welllog/NumberText.h"
#include "welllog/VelocityUnits.h"

#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One analysis of a well-log file, the same for every front end: what the user chose becomes a
// request, the request an outcome, and a complete outcome is committed to the analysis state.

namespace velkaro {

// Vs from Vp as an analysis makes it: the relation, the column of the mix's shale volume (-1
// for the other relations) and its name, and the km/s in one unit of Vp after its conversion.
struct EstimatedVsRequest {
    VsRelation Relation = VsRelation::Mudrock;
    int Shale = -1;
    std::string ShaleName;
    double ShalePerUnit = 1.0; // the fraction in one unit of the shale curve (0.01 for %)
    double KmPerSecond = 0.001;
};

// Everything one analysis of a file needs: where and how to read it, which curves play which
// part, the depth window and the conversions. Curve indices count the file's columns from 0 (the
// depth); Color -1 means none.
struct AnalysisRequest {
    std::string Path;
    LogFileFormat Format = LogFileFormat::Las;
    TextEncoding Encoding = TextEncoding::EightBit; // as opening the file found it
    std::vector<CurveItem> CurveLines;              // one per column, as the header gives them
    std::vector<std::string> WellItems;             // the other ~Well items, as written
    LasExtras Extras;                               // the rest of the header, as written
    int CurveCount = 0;
    bool WrapMode = false;
    LasDelimiter Delimiter = LasDelimiter::Blanks; // how LAS data values are separated
    bool LasVersion3 = false;                      // LAS sections named as LAS 3.0 names them
    double NullValue = kCustomaryLasNullValue;
    double DeclaredDepthStep = 0.0; // as the header declares it
    std::optional<long double> DeclaredStop; // as a LAS header declares it
    int Vp = -1, Vs = -1, Den = -1, Target = -1, Color = -1;
    double Top = 0.0, Bottom = 0.0;
    UnitInForce VpUnit, VsUnit;
    // Vs from Vp, where the settings ask for it. Where the well has no measured Vs, the estimate
    // takes its part as a curve of its own, the column after the file's (Vs is CurveCount, the
    // last of CurveLines); beside a measured Vs it is made to be checked against it.
    std::optional<EstimatedVsRequest> VsEstimate;
    bool VsIsEstimated() const { return VsEstimate.has_value() && Vs == CurveCount; }
    // Columns of further targets, -1 for one the file lacks; AlsoTargetMissing (as long) says
    // why for those, and is empty text for the others.
    std::vector<int> AlsoTargets;
    std::vector<std::string> AlsoTargetMissing;
    // The physical ranges the logs are checked against (see ScanInput), by the curves' units;
    // none when the settings turn the check off.
    std::optional<PhysicalRange> VpRange, VsRange, DenRange, TargetRange;
    std::vector<std::optional<PhysicalRange>> AlsoTargetRanges;
    // Every setting of the analysis as it was given, held whole.
    AnalysisSettings Settings;
    // What the user should know about the choices before trusting the result; carried into the
    // analysis's notes.
    std::vector<std::string> Notes;
};

// The request for analysing an opened file with the user's choices. Throws AnalysisError for a
// curve that is not chosen or not in the file, and for a window end the file cannot supply.
// (A front end asks for the curves in its own words before it gets here.)
AnalysisRequest MakeAnalysisRequest(const OpenedLogFile& file, const AnalysisSettings& choices);

// Where the request's Vs comes from, as the outputs name it: the well's curve, or the estimate
// from Vp and its relation; an estimate made to be checked against a measured Vs is named, but
// its comparison is the analysis's to make (Check stays empty here). Known once the request is
// made, so that a well whose analysis then fails still says where its Vs would have come from.
VsSource VsSourceOf(const AnalysisRequest& request);

// Reads the data of the file's text (its bytes, decoded as the request's Encoding says), finds
// the depth window and scans the chi angles over it.
// Throws the reader's, the window search's or the scan's error; nothing is returned half done.
// With `progress`, reports how far the read and the scan have come and stops with
// CancelledError when asked to.
AnalysisOutcome AnalyseLogText(std::string_view bytes, const AnalysisRequest& request,
                               Progress* progress = nullptr);
// The same, reading the file the request names. A file whose data would need more memory than
// is free is refused before any of it is read.
AnalysisOutcome AnalyseLogFile(const AnalysisRequest& request, Progress* progress = nullptr);

// Every curve of an opened file's data, read as an analysis reads them: depth increasing (a log
// recorded upwards turned round), absent values as the file's null marker; with what reading
// them found that the user should know (values read as absent, data ending short of STOP), as
// an analysis's notes give it. Throws the reader's errors, and refuses a file whose data would
// need more memory than is free.
struct LogRead {
    LogData Data;
    std::vector<std::string> Notes;
};
LogRead ReadLogFile(const OpenedLogFile& file, unsigned threads = 0);

// An analysis as AnalyseLogFile's of data read elsewhere (arrays of a notebook): the curves the
// request describes, depth first and increasing, absent values as the request's null marker.
AnalysisOutcome AnalyseLogData(LogData data, const AnalysisRequest& request);

// A depth window of a file read once for several: its top, and its bottom or none for the
// deepest sample of the data.
struct DepthRange {
    double Top = 0.0;
    std::optional<double> Bottom;
};
// Hands over one window's outcome, or the error that window failed with (the other is null). The
// outcome's data are the whole file's, shared by every window: valid only during the call.
using WindowDone =
    std::function<void(std::size_t window, const AnalysisOutcome*, const std::exception*)>;
// Reads the file the request names once and analyses each window over its data, in order, as
// AnalyseLogFile with that Top and Bottom would (the request's own Top and Bottom are not used):
// a well's zones cost one reading of its file. A window that fails (no sample in it, a log
// without valid samples) goes to `done` with its error and the next is analysed. Throws the
// reader's errors, before any window is analysed.
void AnalyseLogFileWindows(const AnalysisRequest& request, std::span<const DepthRange> windows,
                           const WindowDone& done);

// Reads the file the request names and measures its window (see MeasureWindow), without the
// angle scan.
WindowAnalysis MeasureLogFile(const AnalysisRequest& request);

// One well's share in the normalisation constants of a field: its window means and the valid
// samples each is taken over.
struct WellMeans {
    NormConstants Means;
    std::int64_t ValidVp = 0, ValidVs = 0, ValidDen = 0;
};
WellMeans MeansOf(const WindowAnalysis& measured);
// The field's normalisation constants: each well's window mean weighted by its valid samples,
// which is the mean over every valid sample of every well, so that a long well counts for more
// than a short one. Throws AnalysisError for no well.
NormConstants FieldMeans(std::span<const WellMeans> wells);

// Refuses, with an AnalysisError, a file whose data need more memory to analyse than
// `freeBytes` (0: unknown, no refusal). The need is estimated from the file's size and the
// length of its first lines.
void RequireMemoryFor(std::string_view text, int curveCount, std::uint64_t freeBytes);

// The normalisation constants of EEI, as the parameters report shows them:
// "EEI parameters:", then "avg Vp:", "avg Vs:" and "avg Den:" each with a tab and the mean,
// then one line per log whose impossible samples were set aside, the units the velocities were
// converted with ("Units: Vp us/ft → m/s, Vs no conversion") and the analysis's notes.
std::vector<std::string> ParametersReport(const WindowAnalysis& result, const NumberFormat& format);
// The same without the notes, for a report that gives them elsewhere (the window's, after the
// answer).
std::vector<std::string> ConstantsReport(const WindowAnalysis& result, const NumberFormat& format);

// What a scan's strongest angles call for the user to know, each target's in turn (the target,
// then each further target with its name, those without figures passed over): Pearson's r far
// from Spearman's rank correlation, and resamples that peak on another branch of r(chi).
std::vector<std::string> PeakWarnings(const WindowAnalysis& result, const std::string& targetName,
                                      const std::vector<std::string>& alsoTargetNames,
                                      const NumberFormat& format);

// The 90 % interval of the strongest angle in words, with one decimal: "12.0 to 15.3", or for
// an interval across the ends of the range, "85.2 to -86.9 across ±90".
std::string ChiIntervalText(const PeakEstimate& peak, const NumberFormat& format);

// The correlation table of an analysis as CSV: a header line "chi," and the target's name, then
// a further target's name for each; then a row for each whole chi from -90 to 90, each
// correlation with every digit it needs (empty for a further target without correlations).
// Lines end in LF.
std::string CorrelationCsv(const WindowAnalysis& result, const std::string& targetName,
                           const std::vector<std::string>& alsoTargetNames);

// "Vp: 3 samples <= 0 set aside (first at 3539.5)", or for samples outside a physical range,
// "NPHI: 7 samples outside -0.15 to 1.5 (V/V_DECIMAL) set aside (first at 9001)".
std::string SetAsideText(const SetAsideSamples& samples, const NumberFormat& format);

// EEI of logs given whole (a notebook's arrays), at each angle of `chis`: row i of `rows` (each
// as long as the logs) is the log at chis[i], NaN where Vp, Vs or density is not a positive
// number. The constants default to those an analysis of these logs takes, by the same rule: each
// log's mean over its valid samples, and K the mean of (Vs/Vp)^2 where both velocities are
// valid. Throws AnalysisError for constants that break that rule, or that the logs cannot give.
void EEIOfLogs(std::span<const double> vp, std::span<const double> vs,
               std::span<const double> den, std::span<const double> chis,
               const std::optional<NormConstants>& norms, const std::optional<double>& k,
               double* rows);

// The angle of the highest and of the lowest correlation (the first one on ties).
int BestChi(std::span<const double> chiCorr);
int LowestChi(std::span<const double> chiCorr);
inline int BestChi(const WindowAnalysis& result) {
    return BestChi(result.ChiCorr);
}
inline int LowestChi(const WindowAnalysis& result) {
    return LowestChi(result.ChiCorr);
}
inline int PeakChi(const WindowAnalysis& result) {
    return PeakChi(result.ChiCorr);
}

} // namespace velkaro
