#pragma once

#include <ostream>

namespace velkaro {

// velkaro-project: EEI reflectivity volumes from an intercept and a gradient volume, or from
// angle stacks, at the angles given or at the strongest angle of a velkaro-cli --json result.
// Returns the exit status: 0 done, 1 a volume that could not be read or written, 2 a command
// that cannot be run as given (nothing written then).
int RunProject(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace velkaro
