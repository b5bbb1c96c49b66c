#pragma once

#include "eei/ChiCircle.h"
#include "eei/PhysicalRanges.h"
#include "eei/Vectors.h"
#include "eei/VsEstimate.h"
#include "welllog/NumberText.h"
#include "welllog/Progress.h"
#include "welllog/VelocityUnits.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velkaro {

// What the scan promises on every machine, kernel set and thread count: each mean, K, EEI value
// and EEI range within this relative distance of the same formulas evaluated in long double, and
// each correlation within this absolute distance. Results are not promised to the bit: the
// exponential and the order of the sums differ between machines and libraries.
constexpr double kEEIRelativeTolerance = 1e-13;
constexpr double kCorrelationTolerance = 1e-12;

// The exponents of the three normalised logs in EEI at one angle (Whitcombe et al., 2002):
// EEI(chi) = (AvgVp AvgDen) (Vp/AvgVp)^p (Vs/AvgVs)^q (Den/AvgDen)^r with
// p = cos chi + sin chi, q = -8 K sin chi, r = cos chi - 4 K sin chi. The angle is converted to
// radians and the sine and cosine taken in extended precision; each exponent is kept as a double.
struct EEIExponents {
    double p = 0;
    double q = 0;
    double r = 0;
};
EEIExponents ExponentsAt(double chi, double k);

// The angle chi in radians, as a double: chi * pi / 180 formed in extended precision.
double ChiRadians(double chi);

// EEI logs of single angles, computed on demand from the window's logs: a 181 x N matrix of a
// long window would not fit in memory. The last angle asked for is kept.
class EEILogs {
public:
    EEILogs() = default;
    // lnVp, lnVs, lnDen: natural logarithms of each sample's ratio to its window mean (any
    // finite value where `valid` is 0: a log is null there). scale = AvgVp * AvgDen.
    EEILogs(TVector lnVp, TVector lnVs, TVector lnDen, std::vector<unsigned char> valid,
            double scale, double k, double nullValue);

    // The EEI log at chi over the window, NullValue where Vp, Vs or density is null. Empty
    // before an analysis.
    const TVector& Row(int chi) const;

private:
    TVector lnVp_, lnVs_, lnDen_;
    std::vector<unsigned char> valid_;
    double scale_ = 0;
    double k_ = 0;
    double null_ = 0;
    mutable int cachedChi_ = kChiMin - 1;
    mutable TVector cache_;
};

// The angle of the strongest correlation, positive or negative (the first one on ties): a
// target that falls as EEI rises, such as water saturation, peaks in the negative. Values that
// are not finite (angles a curve has no correlation at) are passed over.
int PeakChi(std::span<const double> chiCorr);

// The bounds of a range that holds no value yet.
constexpr double kEmptyMin = std::numeric_limits<double>::infinity();
constexpr double kEmptyMax = -std::numeric_limits<double>::infinity();

// Samples of one log that no rock can have (a velocity or density of 0 or below, or not finite
// after unit conversion, such as the velocity of a slowness of 0), or that lie outside the
// physical range of their quantity, which the analysis treats as null: logging tools write such
// values where they lost the signal.
struct SetAsideSamples {
    std::string Log;            // "Vp", "Vs", "Den", or a target's curve name
    std::int32_t Count = 0;     // samples set aside in the window
    std::int32_t NotFinite = 0; // of them, those without a finite value
    double FirstDepth = 0.0;    // depth of the first of them
    // The range the samples lay outside of; empty for samples of 0 or below or not finite.
    std::optional<PhysicalRange> Outside;
    // Depths where Vs/Vp reaches kMaxVelocityRatio, at which both velocities are set aside
    // (Log is then "Vs/Vp").
    bool VelocityRatio = false;
};

// The ratio Vs/Vp no rock reaches: at sqrt(3)/2 the bulk modulus rho (Vp^2 - 4/3 Vs^2) is 0,
// and above it negative.
constexpr double kMaxVelocityRatio = 0.86602540378443864676;

