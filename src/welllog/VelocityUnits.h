#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velkaro {

// Unit codes of a velocity (or slowness) log, as the unit converter stores them. The numbers are
// the converter's own and are kept as they are.
namespace UnitCode {
constexpr int UsPerFtToMPerS = 0;  // sonic slowness in us/ft to velocity in m/s
constexpr int UsPerFtToFtPerS = 1; // us/ft to ft/s
constexpr int UsPerMToMPerS = 2;   // us/m to m/s
constexpr int KmPerSToMPerS = 3;
constexpr int KmPerSToFtPerS = 4;
constexpr int FtPerSToMPerS = 5;
constexpr int MPerSToFtPerS = 6;
constexpr int Unchanged = 7; // the log is used as it is read
constexpr int UsPerMToFtPerS = 8;
} // namespace UnitCode

// The units the unit converter offers, in its order, and the code stored for each pair.
inline constexpr const char* kFromUnits[] = {"us/ft", "us/m", "ft/s", "km/s", "m/s"};
inline constexpr const char* kToUnits[] = {"m/s", "ft/s"};
// The code for converting from kFromUnits[from] to kToUnits[to]; -1 for positions outside them.
int UnitCodeFor(int from, int to);

// What a unit code does, for the user: "us/ft → m/s", or "no conversion" for UnitCode::Unchanged.
std::string UnitCodeText(int code);

// Whether a LAS curve unit reads as a slowness (a transit time per length: US/F, US/FT, USEC/FT,
// US/M, MS/FT and the like, in any case), which the analysis must convert to a velocity.
bool LooksLikeSlowness(std::string_view unit);

// The conversion to m/s that a curve's header unit calls for: a sonic slowness per foot (US/F,
// US/FT, USEC/FT, US/FOOT, USPF, µs/ft) or per metre (US/M, USEC/M, US/METRE, US/METER, USPM,
// µs/m), in any case; empty for any other unit, which is taken as it is.
std::optional<int> HeaderUnitCode(std::string_view unit);

// The unit the values of a velocity log are in after a conversion: the conversion's target unit
// ("m/s", "ft/s"), or the header's own unit, trimmed, when there is none.
std::string UnitAfterConversion(int code, std::string_view headerUnit);

// Where a velocity log's conversion came from: chosen by the user (a unit code, or none), or
// taken from the unit its header gives.
enum class UnitSource { Chosen, Header };

// A velocity log's conversion as an analysis made it: its code, where it came from and the unit
// of the values analysed ("" when neither the header nor the conversion says).
struct UnitInForce {
    int Code = UnitCode::Unchanged;
    UnitSource Source = UnitSource::Chosen;
    std::string Unit;
};

// "us/ft → m/s" for a conversion chosen, "us/ft → m/s (from the header)" for one taken from
// it, "no conversion" when the log is taken as it is, with its unit where known
// ("no conversion (M/S, from the header)").
std::string UnitInForceText(const UnitInForce& unit);

// Converts one velocity or slowness sample by its unit code. Each quotient and product is formed
// in extended precision and rounded to a double once. A slowness of 0 has no finite velocity and
// gives +Inf (IEEE division); the analysis sets such samples aside. Throws AnalysisError for a
// code outside 0..8.
double ConvertVelocity(int code, double value);

} // namespace velkaro
