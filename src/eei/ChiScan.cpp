#include "eei/ChiScan.h"

#include "eei/Bootstrap.h"
#include "eei/EEIKernel.h"
#include "eei/Ranks.h"
#include "eei/Settings.h"
#include "welllog/Errors.h"
#include "welllog/VelocityUnits.h"
#include "welllog/Workers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>

namespace velkaro {

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr double kInf = std::numeric_limits<double>::infinity();
// Samples summed in double before the block total goes into an extended sum: keeps the
// correlation of a million samples as exact as a two-pass sum in extended precision.
constexpr std::size_t kBlock = 1024;
// Samples every angle of a thread goes over before the next stretch: the five arrays the kernel
// reads (320 KB) stay in the core's cache while its 90 angles pass over them, instead of coming
// from memory 90 times. A multiple of kBlock, so that each angle's sums see the same blocks.
constexpr std::size_t kStretch = 8 * kBlock;
// Sample-angle pairs from which a second thread pays for its start.
constexpr std::size_t kThreadedWork = 2000000;

std::string DepthText(double depth, const NumberFormat& format) {
    return GeneralText(depth, kEditableDigits, format);
}

// Extremes of the non-null values; empty (+inf, -inf) when there are none.
void TakeRange(const TVector& log, double null, double& min, double& max) {
    min = kInf;
    max = -kInf;
    for (const double v : log) {
        if (v != null) {
            min = std::min(min, v);
            max = std::max(max, v);
        }
    }
}

unsigned ThreadsFor(const ScanInput& in) {
    if (in.Settings.Threads > 0) {
        return in.Settings.Threads;
    }
    if (in.Depth.size() * static_cast<std::size_t>(kChiCount) < kThreadedWork) {
        return 1;
    }
    return ThreadsForOneJob();
}

// Runs each job on a worker of its own, at most `threads` at once; each job stands alone.
template <typename... Jobs> void RunSideBySide(unsigned threads, const Jobs&... jobs) {
    const std::array<std::function<void()>, sizeof...(Jobs)> all{jobs...};
    const unsigned workers = std::max(1u, std::min<unsigned>(threads, all.size()));
    RunWorkers(workers, [&](unsigned worker) {
        for (std::size_t i = worker; i < all.size(); i += workers) {
            all[i]();
        }
    });
}

// Step 1: the window's logs as copies the analysis owns, with the velocities converted to the
// unit asked for; target and colour ranges and the window's end depths.
WindowAnalysis CutAndConvert(const ScanInput& in, unsigned threads) {
    const double null = in.NullValue;
    WindowAnalysis w;
    w.WindowLast = static_cast<std::int32_t>(in.Depth.size() - 1);
    w.WindowNullValue = null;
    const auto take = [&](TVector& window, std::span<const double> log,
                          TVector ScanInput::OwnedLogs::*owned) {
        if (in.Owned != nullptr && !(in.Owned->*owned).empty()) {
            window = std::move(in.Owned->*owned);
        } else {
            window.assign(log.begin(), log.end());
        }
    };
    take(w.DepthWin, in.Depth, &ScanInput::OwnedLogs::Depth);
    take(w.VpWin, in.Vp, &ScanInput::OwnedLogs::Vp);
    take(w.VsWin, in.Vs, &ScanInput::OwnedLogs::Vs);
    take(w.DenWin, in.Den, &ScanInput::OwnedLogs::Den);
    take(w.TargetWin, in.Target, &ScanInput::OwnedLogs::Target);
    take(w.ColorWin, in.Color, &ScanInput::OwnedLogs::Color);
    w.FirstDepth = w.DepthWin.front();
    w.LastDepth = w.DepthWin.back();
    w.VpUnit.Code = in.VpUnit;
    w.VsUnit.Code = in.VsUnit;
    const auto convert = [null](TVector& log, VelocityConversion unit) {
        for (double& v : log) {
            if (v != null) {
                v = ConvertVelocity(unit, v);
            }
        }
    };
    RunSideBySide(
        threads, [&] { convert(w.VpWin, in.VpUnit); }, [&] { convert(w.VsWin, in.VsUnit); });
    return w;
}

bool InRange(double v, const std::optional<PhysicalRange>& range) {
    return !range || (v >= range->Low && v <= range->High);
}

// Counts a sample set aside at depth.
void Count(SetAsideSamples& samples, double v, double depth) {
    if (samples.Count == 0) {
        samples.FirstDepth = depth;
    }
    ++samples.Count;
    samples.NotFinite += std::isfinite(v) ? 0 : 1;
}

// Step 2: velocities and densities must be positive and finite to be divided and taken
// logarithms of, and every log must lie within the physical range of its quantity. A sample
// that does not is a tool's dropout or spike, not rock: it becomes null, exactly as if the file
// had held its null marker there, and is counted for the report.
std::vector<SetAsideSamples> SetAsideImpossibleSamples(WindowAnalysis& w, const ScanInput& in,
                                                       unsigned threads) {
    const double null = w.WindowNullValue;
    struct Checked {
        TVector* log;
        std::string name;
        const std::optional<PhysicalRange>& range;
        bool positive; // a velocity or density, which must be above 0
        SetAsideSamples impossible, outside;
    };
    std::array<Checked, 4> logs = {
        Checked{&w.VpWin, "Vp", in.VpRange, true, {}, {}},
        Checked{&w.VsWin, "Vs", in.VsRange, true, {}, {}},
        Checked{&w.DenWin, "Den", in.DenRange, true, {}, {}},
        Checked{&w.TargetWin, in.TargetName, in.TargetRange, false, {}, {}}};
    // Each log stands alone: they are checked side by side.
    const auto check = [&](Checked& checked) {
        checked.impossible = {checked.name, 0, 0, 0.0, std::nullopt};
        checked.outside = {checked.name, 0, 0, 0.0, checked.range};
        for (std::size_t j = 0; j < checked.log->size(); ++j) {
            double& v = (*checked.log)[j];
            if (v == null) {
                continue;
            }
            if (checked.positive && !(v > 0 && std::isfinite(v))) {
                Count(checked.impossible, v, w.DepthWin[j]);
            } else if (!InRange(v, checked.range)) {
                Count(checked.outside, v, w.DepthWin[j]);
            } else {
                continue;
            }
            v = null;
        }
    };
    RunSideBySide(
        threads, [&] { check(logs[0]); }, [&] { check(logs[1]); }, [&] { check(logs[2]); },
        [&] { check(logs[3]); });
    std::vector<SetAsideSamples> setAside;
    for (Checked& checked : logs) {
        for (SetAsideSamples* samples : {&checked.impossible, &checked.outside}) {
            if (samples->Count > 0) {
                setAside.push_back(std::move(*samples));
            }
        }
    }
    return setAside;
}

// Step 2b: a pair of velocities with Vs/Vp at or above sqrt(3)/2 would give the rock a bulk
// modulus of 0 or below: one of the two is a spike or a cycle skip, and neither is trusted, so
// both become null there, as any sample outside its physical range does (and, like those, are
// kept when the ranges are not checked). When most pairs have Vs above Vp, the logs are not
// spiky but swapped (a Vp curve chosen for Vs and the other way round), and the analysis is
// refused. Neither applies unless both logs are known to be velocities: a slowness analysed as
// it is has its ratio turned round.
constexpr double kSwappedRatioBelow = 4.0;

void SetAsideImpossibleVelocityRatios(WindowAnalysis& w, const ScanInput& in) {
    if (!in.VelocitiesKnown) {
        return;
    }
    const bool setAside = in.VpRange && in.VsRange;
    const double null = w.WindowNullValue;
    SetAsideSamples ratio{"Vs/Vp", 0, 0, 0.0, std::nullopt, true};
    std::int32_t pairs = 0, vsAboveVp = 0;
    for (std::size_t j = 0; j < w.VpWin.size(); ++j) {
        const double vp = w.VpWin[j], vs = w.VsWin[j];
        if (vp == null || vs == null) {
            continue;
        }
        ++pairs;
        vsAboveVp += vs >= vp ? 1 : 0;
        if (vs >= kMaxVelocityRatio * vp) {
            Count(ratio, vs / vp, w.DepthWin[j]);
        }
    }
    if (2 * vsAboveVp > pairs) {
        // Swapped logs give a Vs of 1.4 to 3 times Vp; many times Vp is a slowness taken as a
        // velocity or a unit off by its scale, which the units, not the curves, explain.
        std::vector<double> ratios;
        for (std::size_t j = 0; j < w.VpWin.size(); ++j) {
            if (w.VpWin[j] != null && w.VsWin[j] != null) {
                ratios.push_back(w.VsWin[j] / w.VpWin[j]);
            }
        }
        const auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
        std::nth_element(ratios.begin(), middle, ratios.end());
        throw AnalysisError(
            "Vs exceeds Vp in " + IntegerText(vsAboveVp) + " of " + IntegerText(pairs) +
            " samples: " +
            (*middle < kSwappedRatioBelow
                 ? std::string("are the Vp and Vs curves swapped?")
                 : "Vs is " + GeneralText(*middle, 3) +
                       " times Vp at the median. Check the units of Vp and Vs."));
    }
    if (ratio.Count == 0 || !setAside) {
        return;
    }
    for (std::size_t j = 0; j < w.VpWin.size(); ++j) {
        const double vp = w.VpWin[j], vs = w.VsWin[j];
        if (vp != null && vs != null && vs >= kMaxVelocityRatio * vp) {
            w.VpWin[j] = null;
            w.VsWin[j] = null;
        }
    }
    w.SetAside.push_back(std::move(ratio));
}

// The further targets' samples outside their ranges, for the report: the pairing passes them
// over, as the target's are made null.
void CountFurtherTargetsOutside(WindowAnalysis& w, const ScanInput& in) {
    for (std::size_t t = 0; t < in.AlsoTargets.size() && t < in.AlsoTargetRanges.size(); ++t) {
        const std::optional<PhysicalRange>& range = in.AlsoTargetRanges[t];
        SetAsideSamples outside{t < in.AlsoTargetNames.size() ? in.AlsoTargetNames[t] : "Target", 0,
                                0, 0.0, range};
        for (std::size_t j = 0; j < in.AlsoTargets[t].size(); ++j) {
            const double v = in.AlsoTargets[t][j];
            if (v != w.WindowNullValue && !InRange(v, range)) {
                Count(outside, v, w.DepthWin[j]);
            }
        }
        if (outside.Count > 0) {
            w.SetAside.push_back(std::move(outside));
        }
    }
}

} // namespace

