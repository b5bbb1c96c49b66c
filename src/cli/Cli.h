#pragma once

#include "cli/CliOptions.h"
#include "cli/Pictures.h"
#include "welllog/DataReader.h"
#include "welllog/LogFile.h"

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

// One well analysed as velkaro-cli analyses it, the options as the command line takes them
// (`files` the one well, no outputs), and its JSON object as a run with --json prints it: the
// same analysis and the same words for the Python module. Throws what the analysis meets:
// UsageError for an option, IoError for a file that cannot be read, FileFormatError and
// AnalysisError for its contents.
std::string AnalyseWellJson(const Options& options);
// The same for data read elsewhere: `file` describes the curves (names, units, null marker,
// depth range) and `data` holds them, depth first and increasing.
std::string AnalyseDataJson(const Options& options, const OpenedLogFile& file, LogData data);

} // namespace velkaro
