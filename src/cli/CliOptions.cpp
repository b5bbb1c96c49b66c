/*
 * Turns the typed command line into the request a field run starts from, refusing what cannot be
 * acted on. The option library fills one Options record, keeping numbers, units and curve names as
 * text, so that an option left out stays empty and can be told from one given as 0. CheckOptions
 * then takes that record through three steps: clashing options, conversion to AnalysisSettings,
 * and output names shared by two wells. RequestOf adds the files, format and output paths to those
 * settings. ReadZoneChoices stands apart because it reads the tops file, while the other checks
 * look at the typed text alone.
 */
#include "cli/CliOptions.h"

#include "welllog/Errors.h"
#include "welllog/NumberText.h"
#include "welllog/TextLines.h"
#include "welllog/VelocityUnits.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <utility>

namespace velkaro {

// One flat list of the options, in the order --help shows them, each with its help text: longer
// than a screen, but read one option at a time, and split it would only scatter the usage text.
CommandLine::CommandLine()
    : app_(std::make_unique<CLI::App>(
          "EEI chi-angle analysis of well logs (LAS 1.2, 2.0 or 3.0, or OpendTect log exports), "
          "one well or a whole field at once.",
          "velkaro-cli")) {
    CLI::App& app = *app_;
    // The library keeps references to the fields bound below and writes to them during Parse. They
    // must therefore stay where they are as long as app_ can parse, which is why CommandLine
    // cannot be copied and why options_ is declared before app_, to be destroyed after it.
    Options& options = options_;
    app.add_option("FILE", options.files,
                   "Well-log files to analyse; several are analysed in parallel, one per core, "
                   "and reported in the order given")
        ->required();
    const char* curveHelp = "curve: 0-based column index, or name (LAS mnemonic or column name); "
                            "names separated by commas are tried in order (DTC,DT,DTCO)";
    app.add_option("--vp", options.vp, std::string("P-wave velocity ") + curveHelp)->required();
    // Not marked required, since --vs-from can take its place; SettingsOf refuses a command line
    // that has neither.
    app.add_option("--vs", options.vs, std::string("S-wave velocity ") + curveHelp);
    app.add_option("--vs-from", options.vsFrom,
                   "estimate Vs from Vp, brine-saturated rock only: mudrock | gc-sandstone | "
                   "gc-limestone | gc-dolomite | gc-shale | gc-mix:CURVE (sandstone and shale "
                   "by the shale-volume CURVE); with --vs, only for a well that has none of its "
                   "curves, while a well that has one checks the estimate against it");
    app.add_option("--den", options.den, std::string("density ") + curveHelp)->required();
    app.add_option("--target", options.target, std::string("target ") + curveHelp)->required();
    // Each use adds one element to the vector, commas included: "GR,SGR" stays one element here
    // and later becomes one target with two names to try, not two targets.
    app.add_option("--also-target", options.alsoTargets,
                   "a further target correlated with the same EEI logs (repeatable)");
    app.add_option("--color", options.color, std::string("colour ") + curveHelp);
    app.add_option("--top", options.top, "top of the depth window (default: the file's start)");
    app.add_option("--bottom", options.bottom, "bottom of the window (default: the file's stop)");
    app.add_option("--vp-unit", options.vpUnit,
                   "convert Vp FROM:TO, e.g. us/ft:m/s; none: as it is; auto (default): a "
                   "slowness in us/ft or us/m by its header unit to m/s");
    app.add_option("--vs-unit", options.vsUnit, "convert Vs as --vp-unit does Vp");
    app.add_flag("--no-range-check", options.noRangeCheck,
                 "keep samples outside the physical range of their quantity (by default they are "
                 "set aside as null)");
    app.add_option("--resamples", options.resamples,
                   "bootstrap resamples for the 90 % intervals of the strongest angle and its "
                   "correlation (default 1000; 0: no intervals)");
    app.add_option("--seed", options.seed, "seed of the bootstrap (default: a fixed one)");
    app.add_option("--chi", options.chi,
                   "selected angle, -90 to 90 (default: each well's strongest correlation, "
                   "positive or negative)");
    app.add_option("--k", options.k, "K for every well instead of each window's mean (Vs/Vp)^2");
    app.add_option("--norm", options.norm,
                   "VP,VS,DEN: normalisation constants for every well instead of each window's "
                   "means (velocities in the unit after conversion)");
    app.add_flag("--norm-from-wells", options.normFromWells,
                 "normalise every well by the means over all the wells' windows");
    // The membership check runs while parsing, so a wrong format is refused by Parse and
    // FormatOption meets only las, export or an empty text.
    app.add_option("--format", options.format, "las or export (default: by extension)")
        ->check(CLI::IsMember({"las", "export"}));
    app.add_option("--image", options.image,
                   "write the plot area at the selected chi as a picture, format by extension "
                   "(PDF and SVG as lines and text, PNG and the rest in pixels, BMP without "
                   "one); with several files, each picture's name gets its well's "
                   "file name before the extension");
    app.add_option("--image-dir", options.imageDir,
                   "write each well's plot area as DIR/<well>.png");
    app.add_option("--las", options.las,
                   "write a LAS 2.0 file of the window's curves with EEI at the selected chi; "
                   "with several files, each name gets its well's file name before the "
                   "extension");
    app.add_option("--las-dir", options.lasDir, "write each well's LAS file as DIR/<well>.eei.las");
    app.add_option("--corr-csv", options.corrCsv,
                   "write the correlation of every chi, -90 to 90, with the target and each "
                   "further target as CSV; with several files, each name gets its well's file "
                   "name before the extension");
    app.add_option("--summary-image", options.summaryImage,
                   "draw every well's correlation against chi in one picture, a panel per "
                   "target, format by extension (in a PDF or SVG, as one image)");
    app.add_option("--tops", options.tops,
                   "a CSV file of formation tops (columns well, zone, top, optionally base "
                   "and unit): analyse every zone of every well, from its top to the next "
                   "zone's top; a well is found by its WELL item, else its UWI, else its file "
                   "name");
    app.add_option("--tops-unit", options.topsUnit,
                   "with --tops: the unit of every top, M or FT (default: a unit column of the "
                   "tops file, else the well's own); tops in another unit than a well's depths "
                   "are converted");
    app.add_option("--zone", options.zones, "with --tops: analyse only this zone (repeatable)");
    app.add_flag("--pool", options.pool,
                 "with --tops: also analyse each zone's samples of all the wells as one well");
    app.add_flag("--json", options.json, "write the results as JSON");
    app.add_flag("--csv", options.csv, "write one CSV row per well and target");
    app.add_flag("--no-header", options.noHeader,
                 "leave out the CSV header line, to join the output of several runs");
}

// Defined here because the header only declares CLI::App, and unique_ptr needs the complete type
// to delete it.
CommandLine::~CommandLine() = default;

bool CommandLine::Parse(int argc, const char* const* argv) {
    try {
        // The library reports a request for help by throwing, and CallForHelp derives from
        // ParseError. Its handler has to come first, or --help would end as a usage error.
        app_->parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return false;
    } catch (const CLI::ParseError& error) {
        throw UsageError(error.what());
    }
    return true;
}

std::string CommandLine::Help() const {
    // Built from the declarations made in the constructor, so it can be called after Parse has
    // returned false.
    return app_->help();
}

namespace {

// A conversion: FROM:TO, "none" to take the log as it is, or "auto" (the default) to take the
// conversion from the curve's header unit.
VelocityConversion UnitCodeOption(const std::string& option, const std::string& value) {
    VelocityConversion conversion = VelocityConversion::FromHeader;
    // An empty value is not set aside here as in the other helpers: it goes to ReadConversion too,
    // which decides what it means. The initial value above is returned only if that call succeeds
    // and leaves it in place.
    if (!ReadConversion(value, conversion)) {
        throw UsageError(option + " " + value +
                         ": expected auto, none, or FROM:TO with FROM one of us/ft, us/m, ft/s, "
                         "km/s, m/s and TO one of m/s, ft/s");
    }
    return conversion;
}

// No value means no fixed angle, which is different from angle 0: each well then uses its own
// strongest correlation.
std::optional<int> ChiOption(const std::string& value) {
    if (value.empty()) {
        return std::nullopt;
    }
    // A sign in front is allowed both ways: "--chi +5" and "--chi -5".
    const std::string digits = value[0] == '+' ? value.substr(1) : value;
    int chi = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), chi);
    // from_chars takes a minus but no plus, hence the plus cut off above. It also stops quietly at
    // the first character it cannot use: "12.5" yields 12 with end at the point, so only a
    // comparison with the end of the text refuses it. "+" alone leaves no digits, "++5" still
    // starts with a plus, and 91 reads well but fails the range test.
    if (digits.empty() || digits[0] == '+' || ec != std::errc{} ||
        end != digits.data() + digits.size() || !IsChiAngle(chi)) {
        throw UsageError("--chi " + value + ": expected a whole number from -90 to 90");
    }
    return chi;
}

