/*
 * Turns what a user typed into setting values. The three number tests answer yes or no on finite
 * ranges. The two readers put the text in lower case, match it against fixed words, and report a
 * refusal as false or an empty optional for the caller to word.
 */
#include "eei/Settings.h"

#include "welllog/TextLines.h"
#include "welllog/VelocityUnits.h"

#include <cmath>
#include <iterator>
#include <string>

namespace velkaro {

bool IsChiAngle(double chi) {
    // NaN fails the first comparison, and 45.5 fails the last because its floor is 45.
    return chi >= kChiMin && chi <= kChiMax && std::floor(chi) == chi;
}

bool IsKConstant(double k) {
    return k >= 0 && std::isfinite(k);
}

bool IsNormConstant(double constant) {
    return constant > 0 && std::isfinite(constant);
}

bool ReadConversion(std::string_view text, VelocityConversion& conversion) {
    const std::string lower = AsciiLower(text);
    if (lower.empty() || lower == "auto") {
        conversion = VelocityConversion::FromHeader;
        return true;
    }
    if (lower == "none") {
        conversion = VelocityConversion::Unchanged;
        return true;
    }
    const auto colon = lower.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    const auto position = [](const auto& units, std::string_view name) {
        for (std::size_t i = 0; i < std::size(units); ++i) {
            // The text is already in lower case, so a unit in the tables matches only if written
            // that way too.
            if (name == units[i]) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    const int from = position(kFromUnits, std::string_view(lower).substr(0, colon));
    const int to = position(kToUnits, std::string_view(lower).substr(colon + 1));
    if (from < 0 || to < 0) {
        return false;
    }
    conversion = *UnitCodeFor(from, to);
    return true;
}

std::optional<LogFileFormat> LogFileFormatNamed(std::string_view name) {
    const std::string lower = AsciiLower(name);
    if (lower == "las") {
        return LogFileFormat::Las;
    }
    if (lower == "export") {
        return LogFileFormat::Export;
    }
    return std::nullopt;
}

} // namespace velkaro
