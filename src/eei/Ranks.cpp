#include "eei/Ranks.h"

#include "welllog/Workers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace velkaro {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A 32-bit key whose unsigned order follows the order of the doubles: that of their nearest
// floats (rounding to float never turns two values round), 0 and -0 alike.
std::uint32_t FloatKey(double value) {
    const float rounded = static_cast<float>(value == 0 ? 0.0 : value);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &rounded, sizeof bits);
    return (bits >> 31) != 0 ? ~bits : bits | (std::uint32_t{1} << 31);
}

std::uint32_t PlaceOf(std::uint64_t entry) {
    return static_cast<std::uint32_t>(entry & 0xFFFFFFFFu);
}

bool SameKey(std::uint64_t a, std::uint64_t b) {
    return (a >> 32) == (b >> 32);
}

// Series from this long are put in order by two threads where two are given.
constexpr std::size_t kThreadedSort = 65536;

// Puts values[0 .. m) in order (none of them NaN), on up to `threads` threads. A radix sort of
// the 32-bit keys, eleven bits at a time from the lowest, takes a million samples in three
// passes over memory, where a comparison sort takes twenty. Each thread counts and moves its own
// share of the entries, its share of each digit placed after those of the threads before it,
// so that the sort keeps the order of places among equal keys whatever the threads: the values
// of a run of equal keys, values that round to one float, are read in the order they lie in
// memory; such a run is put in the order of its exact values where they differ.
void OrderOf(std::span<const double> values, OrderedSeries& sorted, unsigned threads) {
    constexpr int kDigitBits = 11;
    constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
    constexpr int kPasses = 3;
    const std::size_t m = values.size();
    const unsigned parts = m >= kThreadedSort && threads > 1 ? 2 : 1;
    const auto shareOf = [m, parts](unsigned part) {
        return std::pair{m * part / parts, m * (part + 1) / parts};
    };
    // Every entry is written below, whatever the buffers held.
    sorted.entries.resize(m);
    sorted.spare.resize(m);
    RunWorkers(parts, [&](unsigned part) {
        const auto [from, to] = shareOf(part);
        for (std::size_t i = from; i < to; ++i) {
            sorted.entries[i] = std::uint64_t{FloatKey(values[i])} << 32 | i;
        }
    });
    std::vector<std::array<std::uint32_t, kDigits>> counts(parts);
    for (int pass = 0; pass < kPasses && m > 0; ++pass) {
        const int shift = 32 + pass * kDigitBits;
        const auto digitOf = [shift](std::uint64_t entry) {
            return static_cast<std::size_t>((entry >> shift) & (kDigits - 1));
        };
        RunWorkers(parts, [&](unsigned part) {
            const auto [from, to] = shareOf(part);
            counts[part].fill(0);
            for (std::size_t i = from; i < to; ++i) {
                ++counts[part][digitOf(sorted.entries[i])];
            }
        });
        std::uint32_t total = 0;
        for (unsigned part = 0; part < parts; ++part) {
            total += counts[part][digitOf(sorted.entries[0])];
        }
        if (total == m) {
            continue; // every key has this digit: the pass would change nothing
        }
        std::uint32_t next = 0;
        for (std::size_t digit = 0; digit < kDigits; ++digit) {
            for (unsigned part = 0; part < parts; ++part) {
                next += std::exchange(counts[part][digit], next);
            }
        }
        RunWorkers(parts, [&](unsigned part) {
            const auto [from, to] = shareOf(part);
            auto& count = counts[part];
            for (std::size_t i = from; i < to; ++i) {
                const std::uint64_t entry = sorted.entries[i];
                sorted.spare[count[digitOf(entry)]++] = entry;
            }
        });
        sorted.entries.swap(sorted.spare);
    }
    const auto at = [&](std::uint64_t entry) { return values[PlaceOf(entry)]; };
    for (std::size_t first = 0, last; first < m; first = last) {
        bool allEqual = true;
        for (last = first + 1; last < m && SameKey(sorted.entries[last], sorted.entries[first]);
             ++last) {
            allEqual = allEqual && at(sorted.entries[last]) == at(sorted.entries[first]);
        }
        if (!allEqual) {
            std::sort(sorted.entries.begin() + static_cast<std::ptrdiff_t>(first),
                      sorted.entries.begin() + static_cast<std::ptrdiff_t>(last),
                      [&at](std::uint64_t a, std::uint64_t b) { return at(a) < at(b); });
        }
    }
}

// Whether places i and j of a series in order hold equal values. Values of different keys
// differ: only those of one key are looked up.
bool SameValue(std::span<const double> values, const OrderedSeries& sorted, std::size_t i,
               std::size_t j) {
    const auto& entries = sorted.entries;
    return SameKey(entries[i], entries[j]) &&
           values[PlaceOf(entries[i])] == values[PlaceOf(entries[j])];
}