void RequireNormConstants(const NormConstants& norms) {
    for (const double constant : {norms.Vp, norms.Vs, norms.Den}) {
        if (!IsNormConstant(constant)) {
            throw AnalysisError("The normalisation constants of EEI must be positive numbers; " +
                                GeneralText(constant, kEditableDigits) + " is not.");
        }
    }
}

void RequireK(double k) {
    if (!IsKConstant(k)) {
        throw AnalysisError("K, a mean of (Vs/Vp)^2, must be a finite number of 0 or more; " +
                            GeneralText(k, kEditableDigits) + " is not.");
    }
}

std::optional<double> MeanSquaredVelocityRatio(std::span<const double> vp,
                                               std::span<const double> vs, double null) {
    long double sumSquaredRatio = 0;
    std::size_t ratioCount = 0;
    for (std::size_t j = 0; j < vp.size(); ++j) {
        if (vp[j] != null && vs[j] != null) {
            const double ratio = vs[j] / vp[j];
            sumSquaredRatio += ratio * ratio;
            ++ratioCount;
        }
    }
    if (ratioCount == 0) {
        return std::nullopt;
    }
    return static_cast<double>(sumSquaredRatio / static_cast<long double>(ratioCount));
}

namespace {

// Step 3: the means EEI is normalised by, each over its log's valid samples, and K, the mean of
// (Vs/Vp)^2 over the samples where both velocities are valid; constants given for a field take
// their places. Refuses a log with no valid sample.
void TakeMeansAndK(WindowAnalysis& w, const ScanInput& in, unsigned threads) {
    const double null = w.WindowNullValue;
    struct LogMean {
        std::int32_t valid = 0;
        double mean = 0;
    };
    std::array<LogMean, 3> means;
    std::optional<double> k;
    // Each mean stands alone: they are taken side by side, each as it would be alone.
    const auto take = [&](const TVector& log, LogMean& taken) {
        taken.valid = static_cast<std::int32_t>(
            std::count_if(log.begin(), log.end(), [null](double v) { return v != null; }));
        if (taken.valid > 0) {
            taken.mean = MeanSkipNull(0, w.WindowLast, null, log);
        }
    };
    RunSideBySide(
        threads, [&] { take(w.VpWin, means[0]); }, [&] { take(w.VsWin, means[1]); },
        [&] { take(w.DenWin, means[2]); },
        [&] { k = MeanSquaredVelocityRatio(w.VpWin, w.VsWin, null); });
    const auto mean = [&](const LogMean& taken, const char* name, std::int32_t& valid) {
        valid = taken.valid;
        if (valid == 0) {
            const bool anySetAside = std::any_of(w.SetAside.begin(), w.SetAside.end(),
                                                 [name](const auto& s) { return s.Log == name; });
            throw AnalysisError(
                std::string("The window from depth ") + DepthText(w.FirstDepth, in.Settings.MessageFormat) +
                " to " + DepthText(w.LastDepth, in.Settings.MessageFormat) + " holds no valid " + name +
                " sample: all are null" + (anySetAside ? " or set aside as impossible" : "") +
                ". Choose another curve or window.");
        }
        return taken.mean;
    };
    w.WindowMeans.Vp = mean(means[0], "Vp", w.ValidVp);
    w.WindowMeans.Vs = mean(means[1], "Vs", w.ValidVs);
    w.WindowMeans.Den = mean(means[2], "Den", w.ValidDen);
    const NormConstants norms = in.Settings.Norms.value_or(w.WindowMeans);
    RequireNormConstants(norms);
    w.AvgVp = norms.Vp;
    w.AvgVs = norms.Vs;
    w.AvgDen = norms.Den;
    if (!k) {
        throw AnalysisError("No depth in the window has both a valid Vp and a valid Vs sample.");
    }
    w.K = in.Settings.K.value_or(*k);
    RequireK(w.K);
}

// The samples one target is correlated over: those that have EEI and a valid target. Their
// weight is 1 and their target deviation is taken from the mean over them; every other sample
// has 0 for both.
struct TargetPairs {
    TVector weight;
    TVector deviation;
    std::size_t count = 0;
    long double sumDeviation = 0;
    long double sumSquaredDeviation = 0;
    // The mean logarithms over the paired samples: EEI there is typical of the angle.
    double meanLnVp = 0, meanLnVs = 0, meanLnDen = 0;
};

// What the angle loop reads for every sample of the window. With the logarithms of the three
// ratios taken once, EEI at any angle costs one exp per sample:
// ln(EEI / (AvgVp AvgDen)) = p lnVp + q lnVs + r lnDen.
struct SampleLogs {
    // ln(sample / normalisation constant); 0 where a log is null (the sample then has no EEI).
    TVector lnVp, lnVs, lnDen;
    std::vector<unsigned char> hasEEI; // 1 where Vp, Vs and density are all valid
    TargetPairs target;
    // Further targets, in the order asked; those with an error have no pairs.
    std::vector<TargetPairs> alsoTargets;
};

// Step 4a: the per-sample logarithms.
SampleLogs TakeSampleLogs(const WindowAnalysis& w, unsigned threads) {
    const double null = w.WindowNullValue;
    const std::size_t n = w.DepthWin.size();
    SampleLogs logs;
    // Every entry is written below, so the buffers are not cleared first.
    logs.lnVp.resize(n);
    logs.lnVs.resize(n);
    logs.lnDen.resize(n);
    logs.hasEEI.resize(n);
    const auto take = [&](std::size_t from, std::size_t to) {
        for (std::size_t j = from; j < to; ++j) {
            const bool valid = w.VpWin[j] != null && w.VsWin[j] != null && w.DenWin[j] != null;
            logs.hasEEI[j] = valid ? 1 : 0;
            logs.lnVp[j] = valid ? std::log(w.VpWin[j] / w.AvgVp) : 0.0;
            logs.lnVs[j] = valid ? std::log(w.VsWin[j] / w.AvgVs) : 0.0;
            logs.lnDen[j] = valid ? std::log(w.DenWin[j] / w.AvgDen) : 0.0;
        }
    };
    // Each sample's logarithms stand alone: the threads of the angle scan share them out.
    const unsigned parts = threads > 1 ? 2 : 1;
    RunWorkers(parts, [&](unsigned part) { take(n * part / parts, n * (part + 1) / parts); });
    return logs;
}

// Step 4b: a target's pairs and deviations. Refuses a window with fewer than two paired samples
// or a target that does not vary over them.
TargetPairs PairWithTarget(const SampleLogs& logs, std::span<const double> target,
                           const std::optional<PhysicalRange>& range, const WindowAnalysis& w,
                           const NumberFormat& format) {
    const double null = w.WindowNullValue;
    const std::size_t n = logs.hasEEI.size();
    TargetPairs pairs;
    pairs.weight.assign(n, 0.0);
    pairs.deviation.assign(n, 0.0);
    long double sumTarget = 0, sumLnVp = 0, sumLnVs = 0, sumLnDen = 0;
    std::size_t firstPair = n;
    for (std::size_t j = 0; j < n; ++j) {
        if (logs.hasEEI[j] == 0 || target[j] == null || !InRange(target[j], range)) {
            continue;
        }
        firstPair = std::min(firstPair, j);
        pairs.weight[j] = 1.0;
        ++pairs.count;
        sumTarget += target[j];
        sumLnVp += logs.lnVp[j];
        sumLnVs += logs.lnVs[j];
        sumLnDen += logs.lnDen[j];
    }
    if (pairs.count == 0) {
        throw AnalysisError("No depth in the window has Vp, Vs, density and target all valid.");
    }
    if (pairs.count == 1) {
        throw AnalysisError("Only one depth in the window, " +
                            DepthText(w.DepthWin[firstPair], format) +
                            ", has Vp, Vs, density and target all valid: a correlation needs at "
                            "least two. Widen the window or choose other curves.");
    }
    const long double count = static_cast<long double>(pairs.count);
    const long double extendedMean = sumTarget / count;
    const double meanTarget = static_cast<double>(extendedMean);
    pairs.meanLnVp = static_cast<double>(sumLnVp / count);
    pairs.meanLnVs = static_cast<double>(sumLnVs / count);
    pairs.meanLnDen = static_cast<double>(sumLnDen / count);
    // A correlation does not change when the target is scaled. Deviations beyond 2^256 (a
    // sample of 1E308 beside ordinary ones) would overflow their products and squares in the
    // sums, and deviations below 2^-256 (denormal samples) would lose their digits there; such
    // deviations are taken about the extended mean and scaled by a power of two, exactly, so
    // that the largest lies between 1 and 2. A target of real samples never comes near either
    // bound and is taken as it is.
    long double largest = 0;
    for (std::size_t j = firstPair; j < n; ++j) {
        if (pairs.weight[j] > 0) {
            largest = std::max(largest, std::fabs(target[j] - extendedMean));
        }
    }
    const int exponent = largest > 0 ? std::ilogb(largest) : 0;
    const int shift = exponent > 256 || exponent < -256 ? -exponent : 0;
    for (std::size_t j = firstPair; j < n; ++j) {
        if (pairs.weight[j] > 0) {
            const double deviation =
                shift == 0 ? target[j] - meanTarget
                           : static_cast<double>(std::ldexp(target[j] - extendedMean, shift));
            pairs.deviation[j] = deviation;
            pairs.sumDeviation += deviation;
            pairs.sumSquaredDeviation += static_cast<long double>(deviation) * deviation;
        }
    }
    if (!(pairs.sumSquaredDeviation > 0)) {
        throw AnalysisError("The target log does not vary over the window (every valid sample is " +
                            GeneralText(target[firstPair], 8, format) +
                            "): there is nothing to correlate with.");
    }
    return pairs;
}

struct AngleResult {
    double corr = 0, min = 0, max = 0;
    std::vector<double> alsoCorr;       // per further target; NaN for one without pairs
    std::vector<std::string> alsoError; // per further target, why it has no correlation here
};

// Sums of EEI about a value typical of the angle for one target, block by block.
struct PairSums {
    long double sumU = 0, sumUU = 0, sumUDy = 0;
    void Add(const EEIBlockSums& block) {
        sumU += block.SumU;
        sumUU += block.SumUU;
        sumUDy += block.SumUDy;
    }
    // The correlation of EEI with the target, from sums taken about `shift`.
    double Correlation(int chi, const TargetPairs& pairs, double k) const {
        const long double meanU = sumU / static_cast<long double>(pairs.count);
        const long double sxx = sumUU - sumU * meanU;
        const long double sxy = sumUDy - meanU * pairs.sumDeviation;
        if (!std::isfinite(static_cast<double>(sxx))) {
            // Exponents of hundreds: (Vs/Vp)^2 of rock lies well below 1, so K says the logs are
            // not both velocities in one unit.
            throw AnalysisError("EEI at chi = " + IntegerText(chi) +
                                " is beyond the range of numbers: K, the mean of (Vs/Vp)^2, is " +
                                GeneralText(k, 4) +
                                ", where rock gives less than 1. Check the units of Vp and Vs.");
        }
        if (!(sxx > 0)) {
            throw AnalysisError("EEI at chi = " + IntegerText(chi) +
                                " is the same at every valid sample of the window, so it cannot "
                                "be correlated with the target. Choose a wider window.");
        }
        return static_cast<double>(sxy / std::sqrt(pairs.sumSquaredDeviation * sxx));
    }
};

// EEI at the mean logarithms of a target's pairs.
double TypicalEEI(const EEIExponents& e, const TargetPairs& pairs, double scale) {
    return scale * std::exp(e.p * pairs.meanLnVp + e.q * pairs.meanLnVs + e.r * pairs.meanLnDen);
}

// A target's bootstrap: the blocks its pairs are cut into and, once the scan is done, the sums of
// each block at every angle. No blocks (Count 0): no intervals for that target.
struct TargetBootstrap {
    BootstrapBlocks blocks;
    BlockSumTable table;
};

// Per bootstrap block of one target, the sums of EEI that the scan gathers at one angle.
struct BlockSums {
    std::vector<double> u, uu, udy;
    explicit BlockSums(std::size_t blocks) : u(blocks), uu(blocks), udy(blocks) {}
    void Add(std::size_t block, const EEIBlockSums& sums) {
        u[block] += sums.SumU;
        uu[block] += sums.SumUU;
        udy[block] += sums.SumUDy;
    }
    void CopyTo(BlockSumTable& table, std::size_t angle) const {
        std::copy(u.begin(), u.end(), table.U.begin() + angle * table.Blocks);
        std::copy(uu.begin(), uu.end(), table.UU.begin() + angle * table.Blocks);
        std::copy(udy.begin(), udy.end(), table.UDy.begin() + angle * table.Blocks);
    }
};

// The bootstrap block that holds window sample j.
std::size_t BlockOf(const BootstrapBlocks& blocks, std::size_t j) {
    return static_cast<std::size_t>(
        std::upper_bound(blocks.Starts.begin(), blocks.Starts.end(), j) - blocks.Starts.begin() - 1);
}

// One angle's sums as the blocks of samples come: the correlation of EEI with the target and
// the extremes of EEI over the paired samples, and the sums of each further target, which are
// taken from the same block of EEI values.
class AngleSums {
public:
    // At chi degrees (whole or not); with bootstraps (the target's, then each further
    // target's), the sums of each bootstrap block are kept apart as well.
    // Without furtherTargets, only the target's sums are taken.
    AngleSums(double chi, const SampleLogs& logs, double scale, double k,
              std::span<const TargetBootstrap> bootstraps = {}, bool furtherTargets = true)
        : chi_(static_cast<int>(std::lround(chi))), e_(ExponentsAt(chi, k)),
          alsoShift_(furtherTargets ? logs.alsoTargets.size() : 0), alsoSums_(alsoShift_.size()) {
        // Sums are taken about an EEI value typical of this angle (that of the mean
        // logarithms), so that one pass is as exact as two.
        shift_ = TypicalEEI(e_, logs.target, scale);
        for (std::size_t t = 0; t < alsoShift_.size(); ++t) {
            alsoShift_[t] = TypicalEEI(e_, logs.alsoTargets[t], scale);
        }
        for (std::size_t t = 0; t < bootstraps.size() && t <= alsoShift_.size(); ++t) {
            boots_.push_back(&bootstraps[t].blocks);
            bootSums_.emplace_back(bootstraps[t].blocks.Count);
        }
    }

