#pragma once

#include "welllog/SampleVector.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Spearman's rank correlation of EEI with a target. The target's ranks do not depend on the
// angle, so they are taken once, while the angles are scanned; only EEI at the strongest angle
// is ranked afterwards, in the sorting buffers the target's ranks were taken in.

namespace velkaro {

// A series in the order of its values: for each value in turn, (32-bit key << 32) | its place.
// Holds the sorting buffers, which the next series is put in order in.
struct OrderedSeries {
    BigVector<std::uint64_t> entries, spare;
};

// The ranks of a series over the samples where `use` is not 0, tied values taking the mean of
// the ranks they span.
struct SeriesRanks {
    // Per sample used, in the order of the samples: twice its rank, a whole number.
    BigVector<std::uint32_t> Doubled;
    // At least two samples used and every one of them finite: otherwise there is no order.
    bool Ordered = false;
    // The sum over the samples of (2 rank - (m + 1))^2, exact, m the samples used.
    unsigned __int128 SumSquares = 0;
    // The largest number of samples that share one value, and that value.
    std::size_t LargestTie = 0;
    double TiedValue = 0;
    // The buffers the series was put in order in.
    OrderedSeries Order;
};
SeriesRanks RankSeries(std::span<const double> values, std::span<const double> use,
                       OrderedSeries buffers = {});

struct RankCorrelation {
    double Rho = 0;
    std::size_t LargestTieY = 0;
    double TiedY = 0;
};
// Spearman's rank correlation of x with the ranked series y: the Pearson correlation of their
// ranks, each sum taken exactly in whole numbers (NaN where there is no order: fewer than two
// samples, a value that is not finite, or no spread). `usedX` holds x at the samples y was
// ranked over, in their order. With it, y's largest tie and its value. x is put in order in
// y's sorting buffers, on up to `threads` threads (the result is the same on any number).
RankCorrelation CorrelateRanks(std::span<const double> usedX, SeriesRanks& y,
                               unsigned threads = 1);

// The same for x and y given whole, over the samples where `use` is not 0.
RankCorrelation SpearmanCorrelation(std::span<const double> x, std::span<const double> y,
                                    std::span<const double> use, unsigned threads = 1);

} // namespace velkaro
