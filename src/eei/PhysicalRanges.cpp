#include "eei/PhysicalRanges.h"

#include "welllog/TextLines.h"

#include <array>

namespace velkaro {

namespace {

struct RangeRow {
    Quantity quantity;
    std::array<std::string_view, 8> units; // upper case; the unused ones empty
    double low, high;
};

constexpr double kMetresPerFoot = 0.3048;

// Velocities from unconsolidated sediment (a P wave below 300 m/s is slower than in air) to the
// fastest rock; shear waves from very soft shale to dolomite. Bulk densities from coal to the
// heaviest minerals a logging run meets in quantity. Targets as fractions or percent allow a
// little below 0 and above 1, where a computed porosity or saturation overshoots honestly; a
// gamma ray of a thousand API units is beyond any formation.
const std::array kRanges = {
    RangeRow{Quantity::Vp, {"M/S"}, 300, 10000},
    RangeRow{Quantity::Vp, {"FT/S"}, 300 / kMetresPerFoot, 10000 / kMetresPerFoot},
    RangeRow{Quantity::Vp, {"KM/S"}, 0.3, 10},
    RangeRow{Quantity::Vs, {"M/S"}, 50, 6000},
    RangeRow{Quantity::Vs, {"FT/S"}, 50 / kMetresPerFoot, 6000 / kMetresPerFoot},
    RangeRow{Quantity::Vs, {"KM/S"}, 0.05, 6},
    RangeRow{Quantity::Density, {"G/CC", "G/C3", "GM/CC", "G/CM3", "GR/CC"}, 1.0, 3.5},
    RangeRow{Quantity::Density, {"KG/M3", "K/M3"}, 1000, 3500},
    RangeRow{Quantity::Target,
             {"V/V", "V/V_DECIMAL", "FRAC", "FRACTION", "DEC", "DECIMAL", "M3/M3", "CFCF"},
             -0.15,
             1.5},
    RangeRow{Quantity::Target, {"%", "PU", "P.U.", "PERCENT"}, -15, 150},
    RangeRow{Quantity::Target, {"API", "GAPI"}, 0, 1000},
};

} // namespace

ShareUnit ShareUnitOf(std::string_view unit) {
    const std::optional<PhysicalRange> range = PhysicalRangeOf(Quantity::Target, unit);
    if (!range || range->High <= 1.5) {
        return ShareUnit::Fraction;
    }
    return range->High <= 150 ? ShareUnit::Percent : ShareUnit::NotAShare;
}

std::optional<PhysicalRange> PhysicalRangeOf(Quantity quantity, std::string_view unit) {
    const std::string_view trimmed = TrimBlanks(unit);
    const std::string key = AsciiUpper(trimmed);
    for (const RangeRow& row : kRanges) {
        if (row.quantity != quantity) {
            continue;
        }
        for (const std::string_view known : row.units) {
            if (!known.empty() && key == known) {
                return PhysicalRange{row.low, row.high, std::string(trimmed)};
            }
        }
    }
    return std::nullopt;
}

} // namespace velkaro