    // Adds the samples from `start` on, `count` of them (at most a block, and within one
    // bootstrap block of the target, `bootBlock`, where there are such).
    void Add(const SampleLogs& logs, double scale, std::size_t start, std::size_t count,
             std::array<double, kBlock>& row, std::size_t bootBlock = 0) {
        const auto at = [start](const TVector& v) { return v.data() + start; };
        const TargetPairs& target = logs.target;
        const EEIBlockSums block =
            alsoSums_.empty()
                ? SumEEIBlock(at(logs.lnVp), at(logs.lnVs), at(logs.lnDen), at(target.deviation),
                              at(target.weight), count, e_.p, e_.q, e_.r, scale, shift_)
                : SumEEIBlockKeepingRow(at(logs.lnVp), at(logs.lnVs), at(logs.lnDen),
                                        at(target.deviation), at(target.weight), count, e_.p, e_.q,
                                        e_.r, scale, shift_, row.data());
        sums_.Add(block);
        if (Bootstrapped(0)) {
            bootSums_[0].Add(bootBlock, block);
        }
        min_ = std::min(min_, block.Min);
        max_ = std::max(max_, block.Max);
        if (alsoSums_.empty()) {
            return;
        }
        // Further targets without a bootstrap are summed side by side over the whole block; one
        // with its own bootstrap blocks is summed piece by piece, a piece to each of its blocks.
        blocks_.clear();
        for (std::size_t t = 0; t < alsoSums_.size(); ++t) {
            const TargetPairs& pairs = logs.alsoTargets[t];
            if (pairs.count > 0 && !Bootstrapped(t + 1)) {
                blocks_.push_back({at(pairs.deviation), at(pairs.weight), alsoShift_[t]});
            }
        }
        blockSums_.resize(blocks_.size());
        SumDeviationBlocks(row.data(), count, blocks_, blockSums_);
        std::size_t next = 0;
        for (std::size_t t = 0; t < alsoSums_.size(); ++t) {
            const TargetPairs& pairs = logs.alsoTargets[t];
            if (pairs.count == 0) {
                continue;
            }
            if (!Bootstrapped(t + 1)) {
                alsoSums_[t].Add(blockSums_[next++]);
                continue;
            }
            const BootstrapBlocks& blocks = *boots_[t + 1];
            for (std::size_t from = start, b = BlockOf(blocks, start); from < start + count; ++b) {
                const std::size_t to =
                    b + 1 < blocks.Count ? std::min(start + count, blocks.Starts[b + 1])
                                         : start + count;
                const TargetBlock piece{pairs.deviation.data() + from, pairs.weight.data() + from,
                                        alsoShift_[t]};
                EEIBlockSums sums;
                SumDeviationBlocks(row.data() + (from - start), to - from, {&piece, 1}, {&sums, 1});
                alsoSums_[t].Add(sums);
                bootSums_[t + 1].Add(b, sums);
                from = to;
            }
        }
    }