// The strongest correlation of EEI with the target, positive or negative, and how far to trust
// it. Figures that were not computed are NaN.
struct PeakEstimate {
    static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    int Chi = 0; // the whole angle of the largest |r|
    double Corr = kNone;
    double FineChi = kNone; // the angle of the largest |r| to 0.05 degrees, and r there
    double FineCorr = kNone;
    // Spearman's rank correlation at Chi: far from Pearson's r, a few extreme samples rule r.
    double Spearman = kNone;
    // The most paired samples that share one target value, and that value: many ties (a
    // saturation clipped at 1) part the two measures as well.
    std::int32_t Pairs = 0; // samples with EEI and a valid target
    std::int32_t TargetTies = 0;
    double TiedTarget = kNone;
    // 90 % intervals of the strongest angle and of its correlation, from a bootstrap that draws
    // whole blocks of neighbouring depths; none when no resamples were asked for. The angle's
    // interval runs from ChiLow up to ChiHigh; one across the ends of the range, where +90 and
    // -90 meet as one line (ChiCircle.h), runs from ChiLow up to +90 and on from -90 to ChiHigh,
    // and has ChiLow > ChiHigh. The correlation's is that of resamples whose angle lay across
    // the ends with the sign of r turned, as it is at the estimate's end.
    int Resamples = 0;
    std::int32_t BlockLength = 0; // samples per block
    std::int32_t Blocks = 0;
    double ChiLow = kNone, ChiHigh = kNone;
    double CorrLow = kNone, CorrHigh = kNone;
    bool ChiIntervalWraps() const { return ChiLow > ChiHigh; }
    // The resamples that peak on another branch of r(chi) (Bootstrap.h): their share, and their
    // median angle and r, NaN where none does.
    double OtherBranchShare = kNone;
    double OtherBranchChi = kNone, OtherBranchCorr = kNone;
    // Whether enough resamples peak on another branch that the angle is ambiguous between two.
    bool SplitsBranches() const { return OtherBranchShare >= kSplitShare; }
    static constexpr double kSplitShare = 0.05;
};

// The angle of the largest |r| on a grid of 0.05 degrees within a degree of the strongest whole
// angle of chiCorr (181 correlations, -90 to +90), where |r| has a single peak, and r there. The
// whole angles' r are chiCorr's, the others' correlationAt(chi)'s, taken on up to `threads`
// threads. The grid runs on round the ends of the range, as the line does (ChiCircle.h): beyond
// +90 lie -89.95, -89.9 ..., each with its own r.
struct FineAngle {
    double Chi = 0;
    double Corr = 0;
};
FineAngle FinePeakNear(std::span<const double> chiCorr,
                       const std::function<double(double)>& correlationAt, unsigned threads);

// The seed of the bootstrap when none is given: the same input gives the same intervals.
constexpr std::uint64_t kDefaultBootstrapSeed = 20021001;

// The constants EEI is normalised by: in one well, the window means of Vp, Vs and density; across
// a field, the same three in every well, so that the wells' EEI logs compare.
struct NormConstants {
    double Vp = 0;
    double Vs = 0;
    double Den = 0;
};

// The rule for the constants of EEI, the same for a window's and for logs given whole, and the
// one each front end checks its settings by (IsNormConstant, IsKConstant): throws AnalysisError
// for a normalisation constant that is not a finite positive number, or a K that is not a finite
// number of 0 or more.
void RequireNormConstants(const NormConstants& norms);
void RequireK(double k);
// K as an analysis takes it from its logs: the mean of (Vs/Vp)^2 over the samples where neither
// velocity is `null`; empty when there is none.
std::optional<double> MeanSquaredVelocityRatio(std::span<const double> vp,
                                               std::span<const double> vs, double null);

// A further target's correlations with the same EEI logs and its strongest angle, with every
// figure the target's has, or why it has none.
struct TargetCorrelation {
    TVector ChiCorr; // 181 values; empty when Error says why there are none
    std::string Error;
    PeakEstimate Peak;
};

// Everything one analysis computes over its depth window.
struct WindowAnalysis {
    std::int32_t WindowLast = 0; // highest index of every windowed vector
    // The null marker of the file the window was cut from: the windowed logs and the EEI rows
    // hold it where a sample is absent, whatever file is opened afterwards.
    double WindowNullValue = 0.0;
    // The window's logs; Vp and Vs after unit conversion, and impossible samples of the three
    // elastic logs replaced by the null marker (listed in SetAside).
    TVector DepthWin, VpWin, VsWin, DenWin, TargetWin;
    TVector ColorWin; // empty when no colour log is chosen
    double FirstDepth = 0.0, LastDepth = 0.0;
    // The normalisation constants EEI was computed with: the window means of the logs after unit
    // conversion, each over its own non-null samples, unless constants were given.
    double AvgVp = 0.0, AvgVs = 0.0, AvgDen = 0.0;
    // Mean of (Vs/Vp)^2 over the samples where both are valid, unless a K was given.
    double K = 0.0;
    // Extremes of the non-null samples; an empty range (nothing qualifies, no colour log, no
    // analysis yet) has min > max.
    double TargetMin = kEmptyMin, TargetMax = kEmptyMax;
    double ColorMin = kEmptyMin, ColorMax = kEmptyMax;
    // Per angle, the extremes of EEI over the samples whose target is valid, and over all angles.
    TVector EEIMinByChi, EEIMaxByChi;
    double EEIMin = kEmptyMin, EEIMax = kEmptyMax;
    // Per angle, the correlation of EEI with the target.
    TVector ChiCorr;
    // Per further target asked for, in the order asked, its correlations with the same EEI.
    std::vector<TargetCorrelation> AlsoTargetCorr;
    // Valid samples of each elastic log in the window after set-aside, and the window's own
    // means of them: what a mean over several wells weights each well by.
    std::int32_t ValidVp = 0, ValidVs = 0, ValidDen = 0;
    NormConstants WindowMeans;
    // The EEI log of any angle.
    EEILogs EEIRows;
    // Per elastic log with impossible samples, how many were set aside; empty when none were.
    std::vector<SetAsideSamples> SetAside;
    // The conversions of the velocities, where each came from and the unit analysed.
    UnitInForce VpUnit, VsUnit;
    // Where Vs came from: a curve of the well, or an estimate from Vp.
    VsSource VsFrom;
    // Whether samples outside their quantity's physical range were set aside.
    bool RangeChecked = true;
    // The strongest correlation with the target.
    PeakEstimate Peak;
    // What the user should know about how the analysis was made, such as a slowness log
    // analysed without conversion.
    std::vector<std::string> Notes;
};

