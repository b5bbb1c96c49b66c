#pragma once

#include <optional>
#include <string>
#include <string_view>

// The values a log of each quantity can hold in rock, by its unit. A sample outside them is a
// tool's spike or an unflagged junk value (a porosity of -4,631), not a measurement: one such
// sample can outweigh thousands of good ones in a correlation.

namespace velkaro {

enum class Quantity { Vp, Vs, Density, Target };

// Inclusive bounds in the unit the log is analysed in, and that unit as the file writes it.
struct PhysicalRange {
    double Low = 0;
    double High = 0;
    std::string Unit;
};

// The range of a quantity in `unit` (compared without regard to case or surrounding blanks);
// empty for a unit the table does not know, which is then not checked. For Vp and Vs, `unit` is
// the one in force after any conversion.
std::optional<PhysicalRange> PhysicalRangeOf(Quantity quantity, std::string_view unit);

// How a log of a share of the rock (a shale or clay volume) is written by its unit: as a
// fraction (V/V, FRAC, DEC and the like, and any unit the table does not know, blank included),
// in percent (%, PU, P.U., PERCENT), or in the unit of another quantity (API, GAPI: a gamma ray,
// not yet a volume).
enum class ShareUnit { Fraction, Percent, NotAShare };
ShareUnit ShareUnitOf(std::string_view unit);

} // namespace velkaro
