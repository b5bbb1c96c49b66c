#pragma once

#include <optional>
#include <string_view>

namespace velkaro {

// The parts of a LAS file that a section marker line opens.
enum class LasSection {
    Version,    // ~V
    Well,       // ~W
    Curves,     // ~C, one line per data column
    Parameters, // ~P
    Other,      // ~O
    Data,       // ~A, the log data
    Unknown,    // any other section; its lines are passed over
};

// The section a line opens; nothing for a line that opens none. A section marker is a line whose
// first character other than blanks and control characters is "~": some writers indent it. The
// letter after the "~" names the section.
std::optional<LasSection> SectionOpenedBy(std::string_view line);

} // namespace velkaro
