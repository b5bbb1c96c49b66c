/*
 * Gathers one zone's samples from many wells and analyses them as a single well. SamplesOfZone
 * cuts a finished analysis down to the zone's logs and rewrites its nulls to one shared marker,
 * which lets wells with different markers share a column. PooledZone::Add stores those samples and
 * collects the wells' strongest angles. Analyse then joins the stored parts log by log and scans
 * the result, using the samples up, while the angles and well details stay for SpreadOf and the
 * accessors.
 */
#include "field/PooledZones.h"

#include <algorithm>
#include <cmath>

namespace velkaro {

namespace {

// A windowed log with its nulls, and any value outside `range`, as the pooled null marker.
TVector Pooled(std::span<const double> log, double null,
               const std::optional<PhysicalRange>& range = std::nullopt) {
    TVector pooled(log.begin(), log.end());
    for (double& v : pooled) {
        // NaN equals nothing, itself included, so the marker test alone would let it through. Both
        // range ends are kept: with a range of 1 to 3, a 3 stays and a 3.1 becomes null.
        if (v == null || !std::isfinite(v) || (range && (v < range->Low || v > range->High))) {
            v = kPooledNullValue;
        }
    }
    return pooled;
}

// One log of every part, one after the other in one buffer, each part's given back once copied;
// `log` picks the log out of a part.
template <typename Log> TVector Joined(std::vector<ZoneSamples>& parts, const Log& log) {
    std::size_t total = 0;
    for (ZoneSamples& part : parts) {
        total += log(part).size();
    }
    TVector joined;
    joined.reserve(total);
    for (ZoneSamples& part : parts) {
        joined.insert(joined.end(), log(part).begin(), log(part).end());
        // Swapping with an empty vector releases the buffer, where clear() would keep its
        // capacity. Memory thus holds at most about one kind of log twice.
        TVector().swap(log(part));
    }
    return joined;
}

// The log a member names.
auto Member(TVector ZoneSamples::*log) {
    // The explicit reference return matters: Joined empties the part's own vector through it, not
    // a copy.
    return [log](ZoneSamples& part) -> TVector& { return part.*log; };
}

} // namespace

ZoneSamples SamplesOfZone(const AnalysisOutcome& zone, const AnalysisRequest& request) {
    const WindowAnalysis& w = zone.Result;
    const double null = w.WindowNullValue;
    ZoneSamples samples;
    samples.Depth = w.DepthWin;
    samples.Vp = Pooled(w.VpWin, null);
    samples.Vs = Pooled(w.VsWin, null);
    samples.Den = Pooled(w.DenWin, null);
    samples.Target = Pooled(w.TargetWin, null);
    samples.Well = {zone.Source.Path, w.FirstDepth, w.LastDepth,
                    request.CurveLines.empty() ? std::string() : request.CurveLines[0].Unit,
                    w.VpUnit, w.VsUnit, w.VsFrom};
    // Further targets are read from whole curves, unlike the logs above, which are already cut to
    // the window. With a top index of 100 and 50 depths, samples 100 to 149 are taken.
    const auto first = static_cast<std::size_t>(zone.Window.TopIndex);
    const std::size_t count = w.DepthWin.size();
    for (std::size_t t = 0; t < request.AlsoTargets.size(); ++t) {
        const int column = request.AlsoTargets[t];
        samples.AlsoTargetFound.push_back(column >= 0);
        if (column < 0) {
            // An all-null column keeps this well's samples aligned with its depths once the parts
            // are joined.
            samples.AlsoTargets.emplace_back(count, kPooledNullValue);
            continue;
        }
        const SampleVector& curve = zone.Data.Curves[static_cast<std::size_t>(column)];
        const std::optional<PhysicalRange> range =
            t < request.AlsoTargetRanges.size() ? request.AlsoTargetRanges[t] : std::nullopt;
        samples.AlsoTargets.push_back(
            Pooled(std::span<const double>(curve).subspan(first, count), null, range));
    }
    return samples;
}

std::optional<ChiSpread> SpreadOf(std::vector<double> peakChis) {
    if (peakChis.empty()) {
        return std::nullopt;
    }
    const ChiArc arc = ArcOf(peakChis);
    return ChiSpread{static_cast<int>(peakChis.size()), arc.Median, arc.Low, arc.High};
}

void PooledZone::Add(ZoneSamples&& samples, const std::vector<std::optional<int>>& peakChis) {
    // Each part must have exactly as many further targets as the pool, since Analyse indexes them
    // without a check.
    samples.AlsoTargets.resize(alsoTargets_, TVector(samples.Depth.size(), kPooledNullValue));
    for (std::size_t t = 0; t < alsoTargets_ && t < samples.AlsoTargetFound.size(); ++t) {
        alsoFound_[t] += samples.AlsoTargetFound[t] ? 1 : 0;
    }
    // Copied before the move below empties the samples.
    wellsAdded_.push_back(samples.Well);
    parts_.push_back(std::move(samples));
    // Slot 0 is the main target, so further target t has its angles in slot t + 1.
    for (std::size_t t = 0; t < peaks_.size() && t < peakChis.size(); ++t) {
        if (peakChis[t]) {
            peaks_[t].push_back(*peakChis[t]);
        }
    }
}

WindowAnalysis PooledZone::Analyse(const AnalysisSettings& choices, const std::string& targetName,
                                   const std::vector<std::string>& alsoTargetNames,
                                   unsigned threads) {
    ScanInput::OwnedLogs logs;
    logs.Depth = Joined(parts_, Member(&ZoneSamples::Depth));
    logs.Vp = Joined(parts_, Member(&ZoneSamples::Vp));
    logs.Vs = Joined(parts_, Member(&ZoneSamples::Vs));
    logs.Den = Joined(parts_, Member(&ZoneSamples::Den));
    logs.Target = Joined(parts_, Member(&ZoneSamples::Target));
    std::vector<TVector> also;
    for (std::size_t t = 0; t < alsoTargets_; ++t) {
        also.push_back(Joined(parts_, [t](ZoneSamples& part) -> TVector& {
            return part.AlsoTargets[t];
        }));
    }
    parts_.clear();
    ScanInput input;
    input.Depth = logs.Depth;
    input.Vp = logs.Vp;
    input.Vs = logs.Vs;
    input.Den = logs.Den;
    input.Target = logs.Target;
    // The scan takes the joined logs over instead of copying them once more.
    input.Owned = &logs;
    input.NullValue = kPooledNullValue;
    for (const TVector& log : also) {
        input.AlsoTargets.emplace_back(log);
    }
    input.TargetName = targetName;
    input.AlsoTargetNames = alsoTargetNames;
    input.Settings = choices.Scan;
    // Set after the settings are copied, which would otherwise overwrite the caller's thread
    // count.
    input.Settings.Threads = threads;
    return ScanChiAngles(input);
}

} // namespace velkaro
