#include "eei/Bootstrap.h"

#include "eei/ChiCircle.h"

#include "eei/EEIKernel.h"
#include "welllog/Workers.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>
#include <utility>

namespace velkaro {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// SplitMix64 (Steele, Lea & Flood, 2014): small, fast, and the same numbers on every platform,
// which the standard library's distributions do not promise.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t state) : state_(state) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

// The flat-top lag window of Politis & Romano (1995).
double FlatTop(double t) {
    t = std::fabs(t);
    return t <= 0.5 ? 1.0 : t <= 1.0 ? 2.0 * (1.0 - t) : 0.0;
}

// Resamples taken together (EEIKernel.h): the kernels take the sums of each angle for all of
// them in one pass over the blocks.
constexpr std::size_t kGroup = kResampleGroup;

// Lags taken together: each value loaded serves all of them, and their sums are as many
// independent chains of additions.
constexpr std::size_t kLagsTogether = 4;

// The sums of x[j] x[j + k + i] over j, for the lags k + i, i below kLagsTogether, into sums[i].
// Up to some 400 lags of 16,384 values each are summed for a block length: at 20,000 samples a
// window, a sixth of a field's time went here with the lags taken one at a time. Each lag's sum
// runs over the values that every lag of the group has, in two halves (even and odd steps of
// four), the rest of its values added after.
void LagProductSumsPortable(const double* x, std::size_t m, std::size_t k, double* sums) {
    std::size_t j = 0;
    double even[kLagsTogether][4] = {}, odd[kLagsTogether][4] = {};
    for (; j + 8 + k + kLagsTogether - 1 <= m; j += 8) {
        for (std::size_t i = 0; i < kLagsTogether; ++i) {
            for (std::size_t lane = 0; lane < 4; ++lane) {
                even[i][lane] += x[j + lane] * x[j + lane + k + i];
                odd[i][lane] += x[j + 4 + lane] * x[j + 4 + lane + k + i];
            }
        }
    }
    for (std::size_t i = 0; i < kLagsTogether; ++i) {
        double sum = ((even[i][0] + odd[i][0]) + (even[i][1] + odd[i][1])) +
                     ((even[i][2] + odd[i][2]) + (even[i][3] + odd[i][3]));
        for (std::size_t r = j; r + k + i < m; ++r) {
            sum += x[r] * x[r + k + i];
        }
        sums[i] = sum;
    }
}

#if defined(__x86_64__)
// The same in AVX2 registers, each product fused into its sum: the last bits, and so at a
// rounding's edge the block length, may differ from the portable form's, as every figure of the
// scan may differ between machines in its last digits.
[[gnu::target("avx2,fma")]] void LagProductSumsAvx2(const double* x, std::size_t m,
                                                    std::size_t k, double* sums) {
    __m256d even[kLagsTogether], odd[kLagsTogether];
    for (std::size_t i = 0; i < kLagsTogether; ++i) {
        even[i] = _mm256_setzero_pd();
        odd[i] = _mm256_setzero_pd();
    }
    std::size_t j = 0;
    for (; j + 8 + k + kLagsTogether - 1 <= m; j += 8) {
        const __m256d a = _mm256_loadu_pd(x + j);
        const __m256d b = _mm256_loadu_pd(x + j + 4);
        for (std::size_t i = 0; i < kLagsTogether; ++i) {
            even[i] = _mm256_fmadd_pd(a, _mm256_loadu_pd(x + j + k + i), even[i]);
            odd[i] = _mm256_fmadd_pd(b, _mm256_loadu_pd(x + j + 4 + k + i), odd[i]);
        }
    }
    for (std::size_t i = 0; i < kLagsTogether; ++i) {
        double e[4], o[4];
        _mm256_storeu_pd(e, even[i]);
        _mm256_storeu_pd(o, odd[i]);
        double sum = ((e[0] + o[0]) + (e[1] + o[1])) + ((e[2] + o[2]) + (e[3] + o[3]));
        for (std::size_t r = j; r + k + i < m; ++r) {
            sum += x[r] * x[r + k + i];
        }
        sums[i] = sum;
    }
}
#endif

void LagProductSums(const double* x, std::size_t m, std::size_t k, double* sums) {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (avx2) {
        LagProductSumsAvx2(x, m, k, sums);
        return;
    }
#endif
    LagProductSumsPortable(x, m, k, sums);
}

} // namespace

std::size_t PolitisWhiteBlockLength(std::span<const double> series) {
    const std::size_t m = std::min<std::size_t>(series.size(), kAutocorrelationSamples);
    return PolitisWhiteBlockLength(series.subspan((series.size() - m) / 2, m), series.size());
}