    // The correlation of the target alone, once every block is in.
    double Correlation(const SampleLogs& logs, double k) const {
        return sums_.Correlation(chi_, logs.target, k);
    }

    // The bootstrap blocks' sums into the tables' rows of angle `angle`: the target's, then each
    // further target's.
    void CopyBlockSums(std::span<TargetBootstrap> bootstraps, std::size_t angle) const {
        for (std::size_t t = 0; t < bootSums_.size(); ++t) {
            if (Bootstrapped(t)) {
                bootSums_[t].CopyTo(bootstraps[t].table, angle);
            }
        }
    }

    // The angle's results once every block is in.
    AngleResult Result(const SampleLogs& logs, double k) const {
        AngleResult result{sums_.Correlation(chi_, logs.target, k), min_, max_, {}, {}};
        const std::size_t also = alsoSums_.size();
        result.alsoCorr.assign(also, std::numeric_limits<double>::quiet_NaN());
        result.alsoError.resize(also);
        for (std::size_t t = 0; t < also; ++t) {
            const TargetPairs& pairs = logs.alsoTargets[t];
            if (pairs.count == 0) {
                continue;
            }
            // A further target that cannot be correlated at this angle costs that target alone.
            try {
                result.alsoCorr[t] = alsoSums_[t].Correlation(chi_, pairs, k);
            } catch (const AnalysisError& error) {
                result.alsoError[t] = error.what();
            }
        }
        return result;
    }

private:
    // Whether target t (0 the target, t > 0 further target t - 1) has bootstrap blocks.
    bool Bootstrapped(std::size_t t) const { return t < boots_.size() && boots_[t]->Count > 0; }

