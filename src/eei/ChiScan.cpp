#include "eei/ChiScan.h"

#include "eei/EEIKernel.h"
#include "welllog/Errors.h"
#include "welllog/VelocityUnits.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <thread>

namespace velkaro {

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Samples summed in double before the block total goes into an extended sum: keeps the
// correlation of a million samples as exact as a two-pass sum in extended precision.
constexpr std::size_t kBlock = 1024;

std::string DepthText(double depth, const NumberFormat& format) {
    return GeneralText(depth, 15, format);
}

// The logs the analysis divides and takes logarithms of must be positive where they are valid.
void RequirePositive(const TVector& log, const TVector& depth, double null, const char* name,
                     const NumberFormat& format) {
    for (std::size_t j = 0; j < log.size(); ++j) {
        const double v = log[j];
        if (v == null || (v > 0 && std::isfinite(v))) {
            continue;
        }
        const std::string what =
            std::isfinite(v) ? std::string(" value ") + GeneralText(v, 8, format) + " is 0 or below"
                             : std::string(" value has no finite velocity (a slowness of 0)");
        throw AnalysisError(std::string("The ") + name + what + " after unit conversion at depth " +
                            DepthText(depth[j], format) +
                            ". Narrow the window to exclude it, or set such samples to the "
                            "null value in the file.");
    }
}

double WindowMean(const TVector& log, const ScanInput& in, const TVector& depth, const char* name) {
    const double null = in.NullValue;
    if (std::none_of(log.begin(), log.end(), [null](double v) { return v != null; })) {
        throw AnalysisError(std::string("The window from depth ") +
                            DepthText(depth.front(), in.MessageFormat) + " to " +
                            DepthText(depth.back(), in.MessageFormat) + " holds no valid " + name +
                            " sample: all are null. Choose another curve or window.");
    }
    return MeanSkipNull(0, static_cast<int>(log.size()) - 1, null, log);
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

// The logs the correlations are taken over, for every sample of the window: logarithms of the
// three ratios (0 where a log is null), the target's deviation from its mean and a weight, 1
// where the sample takes part (EEI and target valid) and 0 where not (the deviation is 0 there).
struct CorrelationLogs {
    const TVector* lnVp = nullptr;
    const TVector* lnVs = nullptr;
    const TVector* lnDen = nullptr;
    TVector targetDeviation;
    TVector weight;
    std::size_t used = 0;
    long double sumDeviation = 0;
    long double sumSquaredDeviation = 0;
    double meanLnVp = 0, meanLnVs = 0, meanLnDen = 0;
};

struct AngleResult {
    double corr = 0, min = 0, max = 0;
};

AngleResult ScanAngle(int chi, const CorrelationLogs& used, double scale, double k) {
    const EEIExponents e = ExponentsAt(chi, k);
    const std::size_t n = used.targetDeviation.size();
    // Sums are taken about an EEI value typical of this angle (that of the mean logarithms), so
    // that one pass is as exact as two.
    const double shift =
        scale * std::exp(e.p * used.meanLnVp + e.q * used.meanLnVs + e.r * used.meanLnDen);
    long double sumU = 0, sumUU = 0, sumUDy = 0;
    AngleResult result{0, kInf, -kInf};
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t count = std::min(kBlock, n - start);
        const EEIBlockSums block =
            SumEEIBlock(used.lnVp->data() + start, used.lnVs->data() + start,
                        used.lnDen->data() + start, used.targetDeviation.data() + start,
                        used.weight.data() + start, count, e.p, e.q, e.r, scale, shift);
        sumU += block.SumU;
        sumUU += block.SumUU;
        sumUDy += block.SumUDy;
        result.min = std::min(result.min, block.Min);
        result.max = std::max(result.max, block.Max);
    }
    const long double meanU = sumU / static_cast<long double>(used.used);
    const long double sxx = sumUU - sumU * meanU;
    const long double sxy = sumUDy - meanU * used.sumDeviation;
    if (!(sxx > 0)) {
        throw AnalysisError("EEI at chi = " + IntegerText(chi) +
                            " is the same at every valid sample of the window, so it cannot be "
                            "correlated with the target. Choose a wider window.");
    }
    result.corr = static_cast<double>(sxy / std::sqrt(used.sumSquaredDeviation * sxx));
    return result;
}

} // namespace

double ChiRadians(int chi) {
    return static_cast<double>(static_cast<long double>(chi) * kPi / 180);
}