// True when a range holds at least one value.
inline bool HasRange(double min, double max) {
    return min <= max;
}

// The settings of a scan besides its logs: a part of every analysis's settings (see
// AnalysisSettings), held whole by the scan so that no setting is copied field by field on the
// way from a front end to the scan.
struct ScanSettings {
    // Constants given for a run over a field, instead of those of this window.
    std::optional<NormConstants> Norms;
    std::optional<double> K;
    // Resamples of the bootstrap of the strongest angle (0: no intervals), its seed, and its
    // block length in samples (0: chosen from the data).
    int Resamples = 1000;
    std::uint64_t Seed = kDefaultBootstrapSeed;
    std::size_t BlockLength = 0;
    // Threads the analysis may use, for reading and scanning alike; 0 lets each decide (the scan
    // takes one for a short window, where a thread costs more than it saves, both cores for a
    // long one).
    unsigned Threads = 0;
    NumberFormat MessageFormat; // for depths quoted in messages
};

// The logs of one depth window, as cut from the file, and how to read them.
struct ScanInput {
    std::span<const double> Depth, Vp, Vs, Den, Target;
    std::span<const double> Color; // empty: no colour log
    double NullValue = 0.0;
    VelocityConversion VpUnit = VelocityConversion::Unchanged; // resolved: never FromHeader
    VelocityConversion VsUnit = VelocityConversion::Unchanged;
    // How the scan is made: constants, bootstrap, threads, the form of depths in messages.
    ScanSettings Settings;
    // Further targets, each as long as Target, correlated with the same EEI logs in the same pass.
    std::vector<std::span<const double>> AlsoTargets;
    // The physical ranges of the logs in the units they are analysed in; a log without one is
    // not checked. AlsoTargetRanges is empty or has one entry per further target.
    std::optional<PhysicalRange> VpRange, VsRange, DenRange, TargetRange;
    std::vector<std::optional<PhysicalRange>> AlsoTargetRanges;
    // Whether Vp and Vs are known to be velocities (in m/s, ft/s or km/s as analysed), and not
    // slownesses or logs of unknown unit: only then is Vs above Vp impossible, and the scan
    // refuses logs that look swapped. Pairs of Vs/Vp at or above kMaxVelocityRatio are set aside
    // where, besides, both velocities have their physical ranges checked.
    bool VelocitiesKnown = false;
    // The targets' curve names, for what is reported of them.
    std::string TargetName = "Target";
    std::vector<std::string> AlsoTargetNames;
    // Logs the scan may take over instead of copying them: each one that is not empty holds
    // exactly what its span shows. An analysis that keeps nothing else of the file hands its
    // logs over, and a long window is not copied once more.
    struct OwnedLogs {
        TVector Depth, Vp, Vs, Den, Target, Color;
    };
    OwnedLogs* Owned = nullptr;
    // Where the scan reports the angles done and learns that the user stopped it; may be null.
    Progress* ProgressReport = nullptr;
};

// Computes EEI for every whole chi from -90 to 90 over the window and correlates each with the
// target, then finds the strongest angle to 0.05 degrees, Spearman's correlation there and, with
// resamples, the intervals of both. Velocities and densities of 0 or below or not finite, and
// samples outside their ranges, are set aside as null. Throws
// AnalysisError, saying what is wrong and where, for a window of one sample, a log without a
// valid sample, fewer than two depths with all four logs valid, or a target or EEI that does not
// vary.
// A further target that cannot be correlated gets its reason in its Error instead.
WindowAnalysis ScanChiAngles(const ScanInput& input);

// The window's logs cut, converted and cleared of impossible samples, with their means and valid
// counts (WindowMeans, ValidVp...), K and the target range, without the angle scan: what a mean
// over a field's wells is made of. Throws as ScanChiAngles does for an empty window or a log
// without a valid sample.
WindowAnalysis MeasureWindow(const ScanInput& input);

} // namespace velkaro
