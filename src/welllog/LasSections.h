#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velkaro {

// The parts of a LAS file that a section marker line opens.
enum class LasSection {
    Version,    // ~V
    Well,       // ~W
    Curves,     // ~C, or ~Log_Definition of LAS 3.0: one line per data column
    Parameters, // ~P
    Other,      // ~O
    Data,       // ~A, or ~Log_Data of LAS 3.0: the log data
    Unknown,    // any other section, such as LAS 3.0 core or tops data; its lines are passed over
};

// The section a line opens; nothing for a line that opens none. A section marker is a line whose
// first character other than blanks and control characters is "~": some writers indent it.
// Up to LAS 2.0 the letter after the "~" names the section. LAS 3.0 (version3) names it in
// words, in any case: "~Log_Definition", "~Log_Data | Log_Definition", "~Log_Parameter", the
// names of earlier versions ("~Curve Information", "~ASCII | CURVE", "~A") and the sections of
// other data sets ("~Core_Definition", "~Tops[1] | Tops_Definition"), which are Unknown here.
std::optional<LasSection> SectionOpenedBy(std::string_view line, bool version3 = false);

// The curve and data sections as messages name them: ~C and ~A, or the LAS 3.0 names.
std::string CurveSectionName(bool version3);
std::string DataSectionName(bool version3);

} // namespace velkaro