    int chi_;
    EEIExponents e_;
    double shift_ = 0;
    PairSums sums_;
    double min_ = kInf;
    double max_ = -kInf;
    std::vector<double> alsoShift_;
    std::vector<PairSums> alsoSums_;
    // The further targets summed side by side, for the block being added, and their block sums.
    std::vector<TargetBlock> blocks_;
    std::vector<EEIBlockSums> blockSums_;
    // Per target with a bootstrap, its blocks and the sums of each at this angle.
    std::vector<const BootstrapBlocks*> boots_;
    std::vector<BlockSums> bootSums_;
};


// Adds the samples from `from` to `to` to an angle's sums, a block at a time; a block of samples
// ends where a bootstrap block does, so that each bootstrap block gets its own sums.
void AddStretch(AngleSums& angle, const SampleLogs& logs, double scale, std::size_t from,
                std::size_t to, const BootstrapBlocks& boot, std::array<double, kBlock>& row) {
    for (std::size_t start = from, end; start < to; start = end) {
        end = std::min(to, (start / kBlock + 1) * kBlock);
        std::size_t bootBlock = 0;
        if (boot.Count > 0) {
            bootBlock = BlockOf(boot, start);
            if (bootBlock + 1 < boot.Count) {
                end = std::min(end, boot.Starts[bootBlock + 1]);
            }
        }
        angle.Add(logs, scale, start, end - start, row, bootBlock);
    }
}

// Step 5: the 181 angles. They are independent: `threads` workers go over the window a stretch
// at a time, each taking the stretch's next angle not yet taken until none is left, and wait for
// each other before the next stretch. So an angle's sums take the stretches in order whichever
// worker adds them, and a worker that loses its core to other work (the targets' ranks) leaves
// its share to the others. An error on any angle is raised on the caller's thread, the lowest
// angle's first. With bootstraps (the target's, then each further target's), each angle's sums
// are also kept per bootstrap block, in their tables.
std::vector<AngleResult> ScanAllAngles(const SampleLogs& logs, double scale, double k,
                                       unsigned threads, Progress* progress,
                                       std::span<TargetBootstrap> bootstraps) {
    const auto count = static_cast<std::size_t>(kChiCount);
    const BootstrapBlocks noBlocks;
    const BootstrapBlocks& boot = bootstraps.empty() ? noBlocks : bootstraps.front().blocks;
    const std::size_t n = logs.target.deviation.size();
    const std::size_t stretches = (n + kStretch - 1) / kStretch;
    std::vector<AngleSums> sums;
    sums.reserve(count);
    for (std::size_t c = 0; c < count; ++c) {
        sums.emplace_back(ChiAtIndex(c), logs, scale, k, bootstraps);
    }
    threads = std::max(1u, threads);
    // Per stretch, the next of its angles to take.
    const std::unique_ptr<std::atomic<std::size_t>[]> next(
        new std::atomic<std::size_t>[std::max<std::size_t>(stretches, 1)]);
    for (std::size_t s = 0; s < stretches; ++s) {
        next[s] = 0;
    }
    std::barrier stretchDone(static_cast<std::ptrdiff_t>(threads));
    std::atomic<bool> stop{false};
    RunWorkers(threads, [&](unsigned worker) {
        std::array<double, kBlock> row;
        try {
            for (std::size_t s = 0; s < stretches && !stop; ++s) {
                const std::size_t from = s * kStretch;
                const std::size_t to = std::min(n, from + kStretch);
                for (std::size_t c; (c = next[s]++) < count;) {
                    AddStretch(sums[c], logs, scale, from, to, boot, row);
                }
                if (worker == 0 && progress != nullptr) {
                    if (progress->Cancelled()) {
                        stop = true;
                    }
                    progress->Report(Progress::Phase::Scanning,
                                     static_cast<double>(s + 1) / static_cast<double>(stretches));
                }
                stretchDone.arrive_and_wait();
            }
        } catch (...) {
            // The others go on without this worker; the error is raised once they are done.
            stop = true;
            stretchDone.arrive_and_drop();
            throw;
        }
    });
    if (stop) {
        throw CancelledError();
    }
    std::vector<AngleResult> angles(count);
    for (std::size_t c = 0; c < count; ++c) {
        angles[c] = sums[c].Result(logs, k);
        sums[c].CopyBlockSums(bootstraps, c);
    }
    return angles;
}

// Step 6: the per-angle results into the analysis, and the EEI range over all angles.
void GatherResults(WindowAnalysis& w, const std::vector<AngleResult>& angles) {
    w.ChiCorr.resize(angles.size());
    w.EEIMinByChi.resize(angles.size());
    w.EEIMaxByChi.resize(angles.size());
    w.EEIMin = kInf;
    w.EEIMax = -kInf;
    for (std::size_t c = 0; c < angles.size(); ++c) {
        w.ChiCorr[c] = angles[c].corr;
        w.EEIMinByChi[c] = angles[c].min;
        w.EEIMaxByChi[c] = angles[c].max;
        w.EEIMin = std::min(w.EEIMin, angles[c].min);
        w.EEIMax = std::max(w.EEIMax, angles[c].max);
    }
    for (std::size_t t = 0; t < w.AlsoTargetCorr.size(); ++t) {
        TargetCorrelation& target = w.AlsoTargetCorr[t];
        if (!target.Error.empty()) {
            continue;
        }
        target.ChiCorr.resize(angles.size());
        for (std::size_t c = 0; c < angles.size(); ++c) {
            if (!angles[c].alsoError[t].empty()) {
                target.Error = angles[c].alsoError[t];
                target.ChiCorr.clear();
                break;
            }
            target.ChiCorr[c] = angles[c].alsoCorr[t];
        }
    }
}

// The correlation of a target with EEI at an angle of any fraction of a degree, with the
// constants and samples of the scan.
double CorrelationAt(double chi, const SampleLogs& logs, const TargetPairs& pairs, double scale,
                     double k) {
    const EEIExponents e = ExponentsAt(chi, k);
    const double shift = TypicalEEI(e, pairs, scale);
    PairSums sums;
    const std::size_t n = logs.hasEEI.size();
    for (std::size_t start = 0; start < n; start += kBlock) {
        sums.Add(SumEEIBlock(logs.lnVp.data() + start, logs.lnVs.data() + start,
                             logs.lnDen.data() + start, pairs.deviation.data() + start,
                             pairs.weight.data() + start, std::min(kBlock, n - start), e.p, e.q,
                             e.r, scale, shift));
    }
    return sums.Correlation(static_cast<int>(std::lround(chi)), pairs, k);
}

// Runs job(i) for i in [0, count) on up to `threads` threads; an error is raised on the
// caller's thread.
template <typename Job> void RunJobs(std::size_t count, unsigned threads, const Job& job) {
    threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(count)));
    RunWorkers(threads, [&](unsigned worker) {
        for (std::size_t i = worker; i < count; i += threads) {
            job(i);
        }
    });
}

