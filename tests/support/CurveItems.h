#pragma once

#include "welllog/HeaderScan.h"

#include <ostream>
#include <string>
#include <vector>

namespace velkaro {

// The curves' lines as written, to compare with the lines a fixture file holds.
inline std::vector<std::string> LinesOf(const std::vector<CurveItem>& curves) {
    std::vector<std::string> lines;
    for (const CurveItem& curve : curves) {
        lines.push_back(curve.Line);
    }
    return lines;
}

// A failed comparison of curve items shows how each was split.
inline void PrintTo(const CurveItem& curve, std::ostream* os) {
    *os << "{\"" << curve.Mnemonic << "\", \"" << curve.Unit << "\", \"" << curve.Value << "\", \""
        << curve.Description << "\", line \"" << curve.Line << "\""
        << (curve.Undeclared ? ", past the header's curves}" : "}");
}

} // namespace velkaro
