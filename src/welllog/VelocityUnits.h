#pragma once

namespace velkaro {

// Unit codes of a velocity (or slowness) log, as the unit converter stores them:
//   0 us/ft -> m/s     1 us/ft -> ft/s    2 us/m -> m/s     3 km/s -> m/s    4 km/s -> ft/s
//   5 ft/s -> m/s      6 m/s -> ft/s      7 unchanged       8 us/m -> ft/s
constexpr int kVelocityUnchanged = 7;

// The units the unit converter offers, in its order, and the code stored for each pair.
inline constexpr const char* kFromUnits[] = {"us/ft", "us/m", "ft/s", "km/s", "m/s"};
inline constexpr const char* kToUnits[] = {"m/s", "ft/s"};
// The code for converting from kFromUnits[from] to kToUnits[to]; -1 for positions outside them.
int UnitCodeFor(int from, int to);

// Converts one velocity or slowness sample by its unit code. Each quotient and product is formed
// in extended precision and rounded to a double once. A slowness of 0 has no finite velocity and
// gives +Inf (IEEE division); the analysis refuses such samples with their depth. Throws
// AnalysisError for a code outside 0..8.
double ConvertVelocity(int code, double value);

} // namespace velkaro
