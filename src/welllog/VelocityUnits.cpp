#include "welllog/VelocityUnits.h"

#include "welllog/Errors.h"
#include "welllog/NumberText.h"
#include "welllog/TextLines.h"

#include <iterator>

#include <string>

namespace velkaro {

namespace {
// One foot is exactly 0.3048 m; 3.28084 ft per metre is the conventional rounded inverse that
// the converter uses for m/s -> ft/s.
constexpr long double kMetresPerFoot = 0.3048L;
constexpr long double kFeetPerMetre = 3.28084L;
constexpr long double kMicrosecondsPerSecond = 1000000.0L;
} // namespace

std::optional<VelocityConversion> UnitCodeFor(int from, int to) {
    using enum VelocityConversion;
    static constexpr VelocityConversion kConversions[5][2] = {{UsPerFtToMPerS, UsPerFtToFtPerS},
                                                              {UsPerMToMPerS, UsPerMToFtPerS},
                                                              {FtPerSToMPerS, Unchanged},
                                                              {KmPerSToMPerS, KmPerSToFtPerS},
                                                              {Unchanged, MPerSToFtPerS}};
    if (from < 0 || from > 4 || to < 0 || to > 1) {
        return std::nullopt;
    }
    return kConversions[from][to];
}

std::string UnitCodeText(VelocityConversion conversion) {
    using enum VelocityConversion;
    for (int from = 0; from < static_cast<int>(std::size(kFromUnits)); ++from) {
        for (int to = 0; to < static_cast<int>(std::size(kToUnits)); ++to) {
            if (conversion != Unchanged && UnitCodeFor(from, to) == conversion) {
                return std::string(kFromUnits[from]) + " \u2192 " + kToUnits[to];
            }
        }
    }
    return conversion == Unchanged ? "no conversion"
                                   : "unit code " + IntegerText(static_cast<int>(conversion));
}

bool LooksLikeSlowness(std::string_view unit) {
    const std::string text = AsciiUpper(TrimBlanks(unit));
    const auto slash = text.find('/');
    if (slash == std::string::npos) {
        return false;
    }
    const std::string time = text.substr(0, slash);
    const std::string length = text.substr(slash + 1);
    const bool microseconds = time == "US" || time == "USEC" || time == "MS" || time == "MSEC" ||
                              time == "MICROSEC" || time == "\xC2\xB5S";
    const bool perLength = length == "F" || length == "FT" || length == "FEET" ||
                           length == "FOOT" || length == "M" || length == "METER" ||
                           length == "METRE";
    return microseconds && perLength;
}

std::optional<VelocityConversion> HeaderUnitCode(std::string_view unit) {
    // The spellings logging contractors write for a transit time per length; the micro sign
    // as UTF-8 or as a Latin-1 byte.
    static constexpr std::string_view kPerFoot[] = {"US/F", "US/FT",        "USEC/FT", "US/FOOT",
                                                    "USPF", "\xC2\xB5S/FT", "\xB5S/FT"};
    static constexpr std::string_view kPerMetre[] = {"US/M", "USEC/M",      "US/METRE", "US/METER",
                                                     "USPM", "\xC2\xB5S/M", "\xB5S/M"};
    const std::string text = AsciiUpper(TrimBlanks(unit));
    for (const std::string_view spelling : kPerFoot) {
        if (text == spelling) {
            return VelocityConversion::UsPerFtToMPerS;
        }
    }
    for (const std::string_view spelling : kPerMetre) {
        if (text == spelling) {
            return VelocityConversion::UsPerMToMPerS;
        }
    }
    return std::nullopt;
}

std::string UnitAfterConversion(VelocityConversion conversion, std::string_view headerUnit) {
    for (int from = 0; from < static_cast<int>(std::size(kFromUnits)); ++from) {
        for (int to = 0; to < static_cast<int>(std::size(kToUnits)); ++to) {
            if (conversion != VelocityConversion::Unchanged &&
                UnitCodeFor(from, to) == conversion) {
                return kToUnits[to];
            }
        }
    }
    return std::string(TrimBlanks(headerUnit));
}

UnitInForce ResolveConversion(VelocityConversion chosen, std::string_view headerUnit) {
    UnitInForce unit;
    if (chosen == VelocityConversion::FromHeader) {
        unit.Code = HeaderUnitCode(headerUnit).value_or(VelocityConversion::Unchanged);
        unit.Source = headerUnit.empty() ? UnitSource::Chosen : UnitSource::Header;
    } else {
        unit.Code = chosen;
    }
    unit.Unit = UnitAfterConversion(unit.Code, headerUnit);
    return unit;
}

std::string UnitInForceText(const UnitInForce& unit) {
    const std::string text = UnitCodeText(unit.Code);
    const bool header = unit.Source == UnitSource::Header;
    if (unit.Code == VelocityConversion::Unchanged && !unit.Unit.empty()) {
        return text + " (" + unit.Unit + (header ? ", from the header)" : ")");
    }
    return header ? text + " (from the header)" : text;
}

double ConvertVelocity(VelocityConversion conversion, double value) {
    using enum VelocityConversion;
    const long double x = value;
    long double result = 0;
    switch (conversion) {
    case UsPerFtToMPerS: // us/ft -> m/s: 1e6 us/s / x us/ft * 0.3048 m/ft
        result = 1.0L / x * 304800.0L;
        break;
    case UsPerFtToFtPerS: // us/ft -> ft/s
        result = 1.0L / x * kMicrosecondsPerSecond;
        break;
    case UsPerMToMPerS: // us/m -> m/s
        result = 1.0L / x * kMicrosecondsPerSecond;
        break;
    case KmPerSToMPerS: // km/s -> m/s
        result = x * 1000.0L;
        break;
    case KmPerSToFtPerS: // km/s -> ft/s
        result = x * (1000.0L * kFeetPerMetre);
        break;
    case FtPerSToMPerS: // ft/s -> m/s
        result = x * kMetresPerFoot;
        break;
    case MPerSToFtPerS: // m/s -> ft/s
        result = x * kFeetPerMetre;
        break;
    case Unchanged:
        result = x;
        break;
    case UsPerMToFtPerS: // us/m -> ft/s
        result = 1.0L / x * kMicrosecondsPerSecond * kFeetPerMetre;
        break;
    case FromHeader:
        throw AnalysisError("The conversion a velocity log's header calls for was not worked "
                            "out before converting its samples.");
    default:
        throw AnalysisError("Unknown velocity unit code " +
                            IntegerText(static_cast<int>(conversion)) +
                            ": choose the units again in the unit converter.");
    }
    return static_cast<double>(result);
}

} // namespace velkaro