std::optional<double> DepthOption(const std::string& option, const std::string& value) {
    // An absent depth stays unset rather than 0, which is a depth a user may ask for.
    if (value.empty()) {
        return std::nullopt;
    }
    return NumberOption(option, value);
}

// A curve option: one name or column, or names tried in order ("DTC,DT,DTCO").
CurveChoice CurveOption(const std::string& option, const std::string& value) {
    if (value.empty()) {
        return {};
    }
    std::vector<std::string> names = CommaList(value);
    // CommaList keeps empty items, so "DTC,,DT" arrives as three names and "DTC," as two, each
    // with an empty one that is refused here instead of being looked up as a curve.
    if (std::any_of(names.begin(), names.end(), [](const auto& name) { return name.empty(); })) {
        throw UsageError(option + " " + value +
                         ": expected a curve, or curves separated by commas without blanks");
    }
    // The order typed is kept, as it is the order in which the names are tried.
    return CurveChoice::FirstOf(std::move(names));
}

std::optional<double> KOption(const std::string& value) {
    // Left unset, K is taken from each window's own mean; a typed 0 is a real value and goes on to
    // the check below.
    if (value.empty()) {
        return std::nullopt;
    }
    const double k = NumberOption("--k", value);
    // K is a mean of (Vs/Vp)^2: 0 or more, and below 1 for any rock.
    if (!IsKConstant(k)) {
        throw UsageError("--k " + value + ": expected a number of 0 or more");
    }
    return k;
}

