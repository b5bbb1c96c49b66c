#pragma once

#include "field/Field.h"
#include "welllog/DataReader.h"
#include "welllog/Errors.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
} // namespace CLI

// The options of velkaro-cli as typed, and the checks that refuse a command line before any well
// is read, so that a typing error costs no analysis of a field. Every refusal is a UsageError in
// words that name the option as it was typed.

namespace velkaro {

// A command line the program cannot act on: an option unknown, missing or of the wrong form, or
// options that exclude each other. Raised before any well is read; the message names the option
// as it was typed, and the command line adds where its usage is shown.
class UsageError : public SettingsError {
public:
    using SettingsError::SettingsError;
};

// A number given to `option`, read as every setting is (ParseSettingNumber); UsageError in its
// words for anything else.
double NumberOption(const std::string& option, const std::string& value);
// A whole number from 0 to `most`, written in decimal digits alone; UsageError ending in
// "expected a whole number " + `expected` for anything else.
std::uint64_t WholeNumberOption(const std::string& option, const std::string& text,
                                std::uint64_t most, const std::string& expected);


// Options as typed; numbers and names are checked per file or before any file is read.
struct Options {
    std::vector<std::string> files;
    std::string vp, vs, den, target, color;
    // A relation to estimate Vs from Vp by (mudrock, gc-mix:VSH, ...).
    std::string vsFrom;
    std::vector<std::string> alsoTargets;
    std::string top, bottom;
    std::string vpUnit, vsUnit;
    std::string chi;
    std::string k, norm;
    bool normFromWells = false;
    std::string format;
    std::string image, imageDir;
    std::string las, lasDir;
    std::string corrCsv;
    std::string summaryImage;
    bool json = false;
    bool csv = false;
    bool noHeader = false;
    bool noRangeCheck = false;
    std::string resamples, seed;
    std::string tops;               // a tops file: every zone of every well
    std::string topsUnit;           // the unit of every top (M or FT)
    std::vector<std::string> zones; // only these zones (by name, any case)
    bool pool = false;              // each zone of all wells as one well besides

    bool Zoned() const { return !tops.empty(); }

    bool Pictures() const { return !image.empty() || !imageDir.empty() || !summaryImage.empty(); }
};

// The command line as the program declares it: every option bound to its field of Given(), and
// the usage text that --help shows.
class CommandLine {
public:
    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Reads the command line into Given(). Returns false when it asks for help, which is then
    // all the run does. Throws UsageError, in the option library's words, for an option that is
    // unknown, missing or of a value it refuses.
    bool Parse(int argc, const char* const* argv);
    std::string Help() const;
    const Options& Given() const { return options_; }

private:
    Options options_;
    std::unique_ptr<CLI::App> app_; // bound to options_
};

// The run the options ask for: every setting and each well's files, checked before any well is
// read (see CheckOptions). The zones (ReadZoneChoices) and the pictures are the caller's to add.
// Throws UsageError as CheckOptions does.
FieldRequest RequestOf(const Options& options);

// The zones the run analyses: the tops file read (its tops in the unit --tops-unit gives), and
// the zones chosen with --zone (all when none is). Throws FileFormatError or IoError for a tops
// file that cannot be read, UsageError for a zone the file does not list or a unit that is no
// depth unit.
ZoneChoices ReadZoneChoices(const Options& options);

// Everything about the options alone that is refused: options that exclude each other, curve
// names, numbers, units, and wells that would write outputs of the same name. Throws UsageError.
// Returns the settings every well of the run is analysed with.
AnalysisSettings CheckOptions(const Options& options);

// The items of a list separated by commas, empty ones kept ("DT,,X" has three).
std::vector<std::string> CommaList(const std::string& text);

// The file format asked for with --format; empty: by each file's extension.
std::optional<LogFileFormat> FormatOption(const std::string& value);

} // namespace velkaro