// Step 7a (FinePeakNear): the vertex of the parabola through |r| at the whole angle and its two
// neighbours tells where to look: the grid angles about it are tried, then more beyond whichever
// end holds the best so far, until the best lies between angles tried.
} // namespace

FineAngle FinePeakNear(std::span<const double> chiCorr,
                       const std::function<double(double)>& correlationAt, unsigned threads) {
    const int wholeChi = PeakChi(chiCorr);
    static constexpr int kSteps = 20; // grid angles per degree
    std::map<int, double> corr;       // by grid step from the whole angle
    // The grid angle `step` steps from the peak, in grid steps from chi 0, within the range.
    const auto gridOf = [&](int step) {
        int grid = kSteps * wholeChi + step;
        const int turn = kSteps * static_cast<int>(kChiTurn);
        grid += grid > kSteps * kChiMax ? -turn : grid < kSteps * kChiMin ? turn : 0;
        return grid;
    };
    const auto chiOf = [&](int step) { return static_cast<double>(gridOf(step)) / kSteps; };
    const auto evaluate = [&](std::vector<int> steps) {
        std::vector<int> wanted;
        for (const int step : steps) {
            if (corr.count(step) > 0) {
                continue;
            }
            if (step % kSteps == 0) {
                corr[step] = chiCorr[ChiIndex(gridOf(step) / kSteps)];
            } else {
                wanted.push_back(step);
            }
        }
        std::vector<double> found(wanted.size());
        RunJobs(wanted.size(), threads,
                [&](std::size_t i) { found[i] = correlationAt(chiOf(wanted[i])); });
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            corr[wanted[i]] = found[i];
        }
    };
    const auto best = [&](int from, int to) {
        int bestStep = 0;
        for (const auto& [step, r] : corr) {
            if (step >= from && step <= to && std::fabs(r) > std::fabs(corr.at(bestStep))) {
                bestStep = step;
            }
        }
        return bestStep;
    };
    // The first guess takes no parabola across the ends, where r may jump (Bootstrap.cpp); the
    // search itself compares the correlations there as they are.
    int guess = 0;
    if (wholeChi > kChiMin && wholeChi < kChiMax) {
        const auto at = [&](int chi) { return std::fabs(chiCorr[ChiIndex(chi)]); };
        const double y0 = at(wholeChi - 1), y1 = at(wholeChi), y2 = at(wholeChi + 1);
        const double curvature = y0 - 2 * y1 + y2;
        if (curvature < 0) {
            guess = static_cast<int>(
                std::lround(kSteps * std::clamp(0.5 * (y0 - y2) / curvature, -0.5, 0.5)));
        }
    }
    const auto range = [](int from, int to) {
        std::vector<int> steps;
        for (int step = std::max(from, -kSteps); step <= std::min(to, kSteps); ++step) {
            steps.push_back(step);
        }
        return steps;
    };
    int from = guess - 3, to = guess + 3;
    evaluate(range(from, to));
    evaluate({0});
    for (int fine = best(-kSteps, kSteps);; fine = best(-kSteps, kSteps)) {
        if (fine <= from && from > -kSteps) {
            evaluate(range(from - 3, from - 1));
            from -= 3;
        } else if (fine >= to && to < kSteps) {
            evaluate(range(to + 1, to + 3));
            to += 3;
        } else {
            break;
        }
    }
    const int fine = best(-kSteps, kSteps);
    return {chiOf(fine), corr.at(fine)};
}