std::optional<NormConstants> NormOption(const std::string& value) {
    if (value.empty()) {
        return std::nullopt;
    }
    std::vector<double> constants;
    // Items are checked one by one before they are counted, so "2500,x" is refused for its x and
    // not for having two items.
    for (const std::string& item : CommaList(value)) {
        const double constant = NumberOption("--norm", item);
        if (!IsNormConstant(constant)) {
            throw UsageError("--norm " + value + ": " + item + " is not a positive number");
        }
        constants.push_back(constant);
    }
    if (constants.size() != 3) {
        throw UsageError("--norm " + value + ": expected three numbers, VP,VS,DEN");
    }
    // The count test above makes these three indexes valid. The typed order VP,VS,DEN must match
    // the order of the members filled here.
    return NormConstants{constants[0], constants[1], constants[2]};
}

// The user's choices of curves, window, units and constants, the same for every file of the run.
AnalysisSettings SettingsOf(const Options& options) {
    // The first conversion to throw ends the function, so the order of these statements decides
    // which of several mistakes the user is told about. Moving one changes that message.
    AnalysisSettings choices;
    choices.Vp = CurveOption("--vp", options.vp);
    if (options.vs.empty() && options.vsFrom.empty()) {
        throw UsageError("--vs is required (or --vs-from to estimate Vs from Vp)");
    }
    if (!options.vs.empty()) {
        choices.Vs = CurveOption("--vs", options.vs);
    }
    if (!options.vsFrom.empty()) {
        VsFromVp from;
        std::string shale;
        // The relation comes back as the result and the curve named after it, if there is one,
        // through shale. That text passes through CurveOption like any other curve, so it may also
        // hold several names separated by commas, and a mistake in it is reported under --vs-from.
        const std::optional<VsRelation> relation = ReadVsRelation(options.vsFrom, shale);
        if (!relation) {
            throw UsageError("--vs-from " + options.vsFrom + ": expected " + VsRelationChoices());
        }
        from.Relation = *relation;
        if (!shale.empty()) {
            from.Shale = CurveOption("--vs-from", shale);
        }
        choices.VsFrom = from;
    }
    choices.Den = CurveOption("--den", options.den);
    choices.Target = CurveOption("--target", options.target);
    choices.Color = CurveOption("--color", options.color);
    for (const std::string& target : options.alsoTargets) {
        choices.AlsoTargets.push_back(CurveOption("--also-target", target));
    }
    choices.Scan.K = KOption(options.k);
    choices.Scan.Norms = NormOption(options.norm);
    choices.Top = DepthOption("--top", options.top);
    choices.Bottom = DepthOption("--bottom", options.bottom);
    choices.VpUnit = UnitCodeOption("--vp-unit", options.vpUnit);
    choices.VsUnit = UnitCodeOption("--vs-unit", options.vsUnit);
    choices.RangeCheck = !options.noRangeCheck;
    // Tested for text and not for value, because 0 is a valid request for no intervals, while an
    // empty option leaves the default already in Scan. The limit is applied before the value is
    // narrowed to int.
    if (!options.resamples.empty()) {
        choices.Scan.Resamples = static_cast<int>(
            WholeNumberOption("--resamples", options.resamples, kMostResamples,
                              "from 0 to " + std::to_string(kMostResamples)));
    }
    if (!options.seed.empty()) {
        // With the largest 64-bit value as the limit, the comparison with it can never fail; a
        // longer number is refused because from_chars reports it as out of range.
        choices.Scan.Seed = WholeNumberOption("--seed", options.seed,
                                         std::numeric_limits<std::uint64_t>::max(), "of 0 or more");
    }
    // Checked last, so that of several mistakes the same one is reported as always.
    choices.Chi = ChiOption(options.chi);
    return choices;
}

