#include "eei/Bootstrap.h"

#include "eei/ChiCircle.h"

#include "eei/EEIKernel.h"
#include "welllog/Workers.h"
#include "welllog/SampleVector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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

// Runs work(from, to) over [0, count) split between `threads` threads.
template <typename Work> void Split(std::size_t count, unsigned threads, const Work& work) {
    threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(count)));
    RunWorkers(threads, [&](unsigned worker) {
        work(count * worker / threads, count * (worker + 1) / threads);
    });
}

// Resamples taken together (EEIKernel.h): the kernels take the sums of each angle for all of
// them in one pass over the blocks.
constexpr std::size_t kGroup = kResampleGroup;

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
            const std::size_t k = acov.size();
            // Four sums side by side, which the compiler keeps in vector registers.
            double sums[4] = {};
            std::size_t j = 0;
            for (; j + 3 + k < m; j += 4) {
                for (std::size_t lane = 0; lane < 4; ++lane) {
                    sums[lane] += x[j + lane] * x[j + lane + k];
                }
            }
            for (; j + k < m; ++j) {
                sums[0] += x[j] * x[j + k];
            }
            acov.push_back((sums[0] + sums[1] + sums[2] + sums[3]) / static_cast<double>(m));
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

PeakIntervals IntervalsOf(std::span<const ResamplePeak> peaks, double centre) {
    if (peaks.empty()) {
        return {kNaN, kNaN, kNaN, kNaN};
    }
    std::vector<double> chi, corr;
    chi.reserve(peaks.size());
    corr.reserve(peaks.size());
    for (const ResamplePeak& peak : peaks) {
        const AngleNear near = NearAngle(peak.Chi, centre);
        chi.push_back(near.Chi);
        corr.push_back(near.Turned ? -peak.Corr : peak.Corr);
    }
    return {OnChiRange(Percentile(chi, 0.05)), OnChiRange(Percentile(chi, 0.95)),
            Percentile(corr, 0.05), Percentile(corr, 0.95)};
}

PeakIntervals BootstrapPeak(const BlockSumTable& t, double centre, int resamples,
                            std::uint64_t seed, unsigned threads) {
    const std::size_t blocks = t.Blocks;
    const std::size_t angles = t.Angles;
    const auto count = static_cast<std::size_t>(std::max(0, resamples));
    std::vector<ResamplePeak> peaks(count, {kNaN, kNaN});
    const auto work = [&](std::size_t from, std::size_t to) {
        std::vector<double> weight(blocks * kGroup);
        std::vector<double> r(angles * kGroup);
        std::array<std::size_t, kGroup> strongest{};
        for (std::size_t first = from; first < to; first += kGroup) {
            const std::size_t members = std::min(kGroup, to - first);
            std::fill(weight.begin(), weight.end(), 0.0);
            for (std::size_t g = 0; g < members; ++g) {
                SplitMix64 draw(seed * 0x9E3779B97F4A7C15ull + first + g);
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
                peaks[first + g] = {ChiAtIndex(best) + offset,
                                    std::clamp(r[best * kGroup + g], -1.0, 1.0)};
            }
        }
    };
    // Whole groups to each thread, so that the threads' shares do not change the draws.
    const std::size_t groups = (count + kGroup - 1) / kGroup;
    Split(groups, threads, [&](std::size_t from, std::size_t to) {
        work(from * kGroup, std::min(count, to * kGroup));
    });
    peaks.erase(std::remove_if(peaks.begin(), peaks.end(),
                               [](const ResamplePeak& peak) { return std::isnan(peak.Chi) || std::isnan(peak.Corr); }),
                peaks.end());
    return IntervalsOf(peaks, centre);
}

namespace {

// A 32-bit key whose unsigned order follows the order of the doubles: that of their nearest
// floats (rounding to float never turns two values round), 0 and -0 alike.
std::uint32_t FloatKey(double value) {
    const float rounded = static_cast<float>(value == 0 ? 0.0 : value);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &rounded, sizeof bits);
    return (bits >> 31) != 0 ? ~bits : bits | (std::uint32_t{1} << 31);
}

// Buffers of a million samples in huge pages, which fault in one at a time instead of 512.
template <typename T> using BigVector = std::vector<T, BigBufferAllocator<T>>;

// A series in the order of its values (none of them NaN): for each value in turn, the entry
// (float key << 32) | its position. A radix sort of the 32-bit keys, eleven bits at a time from
// the lowest, takes a million samples in three passes over memory, where a comparison sort takes
// twenty. The sort keeps the order of positions among equal keys, so that the values of a run of
// equal keys, values that round to one float, are read in the order they lie in memory; such a
// run is put in the order of its exact values where they differ.
struct OrderedSeries {
    BigVector<std::uint64_t> entries, spare;
    std::uint32_t Position(std::size_t i) const {
        return static_cast<std::uint32_t>(entries[i] & 0xFFFFFFFFu);
    }
    bool SameKey(std::size_t i, std::size_t j) const {
        return (entries[i] >> 32) == (entries[j] >> 32);
    }
};