namespace {

// The blocks of a target's bootstrap: as long as the dependence of the target and of the
// acoustic impedance (EEI at chi 0) over its paired samples calls for, the longer of the two,
// unless a length is given.
BootstrapBlocks ChooseBootstrapBlocks(const SampleLogs& logs, const TargetPairs& pairs,
                                      std::size_t givenLength, unsigned threads) {
    const std::size_t n = logs.hasEEI.size();
    if (givenLength > 0) {
        return BlocksOver(pairs.weight, BlockLengthFor(pairs.count, givenLength));
    }
    // The dependence is read off the middle stretch of the paired samples alone.
    const std::size_t taken = std::min(pairs.count, kAutocorrelationSamples);
    const std::size_t skipped = (pairs.count - taken) / 2;
    std::vector<double> target, impedance;
    target.reserve(taken);
    impedance.reserve(taken);
    for (std::size_t j = 0, pair = 0; j < n && target.size() < taken; ++j) {
        if (pairs.weight[j] > 0 && pair++ >= skipped) {
            target.push_back(pairs.deviation[j]);
            impedance.push_back(logs.lnVp[j] + logs.lnDen[j]);
        }
    }
    std::size_t lengths[2] = {};
    RunJobs(2, threads, [&](std::size_t i) {
        lengths[i] = PolitisWhiteBlockLength(i == 0 ? target : impedance, pairs.count);
    });
    return BlocksOver(pairs.weight, BlockLengthFor(pairs.count, std::max(lengths[0], lengths[1])));
}

// The target's own sums per bootstrap block, the part of the table that no angle changes.
void TakeTargetBlockSums(BlockSumTable& table, const BootstrapBlocks& boot,
                         const TargetPairs& pairs) {
    table.Blocks = boot.Count;
    table.Angles = static_cast<std::size_t>(kChiCount);
    table.Pairs.assign(boot.Count, 0.0);
    table.Dy.assign(boot.Count, 0.0);
    table.DyDy.assign(boot.Count, 0.0);
    for (std::size_t j = 0, b = 0; j < pairs.weight.size(); ++j) {
        b += b + 1 < boot.Count && j == boot.Starts[b + 1] ? 1 : 0;
        table.Pairs[b] += pairs.weight[j];
        table.Dy[b] += pairs.deviation[j];
        table.DyDy[b] += pairs.deviation[j] * pairs.deviation[j];
    }
    table.U.assign(table.Angles * boot.Count, 0.0);
    table.UU.assign(table.Angles * boot.Count, 0.0);
    table.UDy.assign(table.Angles * boot.Count, 0.0);
}

// EEI with exponents e at each of a target's paired samples, side by side: what Spearman's
// correlation ranks. Taken a block at a time, so that no row of the whole window is made.
SampleVector EEIAtPairs(const SampleLogs& logs, const TargetPairs& pairs, const EEIExponents& e,
                        double scale) {
    SampleVector used;
    used.reserve(pairs.count);
    std::array<double, kBlock> row;
    const std::size_t n = logs.hasEEI.size();
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t count = std::min(kBlock, n - start);
        EEIRowKernel(logs.lnVp.data() + start, logs.lnVs.data() + start, logs.lnDen.data() + start,
                     count, e.p, e.q, e.r, scale, row.data());
        for (std::size_t j = 0; j < count; ++j) {
            if (pairs.weight[start + j] != 0) {
                used.push_back(row[j]);
            }
        }
    }
    return used;
}

// Step 7: a target's strongest angle, to 0.05 degrees, Spearman's correlation there and, with
// its bootstrap, the intervals. `ranks` are the target's, taken over the samples where `pairs`
// weighs 1. The finer angle is found on one thread while EEI at the whole angle is ranked on
// another, and each goes on to draw the bootstrap's resamples as soon as it is done; the
// intervals are then taken about the finer angle.
PeakEstimate EstimatePeak(std::span<const double> chiCorr, const SampleLogs& logs,
                          const TargetPairs& pairs, SeriesRanks& ranks, double scale, double k,
                          unsigned threads, const ScanInput& in, const TargetBootstrap* bootstrap) {
    // A stop asked for is honoured between the steps, as during the scan.
    const auto stopIfAsked = [&in] {
        if (in.ProgressReport != nullptr && in.ProgressReport->Cancelled()) {
            throw CancelledError();
        }
    };
    PeakEstimate peak;
    peak.Chi = PeakChi(chiCorr);
    peak.Corr = chiCorr[ChiIndex(peak.Chi)];
    peak.Pairs = static_cast<std::int32_t>(pairs.count);
    stopIfAsked();
    const bool bootstrapped = bootstrap != nullptr && bootstrap->blocks.Count > 0;
    std::optional<ResampledPeaks> resamples;
    if (bootstrapped) {
        resamples.emplace(bootstrap->table, in.Settings.Resamples, in.Settings.Seed);
    }
    const auto fineAngle = [&](unsigned jobThreads) {
        const FineAngle fine = FinePeakNear(
            chiCorr, [&](double chi) { return CorrelationAt(chi, logs, pairs, scale, k); },
            jobThreads);
        peak.FineChi = fine.Chi;
        peak.FineCorr = fine.Corr;
    };
    const auto rankCorrelation = [&] {
        const RankCorrelation r =
            CorrelateRanks(EEIAtPairs(logs, pairs, ExponentsAt(peak.Chi, k), scale), ranks,
                           threads);
        peak.Spearman = r.Rho;
        peak.TargetTies = static_cast<std::int32_t>(r.LargestTieY);
        peak.TiedTarget = r.TiedY;
    };
    const auto drawResamples = [&] {
        if (resamples) {
            resamples->Draw();
        }
    };
    if (threads > 1) {
        RunWorkers(threads, [&](unsigned worker) {
            if (worker == 0) {
                fineAngle(1);
            } else if (worker == 1) {
                rankCorrelation();
            }
            drawResamples();
        });
    } else {
        fineAngle(1);
        rankCorrelation();
        drawResamples();
    }
    stopIfAsked();
    if (bootstrapped) {
        const bool fine = std::isfinite(peak.FineChi) && std::isfinite(peak.FineCorr);
        const PeakIntervals intervals = resamples->Intervals(fine ? peak.FineChi : peak.Chi,
                                                             fine ? peak.FineCorr : peak.Corr);
        peak.Resamples = in.Settings.Resamples;
        peak.BlockLength = static_cast<std::int32_t>(bootstrap->blocks.Length);
        peak.Blocks = static_cast<std::int32_t>(bootstrap->blocks.Count);
        peak.ChiLow = intervals.ChiLow;
        peak.ChiHigh = intervals.ChiHigh;
        peak.CorrLow = intervals.CorrLow;
        peak.CorrHigh = intervals.CorrHigh;
        peak.OtherBranchShare = intervals.OtherBranchShare;
        peak.OtherBranchChi = intervals.OtherBranchChi;
        peak.OtherBranchCorr = intervals.OtherBranchCorr;
    }
    return peak;
}

// Each target's ranks over its pairs (none for a further target without pairs), which no angle
// changes.
std::vector<SeriesRanks> RankTargets(const WindowAnalysis& w, const SampleLogs& logs,
                                     const ScanInput& in) {
    std::vector<SeriesRanks> ranks(1 + logs.alsoTargets.size());
    ranks[0] = RankSeries(w.TargetWin, logs.target.weight);
    for (std::size_t t = 0; t < logs.alsoTargets.size(); ++t) {
        if (logs.alsoTargets[t].count > 0) {
            ranks[t + 1] = RankSeries(in.AlsoTargets[t], logs.alsoTargets[t].weight);
        }
    }
    return ranks;
}

} // namespace