// Two inputs of one base name would write the same outputs, the second replacing the first:
// refused before anything is read or written.
void RefuseSharedOutputNames(const Options& options) {
    // The folder options name outputs after the well even for a single file. --las, --image and
    // --corr-csv do so only with several files, so one file with --las alone needs no check.
    const bool namedPerWell =
        !options.lasDir.empty() || !options.imageDir.empty() ||
        (options.files.size() > 1 &&
         (!options.las.empty() || !options.image.empty() || !options.corrCsv.empty()));
    if (!namedPerWell) {
        return;
    }
    std::map<std::string, const std::string*> seen;
    for (const std::string& file : options.files) {
        // emplace leaves an existing entry alone and returns its place, so place->second still
        // points to the earlier file and the message can name both. A path given twice is refused
        // in the same way. The pointers refer to elements of options.files, which does not change
        // during the loop.
        const auto [place, added] = seen.emplace(WellBaseName(file), &file);
        if (!added) {
            throw UsageError(*place->second + " and " + file +
                             " would write outputs of the same "
                             "name (\"" +
                             place->first +
                             "\"): rename one, or analyse them in "
                             "separate runs");
        }
    }
}

void RefuseClashingOptions(const Options& options) {
    // Each entry pairs a condition that must not hold with its message. The conditions are all
    // worked out first, then the first true one in table order is reported: --json --csv --pool
    // without --tops is refused for --json and --csv. A new rule is one more entry, and its
    // position sets its priority.
    const std::pair<bool, const char*> clashes[] = {
        {options.json && options.csv, "--json and --csv: choose one output"},
        {!options.las.empty() && !options.lasDir.empty(), "--las and --las-dir: choose one"},
        {!options.image.empty() && !options.imageDir.empty(),
         "--image and --image-dir: choose one"},
        {!options.norm.empty() && options.normFromWells,
         "--norm and --norm-from-wells: choose one"},
        {options.noHeader && !options.csv, "--no-header goes with --csv"},
        {options.Zoned() && (!options.top.empty() || !options.bottom.empty()),
         "--tops sets each zone's window: leave out --top and --bottom"},
        {options.Zoned() && (!options.las.empty() || !options.image.empty() ||
                             !options.corrCsv.empty()),
         "--tops writes a file per well and zone: give --las-dir or --image-dir instead of --las "
         "or --image (--corr-csv has no folder form; the JSON holds every correlation)"},
        {!options.Zoned() && !options.zones.empty(), "--zone goes with --tops"},
        {!options.Zoned() && options.pool, "--pool goes with --tops"},
        {!options.Zoned() && !options.topsUnit.empty(), "--tops-unit goes with --tops"},
    };
    for (const auto& [clash, message] : clashes) {
        if (clash) {
            throw UsageError(message);
        }
    }
}

} // namespace

