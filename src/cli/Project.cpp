/*
 * Turns the command line of velkaro-project into a ProjectionJob, checks it and hands it to
 * RunProjection. Options are gathered first, those holding angles or trace ranges as text, and
 * converted and checked against each other only after the parse. All of this happens in the first
 * try block, before the projection starts, so a refused command ends with status 2 and no volume
 * touched. The second try block runs the job and tells settings it refuses (2) from other failures
 * (1).
 */
#include "cli/Project.h"

#include "cli/CliOptions.h"

#include "seismic/Volumes.h"
#include "welllog/Errors.h"
#include "welllog/FileText.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace velkaro {

namespace {

// The strongest angle of a velkaro-cli --json result of one well or zone: its finer angle where
// the result has one, else its whole one.
double ChiFromResult(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw UsageError("Cannot read \"" + path + "\".");
    }
    nlohmann::json results;
    try {
        file >> results;
    } catch (const nlohmann::json::exception&) {
        throw UsageError("\"" + path + "\" is not the JSON of velkaro-cli --json.");
    }
    // Exactly one object is accepted, since there would be no way to tell which of several wells
    // or zones was meant. JSON that is not an array is reported as 0 results.
    if (!results.is_array() || results.size() != 1 || !results[0].is_object()) {
        throw UsageError("\"" + path + "\" holds " +
                         std::to_string(results.is_array() ? results.size() : 0) +
                         " results where --chi-from takes one (one well, one zone): give --chi "
                         "instead.");
    }
    const nlohmann::json& result = results[0];
    // The order of the keys is the order of preference. A key that is missing or null is passed
    // over: with peak_chi_fine null and peak_chi 21, the angle is 21.
    for (const char* key : {"peak_chi_fine", "peak_chi"}) {
        if (result.contains(key) && result[key].is_number()) {
            return result[key].get<double>();
        }
    }
    throw UsageError("\"" + path + "\" holds no strongest angle (the well's analysis failed?).");
}

// Splits at the first colon, so "0:99" gives 0 and 99. A second colon stays in the right-hand part
// and goes to WholeNumberOption with it.
std::pair<std::uint64_t, std::uint64_t> TraceRangeOf(const std::string& text) {
    const auto colon = text.find(':');
    const std::string expected = "(FROM:TO, trace numbers counted from 0)";
    if (colon == std::string::npos) {
        throw UsageError("--traces " + text + ": expected FROM:TO, two trace numbers counted "
                         "from 0");
    }
    const auto number = [&](const std::string& part) {
        return WholeNumberOption("--traces", part, UINT64_MAX, expected);
    };
    return {number(text.substr(0, colon)), number(text.substr(colon + 1))};
}

// Says why the run ends and gives its exit status.
int Fail(std::ostream& err, const std::exception& error, int status, const char* more = "") {
    // Hands the status back so that a handler can report and return in one statement.
    err << "velkaro-project: " << error.what() << more << "\n";
    return status;
}

} // namespace

