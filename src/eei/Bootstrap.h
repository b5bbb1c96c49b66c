#pragma once

#include "eei/Vectors.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A block bootstrap of the strongest EEI angle over depth. Neighbouring samples of a log are not
// independent (a bed spans many of them), so the bootstrap draws whole blocks of consecutive
// depths. The scan keeps per block and per angle the sums a correlation is made of, so that a
// resample costs blocks x angles instead of samples x angles.

namespace velkaro {

// Blocks are never more than this many: more would cost resampling time and tell no more.
constexpr std::size_t kMaxBootstrapBlocks = 256;
// Nor fewer than this many, where the data allow: a handful of blocks resample nothing.
constexpr std::size_t kMinBootstrapBlocks = 20;

// The block length the dependence of a series calls for (Politis & White, 2004, with the
// correction of Patton, Politis & White, 2009, for the circular block bootstrap): the flat-top
// lag window's bandwidth is found from where the autocorrelation falls inside its noise band,
// and b = (2 G^2 / D)^(1/3) n^(1/3). The autocorrelations are taken over at most the middle
// 16,384 values; n is the whole series'. At least 1.
std::size_t PolitisWhiteBlockLength(std::span<const double> series);
// The same from the middle values of a series of n, as many as are taken (see above).
std::size_t PolitisWhiteBlockLength(std::span<const double> middle, std::size_t n);
// How many middle values of a series the autocorrelations are taken over, at most.
constexpr std::size_t kAutocorrelationSamples = 16384;

// The blocks a window is cut into: each holds `Length` consecutive paired samples (the last
// may hold fewer), so that a gap in the logs makes no empty block. Starts[b] is the window index
// where block b begins (0 for the first, which also takes any unpaired samples before it).
struct BootstrapBlocks {
    std::size_t Length = 0;
    std::size_t Count = 0;
    std::vector<std::size_t> Starts;
};
// The block length for `pairs` paired samples and a wanted length: that length, made longer
// where it would give more than kMaxBootstrapBlocks blocks and shorter where it would give fewer
// than kMinBootstrapBlocks.
std::size_t BlockLengthFor(std::size_t pairs, std::size_t wantedLength);
// The blocks of `length` pairs over a window whose paired samples have weight 1.
BootstrapBlocks BlocksOver(std::span<const double> weight, std::size_t length);

// The sums of one target's pairs per block, and of EEI at every angle per block: with u the EEI
// about any value fixed per angle and dy the target about any fixed value,
// Pairs, Dy, DyDy[block] and U, UU, UDy[angle * blocks + block].
struct BlockSumTable {
    std::size_t Blocks = 0;
    std::size_t Angles = 0;
    std::vector<double> Pairs, Dy, DyDy;
    std::vector<double> U, UU, UDy;
};

// The 90 % percentile intervals of the strongest angle (refined between whole angles by a
// parabola through |r|) and of r there, over `resamples` resamples of the blocks, whose table
// holds every whole angle from -90 to +90. Resample i draws from a generator seeded by (seed, i)
// alone, so the intervals do not depend on `threads`, and two tables of as many blocks draw the
// same blocks. The correlations of the resamples at every angle are the kernel sets'
// (EEIKernel.h): their last digits, and so the last digits of the intervals, depend on the set in
// use. The angles are lines (ChiCircle.h): a resample's peak at either end has the other end's
// neighbour as its own, and the intervals are taken about `centre` (IntervalsOf).
// Beside the intervals, the resamples that peak on another branch of r(chi) than the estimate:
// more than kBranchDegrees away from it on the circle, or with r of the other sign there. Their
// share of the resamples with a peak, and where there are any, their median angle (within -90
// to +90) and their median r at it.
struct PeakIntervals {
    double ChiLow = 0, ChiHigh = 0;
    double CorrLow = 0, CorrHigh = 0;
    double OtherBranchShare = 0;
    double OtherBranchChi = 0, OtherBranchCorr = 0;
};
// How far from the estimate a resample's peak lies on another branch, in degrees.
constexpr double kBranchDegrees = 20.0;
PeakIntervals BootstrapPeak(const BlockSumTable& sums, double centre, double centreCorr,
                            int resamples, std::uint64_t seed, unsigned threads);

// One resample's strongest angle and r there.
struct ResamplePeak {
    double Chi = 0;
    double Corr = 0;
};
// The resamples of BootstrapPeak, drawn a group at a time by whichever threads take part: a
// resample's peak depends on its index alone, so a thread that comes late (from other work)
// takes what is left, and the intervals are the same whoever drew what. The table must outlive
// the object.
class ResampledPeaks {
public:
    ResampledPeaks(const BlockSumTable& sums, int resamples, std::uint64_t seed);
    // Draws and correlates groups of resamples not yet taken until none is left; any number of
    // threads may call it at once.
    void Draw();
    // The intervals about `centre`, where r is `centreCorr`, once every Draw has returned.
    PeakIntervals Intervals(double centre, double centreCorr) const;

private:
    const BlockSumTable& sums_;
    std::uint64_t seed_;
    std::atomic<std::size_t> nextGroup_{0};
    std::vector<ResamplePeak> peaks_;
};

// The 90 % intervals of resamples' peaks about the whole sample's strongest angle, `centre`,
// where r is `centreCorr`: each peak is taken as the angle of its line within 90 degrees of the
// centre, its r's sign turned where that took half a turn (NearAngle), so that the resamples
// compare with the estimate; the interval's ends, the 5th and 95th percentiles, are then put
// back within -90 to +90, and an interval across the ends has ChiLow > ChiHigh. The interval of
// r is that of the strength |r| of each resample's peak, with the sign of centreCorr: resamples
// that peak on a branch of the other sign make the angle uncertain, not the sign of r, and are
// told apart as the other branch. NaN for every figure without peaks.
PeakIntervals IntervalsOf(std::span<const ResamplePeak> peaks, double centre, double centreCorr);

// Percentile p (0 to 1) of values (not empty): between the neighbours in order at position
// p (n - 1), by linear interpolation. The values are left in another order.
double Percentile(std::vector<double>& values, double p);

} // namespace velkaro
