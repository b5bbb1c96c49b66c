#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velkaro {

// The conversion of a velocity (or slowness) log. The numbers 0 to 8 are the unit converter's own
// codes and are kept as they are. FromHeader stands for the conversion the curve's header unit
// calls for; an analysis resolves it to one of the others (see ResolveConversion).
enum class VelocityConversion : std::int32_t {
    UsPerFtToMPerS = 0,  // sonic slowness in us/ft to velocity in m/s
    UsPerFtToFtPerS = 1, // us/ft to ft/s
    UsPerMToMPerS = 2,   // us/m to m/s
    KmPerSToMPerS = 3,
    KmPerSToFtPerS = 4,
    FtPerSToMPerS = 5,
    MPerSToFtPerS = 6,
    Unchanged = 7, // the log is used as it is read
    UsPerMToFtPerS = 8,
    FromHeader = 9,
};

// The units the unit converter offers, in its order, and the conversion stored for each pair.
inline constexpr const char* kFromUnits[] = {"us/ft", "us/m", "ft/s", "km/s", "m/s"};
inline constexpr const char* kToUnits[] = {"m/s", "ft/s"};
// The conversion from kFromUnits[from] to kToUnits[to]; empty for positions outside them.
std::optional<VelocityConversion> UnitCodeFor(int from, int to);

// What a conversion does, for the user: "us/ft → m/s", or "no conversion" for Unchanged.
std::string UnitCodeText(VelocityConversion conversion);

// Whether a LAS curve unit reads as a slowness (a transit time per length: US/F, US/FT, USEC/FT,
// US/M, MS/FT and the like, in any case), which the analysis must convert to a velocity.
bool LooksLikeSlowness(std::string_view unit);

// The conversion to m/s that a curve's header unit calls for: a sonic slowness per foot (US/F,
// US/FT, USEC/FT, US/FOOT, USPF, µs/ft) or per metre (US/M, USEC/M, US/METRE, US/METER, USPM,
// µs/m), in any case; empty for any other unit, which is taken as it is.
std::optional<VelocityConversion> HeaderUnitCode(std::string_view unit);

// The unit the values of a velocity log are in after a conversion: the conversion's target unit
// ("m/s", "ft/s"), or the header's own unit, trimmed, when there is none.
std::string UnitAfterConversion(VelocityConversion conversion, std::string_view headerUnit);

// Where a velocity log's conversion came from: chosen by the user (a conversion, or none), or
// taken from the unit its header gives.
enum class UnitSource { Chosen, Header };

// A velocity log's conversion as an analysis made it: the conversion, resolved (never
// FromHeader), where it came from and the unit of the values analysed ("" when neither the
// header nor the conversion says).
struct UnitInForce {
    VelocityConversion Code = VelocityConversion::Unchanged;
    UnitSource Source = UnitSource::Chosen;
    std::string Unit;
};

// The conversion in force for a velocity log whose header gives `headerUnit`: `chosen` as it
// is, or for FromHeader the one the unit calls for (see HeaderUnitCode), none for any other
// unit; it comes from the header when the header gives a unit at all.
UnitInForce ResolveConversion(VelocityConversion chosen, std::string_view headerUnit);

// "us/ft → m/s" for a conversion chosen, "us/ft → m/s (from the header)" for one taken from
// it, "no conversion" when the log is taken as it is, with its unit where known
// ("no conversion (M/S, from the header)").
std::string UnitInForceText(const UnitInForce& unit);

// Converts one velocity or slowness sample as `conversion` says. Each quotient and product is
// formed in extended precision and rounded to a double once. A slowness of 0 has no finite
// velocity and gives +Inf (IEEE division); the analysis sets such samples aside. Throws
// AnalysisError for FromHeader, which must be resolved first, and for a value outside the enum.
double ConvertVelocity(VelocityConversion conversion, double value);

} // namespace velkaro
