#pragma once

#include "field/WellReport.h"
#include "eei/Analysis.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A zone pooled over a field: the zone's samples of every well analysed as if they were one
// well, to answer which angle suits the zone across the field, beside how far the wells' own
// strongest angles spread.

namespace velkaro {

// The null marker of pooled samples: each well's own marker, and anything its analysis set
// aside, become this one.
inline constexpr double kPooledNullValue = -999.25;

// One zone's samples of one well as its analysis kept them: velocities converted, impossible
// and out-of-range samples made null, further targets checked against their ranges (a further
// target the well lacks is all null).
struct ZoneSamples {
    TVector Depth, Vp, Vs, Den, Target;
    std::vector<TVector> AlsoTargets;
    std::vector<bool> AlsoTargetFound; // whether the well has the further target's curve
    PooledWell Well;                    // the well's window, units and Vs, as analysed
};
ZoneSamples SamplesOfZone(const AnalysisOutcome& zone, const AnalysisRequest& request);

// How the wells' strongest angles spread, as lines (ChiCircle.h): the median along the shortest
// arc that holds them all, and that arc's ends as Min and Max (Min > Max for an arc across +-90,
// where wells at +89 and -89 have the median 90); empty for no well.
std::optional<ChiSpread> SpreadOf(std::vector<double> peakChis);

class PooledZone {
public:
    explicit PooledZone(std::size_t alsoTargets)
        : alsoTargets_(alsoTargets), alsoFound_(alsoTargets, 0), peaks_(alsoTargets + 1) {}
    // One well's samples of the zone, after those of the wells before it, and its strongest
    // angle per target (the target, then each further target; empty where it has none).
    void Add(ZoneSamples&& samples, const std::vector<std::optional<int>>& peakChis);
    // The zone's samples analysed as one well: normalised by their own means and K unless the
    // choices give constants. The samples are handed over to the analysis: a second call finds
    // none. Throws AnalysisError as a well's analysis does.
    WindowAnalysis Analyse(const AnalysisSettings& choices, const std::string& targetName,
                           const std::vector<std::string>& alsoTargetNames, unsigned threads);
    std::size_t Wells() const { return wellsAdded_.size(); }
    // Each well's window, units and Vs, in the order added; kept after Analyse.
    const std::vector<PooledWell>& WellsAdded() const { return wellsAdded_; }
    // How many of the wells have a further target's curve.
    std::size_t WellsWith(std::size_t alsoTarget) const { return alsoFound_[alsoTarget]; }
    // Per target, the spread of the wells' strongest angles.
    std::optional<ChiSpread> Spread(std::size_t target) const { return SpreadOf(peaks_[target]); }

private:
    // Each well's samples as they came, joined only for the analysis: a log grown well by well
    // would be copied each time it outgrew its buffer, and leave the old buffers behind.
    std::vector<ZoneSamples> parts_;
    std::size_t alsoTargets_;
    std::vector<std::size_t> alsoFound_;
    std::vector<std::vector<double>> peaks_;
    std::vector<PooledWell> wellsAdded_;
};

} // namespace velkaro
