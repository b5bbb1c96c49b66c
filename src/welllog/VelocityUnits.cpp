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

int UnitCodeFor(int from, int to) {
    using namespace UnitCode;
    static constexpr int kCodes[5][2] = {{UsPerFtToMPerS, UsPerFtToFtPerS},
                                         {UsPerMToMPerS, UsPerMToFtPerS},
                                         {FtPerSToMPerS, Unchanged},
                                         {KmPerSToMPerS, KmPerSToFtPerS},
                                         {Unchanged, MPerSToFtPerS}};
    if (from < 0 || from > 4 || to < 0 || to > 1) {
        return -1;
    }
    return kCodes[from][to];
}

std::string UnitCodeText(int code) {
    for (int from = 0; from < static_cast<int>(std::size(kFromUnits)); ++from) {
        for (int to = 0; to < static_cast<int>(std::size(kToUnits)); ++to) {
            if (code != UnitCode::Unchanged && UnitCodeFor(from, to) == code) {
                return std::string(kFromUnits[from]) + " \u2192 " + kToUnits[to];
            }
        }
    }
    return code == UnitCode::Unchanged ? "no conversion" : "unit code " + IntegerText(code);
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

std::optional<int> HeaderUnitCode(std::string_view unit) {
    // The spellings logging contractors write for a transit time per length; the micro sign
    // as UTF-8 or as a Latin-1 byte.
    static constexpr std::string_view kPerFoot[] = {"US/F", "US/FT",        "USEC/FT", "US/FOOT",
                                                    "USPF", "\xC2\xB5S/FT", "\xB5S/FT"};
    static constexpr std::string_view kPerMetre[] = {"US/M", "USEC/M",      "US/METRE", "US/METER",
                                                     "USPM", "\xC2\xB5S/M", "\xB5S/M"};
    const std::string text = AsciiUpper(TrimBlanks(unit));
    for (const std::string_view spelling : kPerFoot) {
        if (text == spelling) {
            return UnitCode::UsPerFtToMPerS;
        }
    }
    for (const std::string_view spelling : kPerMetre) {
        if (text == spelling) {
            return UnitCode::UsPerMToMPerS;
        }
    }
    return std::nullopt;
}

std::string UnitAfterConversion(int code, std::string_view headerUnit) {
    for (int from = 0; from < static_cast<int>(std::size(kFromUnits)); ++from) {
        for (int to = 0; to < static_cast<int>(std::size(kToUnits)); ++to) {
            if (code != UnitCode::Unchanged && UnitCodeFor(from, to) == code) {
                return kToUnits[to];
            }
        }
    }
    return std::string(TrimBlanks(headerUnit));
}

std::string UnitInForceText(const UnitInForce& unit) {
    const std::string text = UnitCodeText(unit.Code);
    const bool header = unit.Source == UnitSource::Header;
    if (unit.Code == UnitCode::Unchanged && !unit.Unit.empty()) {
        return text + " (" + unit.Unit + (header ? ", from the header)" : ")");
    }
    return header ? text + " (from the header)" : text;
}

double ConvertVelocity(int code, double value) {
    const long double x = value;
    long double result = 0;
    switch (code) {
    case UnitCode::UsPerFtToMPerS: // us/ft -> m/s: 1e6 us/s / x us/ft * 0.3048 m/ft
        result = 1.0L / x * 304800.0L;
        break;
    case UnitCode::UsPerFtToFtPerS: // us/ft -> ft/s
        result = 1.0L / x * kMicrosecondsPerSecond;
        break;
    case UnitCode::UsPerMToMPerS: // us/m -> m/s
        result = 1.0L / x * kMicrosecondsPerSecond;
        break;
    case UnitCode::KmPerSToMPerS: // km/s -> m/s
        result = x * 1000.0L;
        break;
    case UnitCode::KmPerSToFtPerS: // km/s -> ft/s
        result = x * (1000.0L * kFeetPerMetre);
        break;
    case UnitCode::FtPerSToMPerS: // ft/s -> m/s
        result = x * kMetresPerFoot;
        break;
    case UnitCode::MPerSToFtPerS: // m/s -> ft/s
        result = x * kFeetPerMetre;
        break;
    case UnitCode::Unchanged:
        result = x;
        break;
    case UnitCode::UsPerMToFtPerS: // us/m -> ft/s
        result = 1.0L / x * kMicrosecondsPerSecond * kFeetPerMetre;
        break;
    default:
        throw AnalysisError("Unknown velocity unit code " + IntegerText(code) +
                            ": choose the units again in the unit converter.");
    }
    return static_cast<double>(result);
}

} // namespace velkaro
