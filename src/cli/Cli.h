#pragma once

#include <iosfwd>

namespace velkaro {

// velkaro-cli: the EEI analysis of one or more well-log files without the window, for batch
// work. Writes the results to `out` (text or JSON) and problems to `err`. Returns 0 when every
// file was analysed, 1 when any failed (the others are still reported), 2 for a usage error.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace velkaro