// Calls visit(first, last) for each run of equal values of a series in order that begins at a
// place from `from` to `to` - 1: places first to last, ranks first + 1 to last + 1, twice whose
// mean is first + last + 2.
template <typename Visit>
void ForEachTie(std::span<const double> values, const OrderedSeries& sorted, std::size_t from,
                std::size_t to, const Visit& visit) {
    const std::size_t m = values.size();
    // A run that began before `from` is another's.
    while (from > 0 && from < to && SameValue(values, sorted, from, from - 1)) {
        ++from;
    }
    for (std::size_t first = from; first < to;) {
        std::size_t last = first;
        while (last + 1 < m && SameValue(values, sorted, last + 1, first)) {
            ++last;
        }
        visit(first, last);
        first = last + 1;
    }
}
template <typename Visit>
void ForEachTie(std::span<const double> values, const OrderedSeries& sorted, const Visit& visit) {
    ForEachTie(values, sorted, 0, values.size(), visit);
}

// Twice a rank's deviation from the mean rank (m + 1) / 2, for places first to last of m.
std::int64_t DoubledDeviation(std::size_t first, std::size_t last, std::size_t m) {
    return static_cast<std::int64_t>(first + last + 2) - static_cast<std::int64_t>(m + 1);
}

// The values where `use` is not 0, side by side.
SampleVector UsedValues(std::span<const double> values, std::span<const double> use) {
    SampleVector used;
    used.reserve(static_cast<std::size_t>(
        std::count_if(use.begin(), use.end(), [](double weight) { return weight != 0; })));
    for (std::size_t j = 0; j < values.size(); ++j) {
        if (use[j] != 0) {
            used.push_back(values[j]);
        }
    }
    return used;
}

bool AllFinite(std::span<const double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

SeriesRanks RankSeries(std::span<const double> values, std::span<const double> use,
                       OrderedSeries buffers) {
    SeriesRanks ranks;
    ranks.Order = std::move(buffers);
    // The values used, side by side, in the buffer the next series' values will take.
    const SampleVector used = UsedValues(values, use);
    const std::size_t m = used.size();
    if (m < 2 || !AllFinite(used)) {
        return ranks;
    }
    ranks.Ordered = true;
    OrderOf(used, ranks.Order, 1);
    ranks.Doubled.resize(m);
    ForEachTie(used, ranks.Order, [&](std::size_t first, std::size_t last) {
        const auto doubled = static_cast<std::uint32_t>(first + last + 2);
        for (std::size_t i = first; i <= last; ++i) {
            ranks.Doubled[PlaceOf(ranks.Order.entries[i])] = doubled;
        }
        const auto deviation = static_cast<__int128>(DoubledDeviation(first, last, m));
        ranks.SumSquares += static_cast<unsigned __int128>(
            static_cast<__int128>(last + 1 - first) * deviation * deviation);
        if (last + 1 - first > ranks.LargestTie) {
            ranks.LargestTie = last + 1 - first;
            ranks.TiedValue = used[PlaceOf(ranks.Order.entries[first])];
        }
    });
    return ranks;
}

RankCorrelation CorrelateRanks(std::span<const double> usedX, SeriesRanks& y, unsigned threads) {
    RankCorrelation result{kNaN, 0, kNaN};
    const std::size_t m = usedX.size();
    if (!y.Ordered || y.Doubled.size() != m || !AllFinite(usedX)) {
        return result; // no order to rank by
    }
    result.LargestTieY = y.LargestTie;
    result.TiedY = y.TiedValue;
    OrderOf(usedX, y.Order, threads);
    // Twice each deviation is a whole number: the sums are exact, and the same whichever thread
    // takes which ties.
    const unsigned parts = m >= kThreadedSort && threads > 1 ? 2 : 1;
    std::array<__int128, 2> sxy{};
    std::array<unsigned __int128, 2> sxx{};
    const auto mean = static_cast<std::int64_t>(m + 1);
    RunWorkers(parts, [&](unsigned part) {
        ForEachTie(usedX, y.Order, m * part / parts, m * (part + 1) / parts,
                   [&](std::size_t first, std::size_t last) {
                       const auto dx = static_cast<__int128>(DoubledDeviation(first, last, m));
                       std::int64_t dySum = 0;
                       for (std::size_t i = first; i <= last; ++i) {
                           dySum += static_cast<std::int64_t>(
                                        y.Doubled[PlaceOf(y.Order.entries[i])]) -
                                    mean;
                       }
                       sxy[part] += dx * dySum;
                       sxx[part] += static_cast<unsigned __int128>(
                           static_cast<__int128>(last + 1 - first) * dx * dx);
                   });
    });
    const __int128 sumXY = sxy[0] + sxy[1];
    const unsigned __int128 sumXX = sxx[0] + sxx[1];
    if (sumXX > 0 && y.SumSquares > 0) {
        result.Rho = static_cast<double>(
            static_cast<long double>(sumXY) /
            std::sqrt(static_cast<long double>(sumXX) * static_cast<long double>(y.SumSquares)));
    }
    return result;
}

RankCorrelation SpearmanCorrelation(std::span<const double> x, std::span<const double> y,
                                    std::span<const double> use, unsigned threads) {
    SeriesRanks ranks = RankSeries(y, use);
    return CorrelateRanks(UsedValues(x, use), ranks, threads);
}

} // namespace velkaro