// The estimate in the order of the paper's steps (the autocovariances, the cut-off lag, the sums
// under the flat-top window, the block length), kept in one piece so that it reads against the
// paper.
std::size_t PolitisWhiteBlockLength(std::span<const double> taken, std::size_t n) {
    const std::size_t m = taken.size();
    if (m < 16) {
        return 1;
    }
    const long double mean = std::accumulate(taken.begin(), taken.end(), 0.0L) / m;
    std::vector<double> x(m);
    for (std::size_t j = 0; j < m; ++j) {
        x[j] = static_cast<double>(taken[j] - mean);
    }
    std::vector<double> acov;
    const auto autocovariance = [&](std::size_t lag) {
        while (acov.size() <= lag) {
            double sums[kLagsTogether];
            LagProductSums(x.data(), m, acov.size(), sums);
            for (const double sum : sums) {
                acov.push_back(sum / static_cast<double>(m));
            }
        }
        return acov[lag];
    };
    const double variance = autocovariance(0);
    if (!(variance > 0)) {
        return 1;
    }
    // The smallest lag after which kn autocorrelations in a row lie inside the band of noise.
    const double logM = std::log10(static_cast<double>(m));
    const double band = 2.0 * std::sqrt(logM / static_cast<double>(m));
    const auto kn = static_cast<std::size_t>(std::max(5.0, std::ceil(std::sqrt(logM))));
    const std::size_t maxLag = std::min<std::size_t>(m / 4, 200);
    std::size_t cutoff = maxLag;
    for (std::size_t k = 1, quiet = 0; k <= maxLag + kn; ++k) {
        quiet = std::fabs(autocovariance(k) / variance) < band ? quiet + 1 : 0;
        if (quiet == kn) {
            cutoff = k - kn;
            break;
        }
    }
    const std::size_t bandwidth = 2 * cutoff;
    if (bandwidth == 0) {
        return 1; // no dependence to speak of: single samples are blocks enough
    }
    double g = variance, bigG = 0;
    for (std::size_t k = 1; k <= bandwidth; ++k) {
        const double weighted =
            FlatTop(static_cast<double>(k) / static_cast<double>(bandwidth)) * autocovariance(k);
        g += 2 * weighted;
        bigG += 2 * static_cast<double>(k) * weighted;
    }
    const double d = 4.0 / 3.0 * g * g;
    if (!(d > 0)) {
        return 1;
    }
    const double length = std::cbrt(2 * bigG * bigG / d) * std::cbrt(static_cast<double>(n));
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(length)));
}

std::size_t BlockLengthFor(std::size_t pairs, std::size_t wantedLength) {
    std::size_t length = std::max<std::size_t>(1, wantedLength);
    length = std::min(length, std::max<std::size_t>(1, pairs / kMinBootstrapBlocks));
    return std::max(length, (pairs + kMaxBootstrapBlocks - 1) / kMaxBootstrapBlocks);
}

BootstrapBlocks BlocksOver(std::span<const double> weight, std::size_t length) {
    BootstrapBlocks blocks;
    blocks.Length = std::max<std::size_t>(1, length);
    std::size_t pairs = 0;
    for (std::size_t j = 0; j < weight.size(); ++j) {
        if (weight[j] > 0) {
            if (pairs % blocks.Length == 0) {
                blocks.Starts.push_back(blocks.Starts.empty() ? 0 : j);
            }
            ++pairs;
        }
    }
    blocks.Count = blocks.Starts.size();
    return blocks;
}

// The two neighbours of a percentile are found by selection: two of a thousand peaks are not
// worth a sort of them all.
double Percentile(std::vector<double>& values, double p) {
    const double position = p * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(below);
    std::nth_element(values.begin(), at, values.end());
    const double low = *at;
    const double high = below + 1 < values.size() ? *std::min_element(at + 1, values.end()) : low;
    return low + (position - static_cast<double>(below)) * (high - low);
}