double NumberOption(const std::string& option, const std::string& value) {
    try {
        // A SettingsError is thrown again as a UsageError with the same words, because RunCli
        // catches the derived type and would not catch the base one.
        return static_cast<double>(ParseSettingNumber(option, value));
    } catch (const SettingsError& error) {
        throw UsageError(error.what());
    }
}

std::uint64_t WholeNumberOption(const std::string& option, const std::string& text,
                                std::uint64_t most, const std::string& expected) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For an unsigned type from_chars accepts no sign, so "-1" is refused instead of wrapping to a
    // huge number. "1e3" stops after the 1 and fails the end test. A number too large for 64 bits
    // leaves value at 0, which would pass the limit, so ec has to be tested as well.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value > most) {
        throw UsageError(option + " " + text + ": expected a whole number " + expected);
    }
    return value;
}

AnalysisSettings CheckOptions(const Options& options) {
    // In this order, so that of several mistakes the same one is always reported.
    RefuseClashingOptions(options);
    AnalysisSettings settings = SettingsOf(options);
    RefuseSharedOutputNames(options);
    return settings;
}

ZoneChoices ReadZoneChoices(const Options& options) {
    // Carries the unit to the tops reader together with a function that words it as the option was
    // typed. Without --tops-unit no unit is set here.
    TopsUnitSetting unit;
    unit.Text = [](LengthUnit given) {
        return std::string("--tops-unit ") + LengthUnitText(given);
    };
    if (!options.topsUnit.empty()) {
        unit.Unit = LengthUnitOf(options.topsUnit);
        if (!unit.Unit) {
            throw UsageError("--tops-unit " + options.topsUnit +
                             ": expected M (metres) or FT (feet)");
        }
    }
    try {
        // Only a zone missing from the tops file becomes a UsageError, since that is a mistake in
        // --zone. Errors from reading the file itself pass through unchanged, and RunCli reports
        // them without pointing to the usage text. The caller makes sure that --tops was given.
        return ChooseZones(FormationTops::Read(options.tops, unit), options.tops, options.zones);
    } catch (const UnknownZoneError& unknown) {
        throw UsageError("--zone " + unknown.Zone() + ": the tops file " + options.tops +
                         " lists no such zone (its zones: " + unknown.Listed() + ")");
    }
}

FieldRequest RequestOf(const Options& options) {
    FieldRequest request;
    // Comes first, so that a refused command line throws before the rest of the request is filled.
    request.Settings = CheckOptions(options);
    request.Files = options.files;
    request.Format = FormatOption(options.format);
    request.NormFromWells = options.normFromWells;
    request.Pool = options.pool;
    // Filled by position: these five must stay in the order in which the members of Outputs are
    // declared. All are strings, so the compiler would not notice two of them swapped. The summary
    // picture is not among them; PrepareRun checks its name separately.
    request.Outputs = {options.las, options.lasDir, options.corrCsv, options.image,
                       options.imageDir};
    return request;
}

std::vector<std::string> CommaList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // For "A,B" the comma is found at 1, "A" is stored and start becomes 2; the next search finds
    // nothing and the loop ends.
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos;
         start = comma + 1) {
        items.push_back(text.substr(start, comma - start));
    }
    // What follows the last comma is stored even when empty, so "A," gives two items and an empty
    // text gives one empty item; the result is never an empty list. start is at most the length of
    // the text, which substr allows.
    items.push_back(text.substr(start));
    return items;
}

std::optional<LogFileFormat> FormatOption(const std::string& value) {
    return LogFileFormatNamed(value);
}

} // namespace velkaro
