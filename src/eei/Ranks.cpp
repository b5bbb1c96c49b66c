#include "eei/Ranks.h"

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

// Puts values[0 .. m) in order (none of them NaN). A radix sort of the 32-bit keys, eleven bits at a time from the
// lowest, takes a million samples in three passes over memory, where a comparison sort takes
// twenty. The sort keeps the order of places among equal keys, so that the values of a run of
// equal keys, values that round to one float, are read in the order they lie in memory; such a
// run is put in the order of its exact values where they differ.
void OrderOf(std::span<const double> values, OrderedSeries& sorted) {
    constexpr int kDigitBits = 11;
    constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
    constexpr int kPasses = 3;
    const std::size_t m = values.size();
    // Every entry is written below, whatever the buffers held.
    sorted.entries.resize(m);
    sorted.spare.resize(m);
    std::vector<std::array<std::uint32_t, kDigits>> counts(kPasses);
    for (auto& count : counts) {
        count.fill(0);
    }
    for (std::size_t i = 0; i < m; ++i) {
        sorted.entries[i] = std::uint64_t{FloatKey(values[i])} << 32 | i;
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

// Calls visit(first, last) for each run of equal values of a series in order: places first to
// last, ranks first + 1 to last + 1, twice whose mean is first + last + 2.
template <typename Visit>
void ForEachTie(std::span<const double> values, const OrderedSeries& sorted, const Visit& visit) {
    const std::size_t m = values.size();
    const auto& entries = sorted.entries;
    // Values of different keys differ: only those of one key are looked up.
    const auto same = [&](std::size_t i, std::size_t j) {
        return SameKey(entries[i], entries[j]) &&
               values[PlaceOf(entries[i])] == values[PlaceOf(entries[j])];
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

// Twice a rank's deviation from the mean rank (m + 1) / 2, for places first to last of m.
std::int64_t DoubledDeviation(std::size_t first, std::size_t last, std::size_t m) {
    return static_cast<std::int64_t>(first + last + 2) - static_cast<std::int64_t>(m + 1);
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
    SampleVector used;
    used.reserve(static_cast<std::size_t>(
        std::count_if(use.begin(), use.end(), [](double weight) { return weight != 0; })));
    for (std::size_t j = 0; j < values.size(); ++j) {
        if (use[j] != 0) {
            used.push_back(values[j]);
        }
    }
    const std::size_t m = used.size();
    if (m < 2 || !AllFinite(used)) {
        return ranks;
    }
    ranks.Ordered = true;
    OrderOf(used, ranks.Order);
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

RankCorrelation CorrelateRanks(std::span<const double> usedX, SeriesRanks& y) {
    RankCorrelation result{kNaN, 0, kNaN};
    const std::size_t m = usedX.size();
    if (!y.Ordered || y.Doubled.size() != m || !AllFinite(usedX)) {
        return result; // no order to rank by
    }
    result.LargestTieY = y.LargestTie;
    result.TiedY = y.TiedValue;
    OrderOf(usedX, y.Order);
    // Twice each deviation is a whole number: the sums are exact, whatever the ties.
    __int128 sxy = 0;
    unsigned __int128 sxx = 0;
    const auto mean = static_cast<std::int64_t>(m + 1);
    ForEachTie(usedX, y.Order, [&](std::size_t first, std::size_t last) {
        const auto dx = static_cast<__int128>(DoubledDeviation(first, last, m));
        std::int64_t dySum = 0;
        for (std::size_t i = first; i <= last; ++i) {
            dySum += static_cast<std::int64_t>(y.Doubled[PlaceOf(y.Order.entries[i])]) - mean;
        }
        sxy += dx * dySum;
        sxx += static_cast<unsigned __int128>(static_cast<__int128>(last + 1 - first) * dx * dx);
    });
    if (sxx > 0 && y.SumSquares > 0) {
        result.Rho = static_cast<double>(
            static_cast<long double>(sxy) /
            std::sqrt(static_cast<long double>(sxx) * static_cast<long double>(y.SumSquares)));
    }
    return result;
}

RankCorrelation SpearmanCorrelation(std::span<const double> x, std::span<const double> y,
                                    std::span<const double> use) {
    SeriesRanks ranks = RankSeries(y, use);
    SampleVector usedX;
    for (std::size_t j = 0; j < x.size(); ++j) {
        if (use[j] != 0) {
            usedX.push_back(x[j]);
        }
    }
    return CorrelateRanks(usedX, ranks);
}

} // namespace velkaro