PeakIntervals IntervalsOf(std::span<const ResamplePeak> peaks, double centre, double centreCorr) {
    if (peaks.empty()) {
        return {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    }
    const double sign = centreCorr < 0 ? -1.0 : 1.0;
    std::vector<double> chi, strength, otherChi, otherCorr;
    chi.reserve(peaks.size());
    strength.reserve(peaks.size());
    for (const ResamplePeak& peak : peaks) {
        const AngleNear near = NearAngle(peak.Chi, centre);
        const double corr = near.Turned ? -peak.Corr : peak.Corr;
        chi.push_back(near.Chi);
        strength.push_back(std::fabs(corr));
        if (std::fabs(near.Chi - centre) > kBranchDegrees || corr * sign < 0) {
            otherChi.push_back(near.Chi);
            otherCorr.push_back(corr);
        }
    }
    PeakIntervals intervals;
    intervals.ChiLow = OnChiRange(Percentile(chi, 0.05));
    intervals.ChiHigh = OnChiRange(Percentile(chi, 0.95));
    const double weakest = Percentile(strength, 0.05), strongest = Percentile(strength, 0.95);
    intervals.CorrLow = sign > 0 ? weakest : -strongest;
    intervals.CorrHigh = sign > 0 ? strongest : -weakest;
    intervals.OtherBranchShare =
        static_cast<double>(otherChi.size()) / static_cast<double>(peaks.size());
    if (otherChi.empty()) {
        intervals.OtherBranchChi = intervals.OtherBranchCorr = kNaN;
    } else {
        // The median of the other branch's lines beside the centre; where it lies beyond an
        // end, the line is written within -90 to +90 and r there has the other sign.
        const double median = Percentile(otherChi, 0.5);
        const double medianCorr = Percentile(otherCorr, 0.5);
        intervals.OtherBranchChi = OnChiRange(median);
        intervals.OtherBranchCorr = median != intervals.OtherBranchChi ? -medianCorr : medianCorr;
    }
    return intervals;
}

ResampledPeaks::ResampledPeaks(const BlockSumTable& sums, int resamples, std::uint64_t seed)
    : sums_(sums), seed_(seed), peaks_(static_cast<std::size_t>(std::max(0, resamples)),
                                       ResamplePeak{kNaN, kNaN}) {}

void ResampledPeaks::Draw() {
    const BlockSumTable& t = sums_;
    const std::size_t blocks = t.Blocks;
    const std::size_t angles = t.Angles;
    const std::size_t count = peaks_.size();
    std::vector<double> weight(blocks * kGroup);
    std::vector<double> r(angles * kGroup);
    std::array<std::size_t, kGroup> strongest{};
    for (std::size_t first; (first = kGroup * nextGroup_++) < count;) {
        const std::size_t members = std::min(kGroup, count - first);
        std::fill(weight.begin(), weight.end(), 0.0);
        for (std::size_t g = 0; g < members; ++g) {
            SplitMix64 draw(seed_ * 0x9E3779B97F4A7C15ull + first + g);
            for (std::size_t i = 0; i < blocks; ++i) {
                weight[(draw.Next() % blocks) * kGroup + g] += 1;
            }
        }
        CorrelateResampleGroup(t, weight.data(), r.data(), strongest.data());
        for (std::size_t g = 0; g < members; ++g) {
            const std::size_t best = strongest[g];
            if (best == angles) {
                continue; // a resample of blocks without pairs: no peak
            }
            // The vertex of the parabola through |r| at the peak and its neighbours. None is
            // laid across the ends: +90 and -90 are one line, but the correlation of EEI
            // itself (not of its logarithm) may jump there where EEI varies widely (0.85 at
            // +90 against -0.56 at -90 in a sand of the North Sea), and a parabola through
            // the jump would pull every peak at an end half a degree inwards.
            double offset = 0;
            if (best > 0 && best + 1 < angles) {
                const double y0 = std::fabs(r[(best - 1) * kGroup + g]);
                const double y1 = std::fabs(r[best * kGroup + g]);
                const double y2 = std::fabs(r[(best + 1) * kGroup + g]);
                const double curvature = y0 - 2 * y1 + y2;
                if (curvature < 0) {
                    offset = std::clamp(0.5 * (y0 - y2) / curvature, -0.5, 0.5);
                }
            }
            // Sums of a resample round r a hair beyond 1 where it is all but perfect.
            peaks_[first + g] = {ChiAtIndex(best) + offset,
                                 std::clamp(r[best * kGroup + g], -1.0, 1.0)};
        }
    }
}

PeakIntervals ResampledPeaks::Intervals(double centre, double centreCorr) const {
    std::vector<ResamplePeak> peaks;
    std::copy_if(peaks_.begin(), peaks_.end(), std::back_inserter(peaks),
                 [](const ResamplePeak& peak) { return !std::isnan(peak.Chi) && !std::isnan(peak.Corr); });
    return IntervalsOf(peaks, centre, centreCorr);
}

PeakIntervals BootstrapPeak(const BlockSumTable& t, double centre, double centreCorr,
                            int resamples, std::uint64_t seed, unsigned threads) {
    ResampledPeaks peaks(t, resamples, seed);
    RunWorkers(std::max(1u, threads), [&](unsigned) { peaks.Draw(); });
    return peaks.Intervals(centre, centreCorr);
}

} // namespace velkaro
