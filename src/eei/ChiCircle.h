#pragma once

#include <cstddef>
#include <span>

// chi is a direction in the plane of the AVO intercept and gradient, R(chi) = P cos chi +
// G sin chi, and chi and chi + 180 are the same line with the sign of R turned. At chi = +-90
// the cosine vanishes and the exponents of EEI only change sign: EEI(-90) = (AvgVp AvgDen)^2 /
// EEI(+90), one direction with the sign of its correlation turned. The whole angles -90 to +90
// scanned are therefore a half circle whose ends meet, and a spread of angles near one end runs
// on round to the other: an estimate at +89 and one at -89 lie 2 degrees apart, not 178.

namespace velkaro {

// Number of whole chi angles from -90 to +90; per-angle arrays hold chi at index chi + 90.
constexpr int kChiCount = 181;
constexpr int kChiMin = -90;
constexpr int kChiMax = 90;
constexpr std::size_t ChiIndex(int chi) {
    return static_cast<std::size_t>(chi - kChiMin);
}
constexpr int ChiAtIndex(std::size_t index) {
    return static_cast<int>(index) + kChiMin;
}
// Degrees after which chi names the same line again.
constexpr double kChiTurn = 180.0;

// The angle of the same line within -90 to +90: chi itself there, chi -+ 180 beyond (for chi
// within a turn of the range).
double OnChiRange(double chi);

// An angle taken beside a reference: the angle of the same line within 90 degrees of it (from
// reference - 90 up to, not including, reference + 90), and whether that took half a turn, which
// turns the sign of a correlation at it.
struct AngleNear {
    double Chi = 0;
    bool Turned = false;
};
AngleNear NearAngle(double chi, double reference);

// Where a set of angles lies on the half circle: the shortest arc that holds them all, from Low
// round to High in the direction chi grows, and their median along it. Low and High lie within
// -90 to +90, so an arc across the ends has Low > High (+85 to -87 holds +88, +90 and -88).
// Where the widest gap between neighbours is no wider than the one across the ends, the arc is
// the plain one from the least angle to the greatest.
struct ChiArc {
    double Low = 0, Median = 0, High = 0;
    bool Wraps() const { return Low > High; }
};
// Of angles within -90 to +90, at least one; they are put in order.
ChiArc ArcOf(std::span<double> angles);

} // namespace velkaro