EEIExponents ExponentsAt(int chi, double k) {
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

WindowAnalysis ScanChiAngles(const ScanInput& in) {
    const std::size_t n = in.Depth.size();
    const double null = in.NullValue;
    const NumberFormat& format = in.MessageFormat;
    if (n == 0) {
        throw AnalysisError("The window holds no sample.");
    }
    if (n == 1) {
        throw AnalysisError("The window holds a single sample, at depth " +
                            DepthText(in.Depth[0], format) +
                            ": a correlation needs more. Widen the window.");
    }
    WindowAnalysis w;
    w.WindowLast = static_cast<std::int32_t>(n - 1);
    w.WindowNullValue = null;
    w.DepthWin.assign(in.Depth.begin(), in.Depth.end());
    w.VpWin.assign(in.Vp.begin(), in.Vp.end());
    w.VsWin.assign(in.Vs.begin(), in.Vs.end());
    w.DenWin.assign(in.Den.begin(), in.Den.end());
    w.TargetWin.assign(in.Target.begin(), in.Target.end());
    w.ColorWin.assign(in.Color.begin(), in.Color.end());
    TakeRange(w.TargetWin, null, w.TargetMin, w.TargetMax);
    TakeRange(w.ColorWin, null, w.ColorMin, w.ColorMax);
    w.FirstDepth = w.DepthWin.front();
    w.LastDepth = w.DepthWin.back();

    for (std::size_t j = 0; j < n; ++j) {
        if (w.VpWin[j] != null) {
            w.VpWin[j] = ConvertVelocity(in.VpUnit, w.VpWin[j]);
        }
        if (w.VsWin[j] != null) {
            w.VsWin[j] = ConvertVelocity(in.VsUnit, w.VsWin[j]);
        }
    }
    RequirePositive(w.VpWin, w.DepthWin, null, "Vp", format);
    RequirePositive(w.VsWin, w.DepthWin, null, "Vs", format);
    RequirePositive(w.DenWin, w.DepthWin, null, "density", format);
    w.AvgVp = WindowMean(w.VpWin, in, w.DepthWin, "Vp");
    w.AvgVs = WindowMean(w.VsWin, in, w.DepthWin, "Vs");
    w.AvgDen = WindowMean(w.DenWin, in, w.DepthWin, "density");

    long double sumRatio = 0;
    std::size_t ratios = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if (w.VpWin[j] != null && w.VsWin[j] != null) {
            const double ratio = w.VsWin[j] / w.VpWin[j];
            sumRatio += ratio * ratio;
            ++ratios;
        }
    }
    if (ratios == 0) {
        throw AnalysisError("No depth in the window has both a valid Vp and a valid Vs sample.");
    }
    w.K = static_cast<double>(sumRatio / static_cast<long double>(ratios));

    // Logarithms of the ratios to the means, once per sample: each angle then costs one exp.
    TVector lnVp(n, 0.0), lnVs(n, 0.0), lnDen(n, 0.0);
    std::vector<unsigned char> valid(n, 0);
    CorrelationLogs used;
    used.targetDeviation.assign(n, 0.0);
    used.weight.assign(n, 0.0);
    long double sumTarget = 0, sumLnVp = 0, sumLnVs = 0, sumLnDen = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if (w.VpWin[j] == null || w.VsWin[j] == null || w.DenWin[j] == null) {
            continue;
        }
        valid[j] = 1;
        lnVp[j] = std::log(w.VpWin[j] / w.AvgVp);
        lnVs[j] = std::log(w.VsWin[j] / w.AvgVs);
        lnDen[j] = std::log(w.DenWin[j] / w.AvgDen);
        if (w.TargetWin[j] == null) {
            continue;
        }
        used.weight[j] = 1.0;
        ++used.used;
        sumTarget += w.TargetWin[j];
        sumLnVp += lnVp[j];
        sumLnVs += lnVs[j];
        sumLnDen += lnDen[j];
    }
    if (used.used == 0) {
        throw AnalysisError("No depth in the window has Vp, Vs, density and target all valid.");
    }
    const long double count = static_cast<long double>(used.used);
    const double meanTarget = static_cast<double>(sumTarget / count);
    used.meanLnVp = static_cast<double>(sumLnVp / count);
    used.meanLnVs = static_cast<double>(sumLnVs / count);
    used.meanLnDen = static_cast<double>(sumLnDen / count);
    double firstTarget = kNaN;
    for (std::size_t j = 0; j < n; ++j) {
        if (used.weight[j] > 0) {
            firstTarget = std::isnan(firstTarget) ? w.TargetWin[j] : firstTarget;
            const double deviation = w.TargetWin[j] - meanTarget;
            used.targetDeviation[j] = deviation;
            used.sumDeviation += deviation;
            used.sumSquaredDeviation += static_cast<long double>(deviation) * deviation;
        }
    }
    if (!(used.sumSquaredDeviation > 0)) {
        throw AnalysisError("The target log does not vary over the window (every valid sample is " +
                            GeneralText(firstTarget, 8, format) +
                            "): there is nothing to correlate with.");
    }
    used.lnVp = &lnVp;
    used.lnVs = &lnVs;
    used.lnDen = &lnDen;

    // The 181 angles are independent: split them over the cores when the window is long enough
    // to pay for a thread.
    const double scale = w.AvgVp * w.AvgDen;
    std::vector<AngleResult> angles(static_cast<std::size_t>(kChiCount));
    const unsigned cores = std::max(1u, std::min(2u, std::thread::hardware_concurrency()));
    const unsigned workers = n * static_cast<std::size_t>(kChiCount) >= 2000000 ? cores : 1u;
    std::vector<std::exception_ptr> failures(workers);
    const auto work = [&](unsigned worker) {
        try {
            for (int c = static_cast<int>(worker); c < kChiCount; c += static_cast<int>(workers)) {
                angles[static_cast<std::size_t>(c)] = ScanAngle(c + kChiMin, used, scale, w.K);
            }
        } catch (...) {
            failures[worker] = std::current_exception(); // rethrown below, on the caller's thread
        }
    };
    std::vector<std::thread> threads;
    for (unsigned worker = 1; worker < workers; ++worker) {
        threads.emplace_back(work, worker);
    }
    work(0);
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }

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
    w.EEIRows = EEILogs(std::move(lnVp), std::move(lnVs), std::move(lnDen), std::move(valid), scale,
                        w.K, null);
    return w;
}

} // namespace velkaro