int RunProject(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app("EEI reflectivity volumes: R(chi) = P cos chi + G sin chi of an intercept P and a "
                 "gradient G, sample by sample, in SEG-Y.",
                 "velkaro-project");
    // CLI11 keeps references to these variables and fills them during parse, so they must be
    // declared before the options and outlive the parse.
    ProjectionJob job;
    std::string chiFrom, traces;
    std::vector<std::string> stacks, chis, outs;
    app.add_option("--intercept", job.Intercept, "intercept volume (SEG-Y)");
    app.add_option("--gradient", job.Gradient, "gradient volume (SEG-Y)");
    app.add_option("--stack", stacks,
                   "FILE:ANGLE, an angle stack and its mean incidence angle in degrees "
                   "(repeatable, two or more instead of --intercept and --gradient)");
    app.add_option("--chi", chis, "an angle in degrees (repeatable, one --out each, in order)");
    app.add_option("--chi-from", chiFrom,
                   "the strongest angle of a velkaro-cli --json result of one well or zone");
    app.add_option("--out", outs, "the volume of each angle (repeatable)");
    app.add_option("--write-intercept", job.WriteIntercept,
                   "with --stack: write the fitted intercept");
    app.add_option("--write-gradient", job.WriteGradient, "with --stack: write the fitted gradient");
    app.add_option("--traces", traces,
                   "FROM:TO, only these traces (counted from 0), into outputs laid out before "
                   "by --layout-only: several processes fill one output");
    app.add_flag("--layout-only", job.LayoutOnly,
                 "write the outputs' headers and size them, without their traces");
    try {
        try {
            // CallForHelp is itself a ParseError in CLI11, so its handler must come first;
            // otherwise --help would end as a usage error. Other parse errors are thrown on as
            // UsageError, which the outer handler turns into status 2.
            app.parse(argc, argv);
        } catch (const CLI::CallForHelp&) {
            out << app.help();
            return 0;
        } catch (const CLI::ParseError& error) {
            throw UsageError(error.what());
        }
        const bool volumes = !job.Intercept.empty() || !job.Gradient.empty();
        // The first comparison is true when both kinds of input are given or neither is. The
        // second part catches half a pair: --intercept alone passes the first test and is refused
        // for the missing --gradient.
        if (volumes == !stacks.empty() ||
            (volumes && (job.Intercept.empty() || job.Gradient.empty()))) {
            throw UsageError("Give --intercept and --gradient, or two --stack or more.");
        }
        for (const std::string& stack : stacks) {
            // The last colon separates the angle, so a path may hold colons of its own:
            // "a:b.sgy:12" is the file "a:b.sgy" at 12 degrees.
            const auto colon = stack.rfind(':');
            if (colon == std::string::npos) {
                throw UsageError("--stack takes FILE:ANGLE; \"" + stack + "\" has no angle.");
            }
            job.Stacks.emplace_back(stack.substr(0, colon),
                                    NumberOption("--stack", stack.substr(colon + 1)));
        }
        std::vector<double> angles;
        for (const std::string& chi : chis) {
            angles.push_back(NumberOption("--chi", chi));
        }
        if (!chiFrom.empty()) {
            // The angle from the file comes after all --chi angles wherever it stood on the
            // command line. With two --chi and a --chi-from, the third --out is its volume.
            angles.push_back(ChiFromResult(chiFrom));
        }
        // Angles and outputs are paired by position alone; equal counts also keep outs[i] in range
        // in the loop below.
        if (angles.size() != outs.size()) {
            throw UsageError("Each angle takes one --out: " + std::to_string(angles.size()) +
                             " angles and " + std::to_string(outs.size()) + " --out given.");
        }
        for (std::size_t i = 0; i < angles.size(); ++i) {
            job.Outputs.push_back({angles[i], outs[i]});
        }
        const bool fitWritten = !job.WriteIntercept.empty() || !job.WriteGradient.empty();
        if (fitWritten && job.Stacks.empty()) {
            throw UsageError("--write-intercept and --write-gradient go with --stack.");
        }
        // With angle stacks, writing only the fitted intercept or gradient is a complete job, so
        // no angle is needed then.
        if (job.Outputs.empty() && !fitWritten) {
            throw UsageError("Nothing to write: give --chi (or --chi-from) and --out.");
        }
        if (!traces.empty()) {
            job.Traces = TraceRangeOf(traces);
        }
        // No output may be written over an input.
        InputFiles inputs;
        // Every input has to be registered before the first output is checked; an output checked
        // earlier would not be compared with the inputs added after it.
        for (const std::string& path : {job.Intercept, job.Gradient}) {
            inputs.Add(path, "volume");
        }
        for (const auto& [path, angle] : job.Stacks) {
            inputs.Add(path, "angle stack");
        }
        for (const ProjectedVolume& volume : job.Outputs) {
            inputs.RefuseToReplace(volume.Path);
        }
        for (const std::string& path : {job.WriteIntercept, job.WriteGradient}) {
            // These two are optional, and an empty path means that the volume was not asked for.
            if (!path.empty()) {
                inputs.RefuseToReplace(path);
            }
        }
    } catch (const UsageError& error) {
        return Fail(err, error, 2, "\nRun with --help for usage.");
    } catch (const IoError& error) {
        return Fail(err, error, 2); // an output that would replace an input
    }
    try {
        RunProjection(job);
    } catch (const SettingsError& error) {
        return Fail(err, error, 2); // refused before anything was written
    } catch (const VelkaroError& error) {
        return Fail(err, error, 1);
    }
    return 0;
}

} // namespace velkaro
