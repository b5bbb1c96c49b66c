#pragma once

#include "field/WellReport.h"

#include <iosfwd>
#include <string>

// The command line's forms of a well's report: text for a reader, CSV and JSON for programs.

namespace velkaro {

// The well as text: its name, the parameters report, K, the window and the angles of the
// highest, lowest and strongest correlation and the selected one; a line per further target.
void WriteText(const WellReport& well, std::ostream& out);

// The header line of the table, and one line per well and target; fields that hold a comma, a
// quote or a line break are quoted.
void WriteCsvHeader(std::ostream& out, CsvColumns columns = {});
void WriteCsvRows(const WellReport& well, std::ostream& out, CsvColumns columns = {});

// The well's record as one JSON object on one line (an element of the array the run prints).
std::string JsonOf(const WellReport& well);

} // namespace velkaro
