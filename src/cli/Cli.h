#pragma once

#include "field/Pictures.h"

#include <iosfwd>
#include <string>

namespace velkaro {

// velkaro-cli: the EEI analysis of one or more well-log files without the window, for batch
// work over a field. Writes the results to `out` (text, CSV or JSON) and problems to `err`, with
// a line counting the wells done on `err` when it is a terminal. Returns 0 when every file was
// analysed, 1 when any failed (the others are still reported), 2 for a usage error, and when an
// output folder cannot be made or pictures are asked for and `pictures` cannot give them.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           const PicturesSource& pictures, bool errIsTerminal = false);

} // namespace velkaro