int PeakChi(std::span<const double> chiCorr) {
    std::size_t peak = 0;
    bool found = false;
    for (std::size_t i = 0; i < chiCorr.size(); ++i) {
        // Strictly larger: on a tie the lowest chi keeps the peak.
        if (std::isfinite(chiCorr[i]) &&
            (!found || std::fabs(chiCorr[i]) > std::fabs(chiCorr[peak]))) {
            peak = i;
            found = true;
        }
    }
    return ChiAtIndex(peak);
}

double ChiRadians(double chi) {
    return static_cast<double>(static_cast<long double>(chi) * kPi / 180);
}

EEIExponents ExponentsAt(double chi, double k) {
    const long double a = ChiRadians(chi);
    const long double sine = std::sin(a);
    const long double cosine = std::cos(a);
    return {static_cast<double>(cosine + sine), static_cast<double>((k * -8.0) * sine),
            static_cast<double>(cosine - (k * 4.0) * sine)};
}

EEILogs::EEILogs(TVector lnVp, TVector lnVs, TVector lnDen, std::vector<unsigned char> valid,
                 double scale, double k, double nullValue)
    : lnVp_(std::move(lnVp)), lnVs_(std::move(lnVs)), lnDen_(std::move(lnDen)),
      valid_(std::move(valid)), scale_(scale), k_(k), null_(nullValue) {}

const TVector& EEILogs::Row(int chi) const {
    if (chi != cachedChi_ && !lnVp_.empty()) {
        const EEIExponents e = ExponentsAt(chi, k_);
        cache_.resize(lnVp_.size());
        EEIRowKernel(lnVp_.data(), lnVs_.data(), lnDen_.data(), lnVp_.size(), e.p, e.q, e.r, scale_,
                     cache_.data());
        for (std::size_t j = 0; j < cache_.size(); ++j) {
            if (valid_[j] == 0) {
                cache_[j] = null_;
            }
        }
        cachedChi_ = chi;
    }
    return cache_;
}

WindowAnalysis MeasureWindow(const ScanInput& in) {
    const std::size_t n = in.Depth.size();
    if (n == 0) {
        throw AnalysisError("The window holds no sample.");
    }
    if (n == 1) {
        throw AnalysisError("The window holds a single sample, at depth " +
                            DepthText(in.Depth[0], in.Settings.MessageFormat) +
                            ": a correlation needs more. Widen the window.");
    }
    const unsigned threads = ThreadsFor(in);
    WindowAnalysis w = CutAndConvert(in, threads);
    w.SetAside = SetAsideImpossibleSamples(w, in, threads);
    SetAsideImpossibleVelocityRatios(w, in);
    RunSideBySide(
        threads, [&] { TakeRange(w.TargetWin, w.WindowNullValue, w.TargetMin, w.TargetMax); },
        [&] { TakeRange(w.ColorWin, w.WindowNullValue, w.ColorMin, w.ColorMax); });
    TakeMeansAndK(w, in, threads);
    return w;
}

WindowAnalysis ScanChiAngles(const ScanInput& in) {
    WindowAnalysis w = MeasureWindow(in);
    const unsigned threads = ThreadsFor(in);
    SampleLogs logs = TakeSampleLogs(w, threads);
    logs.target = PairWithTarget(logs, w.TargetWin, std::nullopt, w, in.Settings.MessageFormat);
    w.AlsoTargetCorr.resize(in.AlsoTargets.size());
    for (std::size_t t = 0; t < in.AlsoTargets.size(); ++t) {
        if (in.AlsoTargets[t].size() != in.Depth.size()) {
            throw AnalysisError("A further target log is not as long as the window.");
        }
        try {
            logs.alsoTargets.push_back(PairWithTarget(
                logs, in.AlsoTargets[t],
                t < in.AlsoTargetRanges.size() ? in.AlsoTargetRanges[t] : std::nullopt, w,
                in.Settings.MessageFormat));
        } catch (const AnalysisError& error) {
            logs.alsoTargets.emplace_back();
            w.AlsoTargetCorr[t].Error = error.what();
        }
    }
    CountFurtherTargetsOutside(w, in);
    const double scale = w.AvgVp * w.AvgDen;
    // Every target gets its own bootstrap blocks, chosen by one rule from its own pairs, so that
    // a further target's intervals are those it would have as the target. A bootstrap of a
    // handful of samples says nothing: their intervals would span everything.
    std::vector<TargetBootstrap> bootstraps;
    if (in.Settings.Resamples > 0) {
        bootstraps.resize(1 + logs.alsoTargets.size());
        for (std::size_t t = 0; t < bootstraps.size(); ++t) {
            const TargetPairs& pairs = t == 0 ? logs.target : logs.alsoTargets[t - 1];
            if (pairs.count >= 2 * kMinBootstrapBlocks) {
                TargetBootstrap& bootstrap = bootstraps[t];
                bootstrap.blocks =
                    ChooseBootstrapBlocks(logs, pairs, in.Settings.BlockLength, threads);
                TakeTargetBlockSums(bootstrap.table, bootstrap.blocks, pairs);
            }
        }
    }
    // The targets' ranks are taken beside the scan, on a thread of their own.
    std::vector<AngleResult> angles;
    std::vector<SeriesRanks> ranks;
    if (threads > 1) {
        RunWorkers(2, [&](unsigned worker) {
            if (worker == 0) {
                angles = ScanAllAngles(logs, scale, w.K, threads, in.ProgressReport, bootstraps);
            } else {
                ranks = RankTargets(w, logs, in);
            }
        });
    } else {
        ranks = RankTargets(w, logs, in);
        angles = ScanAllAngles(logs, scale, w.K, threads, in.ProgressReport, bootstraps);
    }
    GatherResults(w, angles);
    const unsigned peakThreads =
        std::max(1u, in.Settings.Threads > 0 ? in.Settings.Threads : threads);
    const auto bootstrapOf = [&](std::size_t t) {
        return t < bootstraps.size() ? &bootstraps[t] : nullptr;
    };
    w.Peak = EstimatePeak(w.ChiCorr, logs, logs.target, ranks[0], scale, w.K, peakThreads, in,
                          bootstrapOf(0));
    for (std::size_t t = 0; t < w.AlsoTargetCorr.size(); ++t) {
        TargetCorrelation& also = w.AlsoTargetCorr[t];
        if (also.Error.empty()) {
            also.Peak = EstimatePeak(also.ChiCorr, logs, logs.alsoTargets[t], ranks[t + 1], scale,
                                     w.K, peakThreads, in, bootstrapOf(t + 1));
        }
    }
    w.EEIRows = EEILogs(std::move(logs.lnVp), std::move(logs.lnVs), std::move(logs.lnDen),
                        std::move(logs.hasEEI), scale, w.K, w.WindowNullValue);
    return w;
}

} // namespace velkaro