template <typename Value> void OrderOf(std::size_t m, const Value& value, OrderedSeries& sorted) {
    constexpr int kDigitBits = 11;
    constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
    constexpr int kPasses = 3;
    sorted.entries.resize(m);
    sorted.spare.resize(m);
    std::vector<std::array<std::uint32_t, kDigits>> counts(kPasses);
    for (std::size_t i = 0; i < m; ++i) {
        sorted.entries[i] = std::uint64_t{FloatKey(value(i))} << 32 | i;
        for (int pass = 0; pass < kPasses; ++pass) {
            ++counts[static_cast<std::size_t>(pass)]
                    [(sorted.entries[i] >> (32 + pass * kDigitBits)) & (kDigits - 1)];
        }
    }
    for (int pass = 0; pass < kPasses; ++pass) {
        const int shift = 32 + pass * kDigitBits;
        auto& count = counts[static_cast<std::size_t>(pass)];
        if (m == 0 || count[(sorted.entries[0] >> shift) & (kDigits - 1)] == m) {
            continue; // every key has this digit: the pass would change nothing
        }
        std::uint32_t next = 0;
        for (std::uint32_t& c : count) {
            next += std::exchange(c, next);
        }
        for (const std::uint64_t entry : sorted.entries) {
            sorted.spare[count[(entry >> shift) & (kDigits - 1)]++] = entry;
        }
        sorted.entries.swap(sorted.spare);
    }
    const auto at = [&](std::uint64_t entry) { return value(entry & 0xFFFFFFFFu); };
    for (std::size_t first = 0, last; first < m; first = last) {
        bool allEqual = true;
        for (last = first + 1; last < m && sorted.SameKey(last, first); ++last) {
            allEqual = allEqual && at(sorted.entries[last]) == at(sorted.entries[first]);
        }
        if (!allEqual) {
            std::sort(sorted.entries.begin() + static_cast<std::ptrdiff_t>(first),
                      sorted.entries.begin() + static_cast<std::ptrdiff_t>(last),
                      [&at](std::uint64_t a, std::uint64_t b) { return at(a) < at(b); });
        }
    }
}

// Calls visit(first, last) for each run of equal values of a series in order: places first to
// last, ranks first + 1 to last + 1, whose mean they all take.
template <typename Value, typename Visit>
void ForEachTie(const OrderedSeries& sorted, const Value& value, const Visit& visit) {
    const std::size_t m = sorted.entries.size();
    // Values of different keys differ: only those of one key are looked up.
    const auto same = [&](std::size_t i, std::size_t j) {
        return sorted.SameKey(i, j) && value(sorted.Position(i)) == value(sorted.Position(j));
    };
    for (std::size_t first = 0; first < m;) {
        std::size_t last = first;
        while (last + 1 < m && same(last + 1, first)) {
            ++last;
        }
        visit(first, last);
        first = last + 1;
    }
}

double MeanRank(std::size_t first, std::size_t last) {
    return (static_cast<double>(first + last) + 2) / 2;
}

} // namespace

RankCorrelation SpearmanCorrelation(TVector&& x, std::span<const double> y,
                                    std::span<const double> use, unsigned threads) {
    RankCorrelation result{kNaN, 0, kNaN};
    // The samples ranked, by their place in x and y.
    BigVector<std::uint32_t> used;
    used.reserve(static_cast<std::size_t>(
        std::count_if(use.begin(), use.end(), [](double weight) { return weight != 0; })));
    for (std::size_t j = 0; j < x.size(); ++j) {
        if (use[j] != 0) {
            if (!std::isfinite(x[j]) || !std::isfinite(y[j])) {
                return result; // no order to rank by
            }
            used.push_back(static_cast<std::uint32_t>(j));
        }
    }
    const std::size_t m = used.size();
    if (m < 2) {
        return result;
    }
    const auto xAt = [&](std::size_t i) { return x[used[i]]; };
    const auto yAt = [&](std::size_t i) { return y[used[i]]; };
    // Ranks average (m + 1) / 2 whatever the ties. With a second thread, x is put in order there
    // while y is put in order and ranked here.
    const long double mean = (static_cast<long double>(m) + 1) / 2;
    OrderedSeries orderY, orderX;
    BigVector<double> rankY(m);
    long double syy = 0;
    const auto rankOfY = [&] {
        OrderOf(m, yAt, orderY);
        ForEachTie(orderY, yAt, [&](std::size_t first, std::size_t last) {
            const double rank = MeanRank(first, last);
            for (std::size_t i = first; i <= last; ++i) {
                rankY[orderY.Position(i)] = rank;
            }
            syy += (last + 1 - first) * (rank - mean) * (rank - mean);
            if (last + 1 - first > result.LargestTieY) {
                result.LargestTieY = last + 1 - first;
                result.TiedY = yAt(orderY.Position(first));
            }
        });
    };
    if (threads > 1) {
        RunWorkers(2, [&](unsigned worker) {
            if (worker == 1) {
                OrderOf(m, xAt, orderX);
            } else {
                rankOfY();
            }
        });
    } else {
        rankOfY();
        OrderOf(m, xAt, orderX);
    }
    // Rank deviations are halves: each tie's products are summed in double, exactly while the
    // tie is short, and its total goes into an extended sum.
    long double sxx = 0, sxy = 0;
    const double meanRank = static_cast<double>(mean);
    ForEachTie(orderX, xAt, [&](std::size_t first, std::size_t last) {
        const double dx = MeanRank(first, last) - meanRank;
        double dySum = 0;
        for (std::size_t i = first; i <= last; ++i) {
            dySum += rankY[orderX.Position(i)] - meanRank;
        }
        sxy += static_cast<long double>(dx) * dySum;
        sxx += static_cast<long double>(last + 1 - first) * dx * dx;
    });
    if (sxx > 0 && syy > 0) {
        result.Rho = static_cast<double>(sxy / std::sqrt(sxx * syy));
    }
    return result;
}

} // namespace velkaro
