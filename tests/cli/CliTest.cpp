#include "cli/Cli.h"

#include "TestFiles.h"
#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "cli/TempFolder.h"
#include "eei/Analysis.h"
#include "support/Refusal.h"
#include "welllog/LogFile.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace velkaro {
namespace {

using Json = nlohmann::json;

// A number of a table or a report, read with the C++ library's own reader (every digit, no
// locale) rather than the program's, which is under test. A text that is not one number, whole,
// fails the test and reads as NaN, which equals nothing.
double NumberOf(std::string_view text) {
    double value = 0;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failed != std::errc() || end != text.data() + text.size()) {
        ADD_FAILURE() << "not a number: \"" << text << "\"";
        return std::nan("");
    }
    return value;
}

// An integer of a table, read as NumberOf reads a number; a text that is not one fails the test.
int IntegerOf(std::string_view text) {
    int value = 0;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failed != std::errc() || end != text.data() + text.size()) {
        ADD_FAILURE() << "not a whole number: \"" << text << "\"";
    }
    return value;
}

// The report's line of the strongest angle's 90 % interval, whose figures come from random
// resampling and so are checked for their form:
// "90 % interval:\tchi <low> to <high>\tr 0.dddd to 0.dddd\t(1000 resamples of <n> blocks of
// <m> samples)\n". Low and high are runs of digits and points.
struct IntervalLine {
    std::size_t at = 0;
    std::size_t size = 0;
    std::string chiLow, chiHigh;
};

// Matches the form above piece by piece from `at`, moving `at` past what matched.
class FormMatcher {
public:
    FormMatcher(std::string_view text, std::size_t at) : text_(text), at_(at) {}
    std::size_t At() const { return at_; }
    bool Literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) {
            return false;
        }
        at_ += word.size();
        return true;
    }
    // At least `fewest` and at most `most` characters of `allowed`, as many as there are.
    bool Run(std::string_view allowed, std::size_t fewest, std::size_t most,
             std::string* matched = nullptr) {
        const std::size_t start = at_;
        while (at_ < text_.size() && at_ - start < most &&
               allowed.find(text_[at_]) != std::string_view::npos) {
            ++at_;
        }
        if (matched != nullptr) {
            *matched = std::string(text_.substr(start, at_ - start));
        }
        return at_ - start >= fewest;
    }

private:
    std::string_view text_;
    std::size_t at_;
};

std::optional<IntervalLine> FindIntervalLine(std::string_view text, std::size_t from = 0) {
    constexpr std::string_view kStart = "90 % interval:\tchi ";
    constexpr std::string_view kDigits = "0123456789";
    constexpr std::string_view kNumber = "0123456789.";
    constexpr std::size_t kAny = std::string_view::npos;
    for (std::size_t at = text.find(kStart, from); at != std::string_view::npos;
         at = text.find(kStart, at + 1)) {
        IntervalLine line;
        line.at = at;
        FormMatcher m(text, at + kStart.size());
        if (m.Run(kNumber, 1, kAny, &line.chiLow) && m.Literal(" to ") &&
            m.Run(kNumber, 1, kAny, &line.chiHigh) && m.Literal("\tr 0.") &&
            m.Run(kDigits, 4, 4) && m.Literal(" to 0.") && m.Run(kDigits, 4, 4) &&
            m.Literal("\t(1000 resamples of ") && m.Run(kDigits, 1, kAny) &&
            m.Literal(" blocks of ") && m.Run(kDigits, 1, kAny) && m.Literal(" samples)\n")) {
            line.size = m.At() - at;
            return line;
        }
    }
    return std::nullopt;
}

// The text without any interval line.
std::string WithoutIntervalLines(std::string text) {
    for (auto line = FindIntervalLine(text); line; line = FindIntervalLine(text, line->at)) {
        text.erase(line->at, line->size);
    }
    return text;
}

// The parts of `text` between the separators, an empty last one after a final separator.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// Takes `key` out of a JSON object and gives its value.
Json Take(Json& object, const std::string& key) {
    Json value = object.at(key);
    object.erase(key);
    return value;
}

// Reference figures of the sample well with its slownesses in m/s and SW as target, from a
// separate straightforward evaluation of the EEI formulas (tools/eei-reference.py), not from the
// program.
// The finer angle and Spearman's correlation are the reference's too; the interval, which no
// reference gives, is checked for its form and for holding the finer angle.
TEST(CliText, ReportsTheAnalysisOfTheSampleWell) {
    const CliRun run = RunWith(Args({kSampleWell}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::optional<IntervalLine> interval = FindIntervalLine(run.out);
    ASSERT_TRUE(interval.has_value()) << run.out;
    EXPECT_LE(NumberOf(interval->chiLow), 18.15);
    EXPECT_GE(NumberOf(interval->chiHigh), 18.15);
    EXPECT_EQ(WithoutIntervalLines(run.out),
              kSampleWell +
                  "\nEEI parameters:\navg Vp:\t3313\navg Vs:\t1769\navg Den:\t2.322\n"
                  "Units: Vp us/ft \u2192 m/s, Vs us/ft \u2192 m/s\n"
                  "SW: Pearson's r at chi 18 is 0.683, Spearman's rank correlation 0.356: 1786 of "
                  "the 4165 samples share the target value 1 and tie in rank, and a few extreme "
                  "samples may rule the correlation. Check the target and the elastic logs for "
                  "spikes.\n"
                  "K:\t0.2826\nwindow:\t1800 to 2449.986, 4266 samples\n"
                  "highest correlation:\tchi 18\t0.6827\n"
                  "lowest correlation:\tchi -90\t-0.4925\n"
                  "strongest correlation:\tchi 18\t0.6827\n"
                  "strongest angle, finer:\tchi 18.15\t0.6827\n"
                  "rank correlation:\tSpearman 0.3565 at chi 18\n"
                  "correlated:\t4165 samples\n"
                  "selected chi:\t18\t0.6827\n");
    EXPECT_EQ(run.err, kSampleWell + ": SW: Pearson's r at chi 18 is 0.683, Spearman's rank "
                                     "correlation 0.356: 1786 of the 4165 samples share the "
                                     "target value 1 and tie in rank, and a few extreme samples "
                                     "may rule the correlation. Check the target and the elastic "
                                     "logs for spikes.\n");
}

// A further target gets the lines the target gets. PHIE in the sample well correlates most
// strongly in the negative: its strongest angle (largest |r|) is 31, not the angle of its
// highest r (-90). The reference (tools/eei-reference.py ... PHIE --auto-units --ranges --fine
// --spearman) gives r -0.9063 at 31, 0.8356 at -90, the finer angle 30.50 with -0.9063, Spearman
// -0.8136 at 31, over 4180 samples; the interval is checked for holding the finer angle and for
// an r of the estimate's sign.
TEST(CliText, AFurtherTargetGetsEveryLineOfTheTarget) {
    const CliRun run = RunWith(Args({kSampleWell}, {"--also-target", "PHIE"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::size_t at = run.out.find("further target PHIE:");
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string lines = run.out.substr(at);
    const std::string interval = "PHIE, 90 % interval:\tchi ";
    const std::size_t intervalAt = lines.find(interval);
    ASSERT_NE(intervalAt, std::string::npos) << lines;
    const std::size_t intervalEnd = lines.find('\n', intervalAt);
    EXPECT_EQ(lines.substr(0, intervalAt),
              "further target PHIE:\tstrongest chi 31 -0.9063, highest chi -90 0.8356, lowest "
              "chi 31 -0.9063\n"
              "PHIE, strongest angle, finer:\tchi 30.50\t-0.9063\n");
    EXPECT_EQ(lines.substr(intervalEnd + 1),
              "PHIE, rank correlation:\tSpearman -0.8136 at chi 31\n"
              "PHIE, correlated:\t4180 samples\n");
    double chiLow = 0, chiHigh = 0, corrLow = 0, corrHigh = 0;
    ASSERT_EQ(std::sscanf(lines.c_str() + intervalAt + interval.size(), "%lf to %lf\tr %lf to %lf",
                          &chiLow, &chiHigh, &corrLow, &corrHigh),
              4)
        << lines;
    EXPECT_LE(chiLow, 30.5);
    EXPECT_GE(chiHigh, 30.5);
    EXPECT_LT(corrHigh, 0);
    EXPECT_LE(corrLow, -0.9063);
}

TEST(CliText, SelectedChiIsTheOneAskedFor) {
    const std::pair<const char*, const char*> cases[] = {
        {"30", "selected chi:\t30\t0.5921\n"},
        {"+30", "selected chi:\t30\t0.5921\n"},
        {"0", "selected chi:\t0\t-0.1570\n"},
        {"-90", "selected chi:\t-90\t-0.4925\n"},
    };
    for (const auto& [chi, line] : cases) {
        const CliRun run = RunWith(Args({kSampleWell}, {"--chi", chi}));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out.ends_with(line)) << chi << ": " << run.out;
    }
}

TEST(CliJson, OneObjectPerFileWithTheFullCorrelationCurve) {
    const CliRun run = RunWith(Args({kSampleWell, kSampleWell}, {"--json", "--chi", "-30", "--top",
                                                                 "2000", "--bottom", "2300"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json files = ParseJson(run.out);
    ASSERT_EQ(files.size(), 2u);
    const Json& first = files.at(0);
    EXPECT_EQ(first.at("file").get<std::string>(), kSampleWell);
    EXPECT_EQ(first.at("chi").get<int>(), -30);
    const Json& corr = first.at("corr");
    ASSERT_EQ(corr.size(), 181u);
    // The window snaps to the samples at 1999.9488 and 2299.872. Reference figures as above.
    const std::pair<int, double> correlations[] = {{-30, -0.3927337496620614},
                                                   {0, -0.0665114872653708},
                                                   {45, 0.5635664474884879},
                                                   {15, 0.8470086686638268},
                                                   {-90, -0.5242834306585215}};
    for (const auto& [chi, expected] : correlations) {
        EXPECT_NEAR(corr.at(static_cast<std::size_t>(chi + 90)).get<double>(), expected, 1e-12)
            << chi;
    }
    const auto number = [&](const char* key) { return first.at(key).get<double>(); };
    EXPECT_EQ(first.at("samples").get<int>(), 1969);
    EXPECT_EQ(number("top_depth"), 1999.9488);
    EXPECT_EQ(number("bottom_depth"), 2299.872);
    EXPECT_NEAR(number("avg_vp"), 3305.0205298804317, 1e-9);
    EXPECT_NEAR(number("avg_vs"), 1761.3233975371552, 1e-9);
    EXPECT_NEAR(number("avg_den"), 2.325269851052902, 1e-13);
    EXPECT_NEAR(number("k"), 0.28194168931787683, 1e-14);
    EXPECT_EQ(first.at("best_chi").get<int>(), 15);
    EXPECT_NEAR(number("best_corr"), 0.8470086686638268, 1e-12);
    EXPECT_EQ(first.at("min_chi").get<int>(), -90);
    EXPECT_NEAR(number("eei_min"), 4632.441569150633, 1e-8);
    EXPECT_NEAR(number("eei_max"), 12611.688645930415, 1e-8);
    EXPECT_EQ(first.at("set_aside").size(), 0u);
    // SW is 1 in every shale: the ranks tie there, and Spearman's correlation parts from r.
    const Json& warnings = first.at("warnings");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings.at(0).get<std::string>().starts_with("SW: Pearson's r at chi 15"));
    EXPECT_EQ(files.at(1), first);
}

TEST(CliJson, FailedFileCarriesOnlyItsErrorAndTheOthersAreStillReported) {
    const std::string missing = TestFilePath("no_such_well.las");
    const CliRun run = RunWith(Args({missing, kSampleWell}, {"--json"}));
    EXPECT_EQ(run.status, 1);
    const Json files = ParseJson(run.out);
    ASSERT_EQ(files.size(), 2u);
    const Json& failed = files.at(0);
    std::vector<std::string> keys; // in the order of their names, as JSON objects compare
    for (const auto& item : failed.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"error", "file", "warnings"}));
    EXPECT_EQ(failed.at("error").get<std::string>(),
              "Cannot read \"" + missing + "\": No such file or directory.");
    EXPECT_EQ(files.at(1).at("corr").size(), 181u);
}

TEST(CliCurves, ByIndexOrByNameInAnyCase) {
    const CliRun byName = RunWith(Args({kSampleWell}, {"--json", "--color", "vsh"}));
    const CliRun byIndex =
        RunWith({kSampleWell, "--vp", "1", "--vs", "2", "--den", "3", "--target", "4", "--color",
                 "5", "--vp-unit", "us/ft:m/s", "--vs-unit", "us/ft:m/s", "--json"});
    ASSERT_EQ(byName.status, 0) << byName.err;
    // The same curves, and so the same analysis; only the target's name is as typed.
    Json named = ParseJson(byName.out).at(0);
    Json indexed = ParseJson(byIndex.out).at(0);
    EXPECT_EQ(Take(indexed, "target").get<std::string>(), "4");
    EXPECT_EQ(Take(named, "target").get<std::string>(), "SW");
    EXPECT_EQ(indexed.at("target_curve").get<std::string>(), "SW");
    EXPECT_EQ(indexed, named);

    // Export files match their column names.
    const CliRun exported = RunWith({TestFilePath("export_six_samples.dat"), "--vp", "vp", "--vs",
                                     "VS", "--den", "Rho", "--target", "sw", "--json"});
    EXPECT_EQ(exported.status, 0) << exported.err << exported.out;
}

TEST(CliWarnings, WhatOpeningTheFileFoundGoesToStandardErrorOrIntoTheJson) {
    const std::string file = TestFilePath("no_well_items.las");
    const std::vector<std::string> curves = {"--vp",  "1", "--vs",     "1",
                                             "--den", "1", "--target", "1"};
    std::vector<std::string> args = {file};
    args.insert(args.end(), curves.begin(), curves.end());
    const std::string warning =
        "The well section (~W) of the file declares no STRT, STOP, STEP, NULL: Top and Bottom "
        "show the first and last depth of the data; the depth step is taken as 0; absent samples "
        "are taken to be marked -999.25.";
    const CliRun text = RunWith(args);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, file + ": " + warning + "\n");
    EXPECT_NE(text.out.find("window:\t2210 to 2211.5, 4 samples\n"), std::string::npos) << text.out;

    args.push_back("--json");
    const CliRun json = RunWith(args);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(json.err.empty()) << json.err;
    const Json warnings = ParseJson(json.out).at(0).at("warnings");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.at(0).get<std::string>(), warning);
}

// The sample well's sonic logs say US/F: by default they are converted to m/s, and "none" keeps
// them as they are. The means are a separate evaluation's (tools/eei-reference.py, with and
// without --slowness).
TEST(CliUnits, SlownessConvertedFromTheHeaderUnlessNoneIsAsked) {
    const std::vector<std::string> curves = {kSampleWell, "--vp",   "DT",          "--vs",
                                             "DTS",       "--den",  "RHOB",        "--target",
                                             "SW",        "--json", "--resamples", "0"};
    struct Case {
        std::vector<std::string> units;
        double avgVp, avgVs;
        const char* conversion;
        const char* from;
        const char* unit;
    };
    for (const Case& c :
         {Case{{}, 3312.9700553564626, 1769.3406780297805, "us/ft \u2192 m/s", "header", "m/s"},
          Case{{"--vp-unit", "auto", "--vs-unit", "AUTO"},
               3312.9700553564626,
               1769.3406780297805,
               "us/ft \u2192 m/s",
               "header",
               "m/s"},
          Case{{"--vp-unit", "none", "--vs-unit", "none"},
               92.79769800750118,
               177.27905672528516,
               "no conversion",
               "chosen",
               "US/F"}}) {
        std::vector<std::string> args = curves;
        args.insert(args.end(), c.units.begin(), c.units.end());
        const CliRun run = RunWith(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const Json well = ParseJson(run.out).at(0);
        EXPECT_NEAR(well.at("avg_vp").get<double>(), c.avgVp, 1e-9 * c.avgVp);
        EXPECT_NEAR(well.at("avg_vs").get<double>(), c.avgVs, 1e-9 * c.avgVs);
        for (const char* key : {"vp_unit", "vs_unit"}) {
            const Json& unit = well.at(key);
            EXPECT_EQ(unit.at("conversion").get<std::string>(), c.conversion);
            EXPECT_EQ(unit.at("from").get<std::string>(), c.from);
            EXPECT_EQ(unit.at("unit").get<std::string>(), c.unit);
        }
        // Taken as velocities, slownesses are flagged.
        const Json& warnings = well.at("warnings");
        const bool flagged =
            !warnings.empty() &&
            warnings.front().get<std::string>().starts_with("The Vp curve DT is in US/F");
        EXPECT_EQ(flagged, std::string(c.from) == "chosen");
    }
}

TEST(CliWarnings, SlownessTakenAsVelocityIsFlagged) {
    const CliRun run = RunWith({kSampleWell, "--vp", "DT", "--vs", "DTS", "--den", "RHOB",
                                "--target", "SW", "--vp-unit", "us/ft:m/s", "--vs-unit", "none"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string note = "The Vs curve DTS is in US/F, which reads as a slowness, and no unit "
                             "conversion is set: the analysis takes its values as velocities.";
    EXPECT_EQ(run.err.find(kSampleWell + ": " + note + "\n"), 0u) << run.err;
    EXPECT_NE(run.out.find("Units: Vp us/ft \u2192 m/s, Vs no conversion (US/F)\n" + note + "\n"),
              std::string::npos)
        << run.out;
    // The other way round the exponents overflow; the warning then tells why.
    const CliRun failed =
        RunWith({kSampleWell, "--vp", "DT", "--vs", "DTS", "--den", "RHOB", "--target", "SW",
                 "--vp-unit", "none", "--vs-unit", "us/ft:m/s"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err.find(kSampleWell + ": The Vp curve DT is in US/F"), 0u) << failed.err;
}

TEST(CliErrors, PerFileProblemsExitOneUsageErrorsExitTwo) {
    const CliRun unknownCurve = RunWith(Args({kSampleWell}, {"--color", "RES"}));
    EXPECT_EQ(unknownCurve.status, 1);
    EXPECT_EQ(unknownCurve.err, kSampleWell +
                                    ": The file has no curve named \"RES\" for the colour "
                                    "log (its curves: DEPT, DT, DTS, RHOB, SW, VSH, "
                                    "PHIE, GR).\n");

    const std::vector<std::vector<std::string>> usageErrors = {
        {kSampleWell, "--vs", "DTS", "--den", "RHOB", "--target", "SW"}, // no --vp
        Args({kSampleWell}, {"--chi", "91"}),
        Args({kSampleWell}, {"--resamples", "-1"}),
        Args({kSampleWell}, {"--seed", "x"}),
        {kSampleWell, "--vp", "DT", "--vs", "DTS", "--den", "RHOB", "--target", "SW", "--vp-unit",
         "sideways"},
        Args({kSampleWell}, {"--chi", "ten"}),
        Args({kSampleWell}, {"--chi", "++5"}),
        Args({kSampleWell}, {"--chi", "+"}),
        Args({kSampleWell}, {"--vp-unit", "us/ft"}),
        Args({kSampleWell}, {"--vs-unit", "furlong/s:m/s"}),
        Args({kSampleWell}, {"--format", "csv"}),
        Args({kSampleWell}, {"--top", "1.2.3"}),
        Args({}, {}),
    };
    for (const auto& args : usageErrors) {
        const CliRun run = RunWith(args);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_NE(run.err.find("Run with --help for usage."), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

// A usage error is one of the program's own errors: caught with them, and shown in its words.
TEST(CliErrors, UsageErrorIsOneOfTheProgramsErrors) {
    ExpectRefusal<VelkaroError>([] { throw UsageError("--no-header goes with --csv"); },
                                "--no-header goes with --csv");
    EXPECT_EQ(UserMessage(UsageError("--k -1: expected a number of 0 or more")),
              "--k -1: expected a number of 0 or more");
}

// The whole words of a refusal before any well is read: a usage error points to the usage text;
// a folder that cannot be made is no fault of the command's form, and does not.
TEST(CliErrors, RefusalsBeforeAnyWellAreWordedWhole) {
    struct Case {
        std::vector<std::string> extra;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--json", "--csv"},
         "velkaro-cli: --json and --csv: choose one output\nRun with --help for usage.\n"},
        {{"--chi", "91"},
         "velkaro-cli: --chi 91: expected a whole number from -90 to 90\n"
         "Run with --help for usage.\n"},
        {{"--norm", "1,2"},
         "velkaro-cli: --norm 1,2: expected three numbers, VP,VS,DEN\n"
         "Run with --help for usage.\n"},
        {{"--las-dir", "/dev/null/out"},
         "velkaro-cli: cannot make the folder /dev/null/out: Not a directory\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunWith(Args({kSampleWell}, c.extra));
        EXPECT_EQ(run.status, 2) << c.extra[0];
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(run.out.empty()) << c.extra[0];
    }
}

// A message quoting a Latin-1 byte of the file is still valid UTF-8 JSON.
TEST(CliJson, Latin1InAMessageStaysValidJson) {
    const TempFolder folder;
    const std::string path = folder.FilePath("latin1.las");
    std::string text = ReadTestFile("latin1_curve_descriptions.las");
    text.replace(text.find("3200 1700"), 4, "3\xB2"); // "3²" in Latin-1
    std::ofstream(path, std::ios::binary) << text;
    const CliRun run =
        RunWith({path, "--vp", "1", "--vs", "2", "--den", "3", "--target", "4", "--json"});
    EXPECT_EQ(run.status, 1);
    const Json files = ParseJson(run.out);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.at(0).at("error").get<std::string>(),
              "Line 17: \"3\u00B2\" is an invalid float");
}

TEST(CliErrors, AnalysisProblemsAreReportedInWords) {
    const CliRun run = RunWith(Args({kSampleWell}, {"--top", "2400", "--bottom", "2000"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              kSampleWell +
                  ": The window Top 2400 / Bottom 2000 is empty: Top must be above Bottom.\n");
}

TEST(CliRealWells, AnalyseWithTheirSlownessesConverted) {
    SKIP_WITHOUT_SHARED_WELLS();
    const std::vector<std::string> units = {"--vp-unit", "us/ft:m/s", "--vs-unit", "us/ft:m/s",
                                            "--vp",      "DT",        "--vs",      "DTS",
                                            "--den",     "RHOB",      "--json"};
    struct Case {
        const char* file;
        const char* target;
        const char* top;
        const char* bottom;
    };
    for (const Case& c : {Case{"P-135_out.LAS", "NPHI_SAN", "259.2", "918.8"},
                          Case{"15_9-F-4_INPUT.las", "NPHI", "9065", "11392"}}) {
        std::vector<std::string> args = {
            SharedWellPath(c.file), "--target", c.target, "--top", c.top, "--bottom", c.bottom};
        args.insert(args.end(), units.begin(), units.end());
        const CliRun run = RunWith(args);
        ASSERT_EQ(run.status, 0) << c.file << ": " << run.out << run.err;
        const Json result = ParseJson(run.out).at(0);
        EXPECT_GT(result.at("samples").get<int>(), 4000) << c.file;
        // Sandstone and shale velocities in m/s, density in g/cm3.
        EXPECT_GT(result.at("avg_vp").get<double>(), 3000) << c.file;
        EXPECT_LT(result.at("avg_vp").get<double>(), 6000) << c.file;
        EXPECT_GT(result.at("avg_den").get<double>(), 2.0) << c.file;
    }
}

// The whole Volve well holds one shear slowness of about -5000 us/ft (a Vs of -60.6 m/s) and
// one density of 0: both are set aside, and the analysis agrees with a separate evaluation of
// the formulas that leaves them out (tools/eei-reference.py). Its porosity spikes are kept here,
// as the ranges are not checked.
TEST(CliRealWells, RegressionDropoutsAreSetAsideNotFatal) {
    SKIP_WITHOUT_SHARED_WELLS();
    const CliRun run = RunWith({SharedWellPath("15_9-F-4_INPUT.las"), "--vp", "DT", "--vs", "DTS",
                                "--den", "RHOB", "--target", "NPHI", "--vp-unit", "us/ft:m/s",
                                "--vs-unit", "us/ft:m/s", "--json", "--no-range-check"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json result = ParseJson(run.out).at(0);
    const Json& setAside = result.at("set_aside");
    ASSERT_EQ(setAside.size(), 2u);
    EXPECT_EQ(setAside.at(0), (Json{{"log", "Vs"},
                                    {"count", 1},
                                    {"not_finite", 0},
                                    {"first_depth", 9064.5},
                                    {"reason", "impossible"}}));
    EXPECT_EQ(setAside.at(1).at("log").get<std::string>(), "Den");
    EXPECT_EQ(setAside.at(1).at("first_depth").get<double>(), 8993.5);
    EXPECT_NEAR(result.at("avg_vs").get<double>(), 2160.122121598644, 1e-9);
    EXPECT_NEAR(result.at("k").get<double>(), 0.28400903894057256, 1e-14);
    const Json& corr = result.at("corr");
    EXPECT_NEAR(corr.at(180).get<double>(), 0.46617324989754494, 1e-12);
    EXPECT_NEAR(corr.at(54).get<double>(), -0.4981248363470766, 1e-12);

    const CliRun text = RunWith({SharedWellPath("15_9-F-4_INPUT.las"), "--vp", "DT", "--vs", "DTS",
                                 "--den", "RHOB", "--target", "NPHI", "--vp-unit", "us/ft:m/s",
                                 "--vs-unit", "us/ft:m/s", "--no-range-check"});
    EXPECT_NE(text.out.find("avg Den:\t2.442\nVs: 1 sample <= 0 set aside (first at 9064.5)\n"
                            "Den: 1 sample <= 0 set aside (first at 8993.5)\n"),
              std::string::npos)
        << text.out;
}

// The whole Volve well by default: the sonic logs' US/F headers have them converted, nine
// impossible porosities (down to -4,631) are set aside, and so is the depth 10926 ft where a
// shear slowness of 74.4 us/ft beside a DT of 82.2 (a Vs 1.1 times Vp) gives no rock. Pearson's
// r, the finer angle and Spearman's correlation as a separate evaluation gives them with the
// same samples left out (tools/eei-reference.py --auto-units --ranges --velocity-ratio --fine
// --spearman), and without the ranges.
TEST(CliRealWells, ImpossiblePorositiesAreSetAsideByTheirRange) {
    SKIP_WITHOUT_SHARED_WELLS();
    const std::vector<std::string> args = {SharedWellPath("15_9-F-4_INPUT.las"),
                                           "--vp",
                                           "DT",
                                           "--vs",
                                           "DTS",
                                           "--den",
                                           "RHOB",
                                           "--target",
                                           "NPHI",
                                           "--json"};
    struct Case {
        bool rangeCheck;
        int chi;
        double corr, fineChi, fineCorr, spearman;
    };
    for (const Case& c :
         {Case{true, -42, -0.8193364117668188, -42.3, -0.819337406459478, -0.8788764569543678},
          Case{false, -36, -0.4981248363470766, -36.45, -0.49812705948605546,
               -0.8792423931219202}}) {
        SCOPED_TRACE(c.rangeCheck ? "ranges checked" : "no range check");
        std::vector<std::string> options = args;
        if (!c.rangeCheck) {
            options.push_back("--no-range-check");
        }
        const CliRun run = RunWith(options);
        ASSERT_EQ(run.status, 0) << run.err;
        const Json well = ParseJson(run.out).at(0);
        const auto number = [&](const char* key) { return well.at(key).get<double>(); };
        EXPECT_EQ(well.at("peak_chi").get<int>(), c.chi);
        EXPECT_NEAR(number("peak_corr"), c.corr, 1e-12);
        EXPECT_NEAR(number("peak_chi_fine"), c.fineChi, 1e-9);
        EXPECT_NEAR(number("peak_corr_fine"), c.fineCorr, 1e-12);
        EXPECT_NEAR(number("peak_spearman"), c.spearman, 1e-12);
        const Json& chiInterval = well.at("peak_chi_interval");
        const Json& corrInterval = well.at("peak_corr_interval");
        ASSERT_EQ(chiInterval.size(), 2u);
        EXPECT_LE(chiInterval.at(0).get<double>(), c.fineChi);
        EXPECT_GE(chiInterval.at(1).get<double>(), c.fineChi);
        EXPECT_LE(corrInterval.at(0).get<double>(), c.corr);
        EXPECT_GE(corrInterval.at(1).get<double>(), c.corr);
        EXPECT_EQ(well.at("range_check").get<bool>(), c.rangeCheck);
        const Json& vpUnit = well.at("vp_unit");
        EXPECT_EQ(vpUnit.at("from").get<std::string>(), "header");
        EXPECT_EQ(vpUnit.at("unit").get<std::string>(), "m/s");
        const Json& setAside = well.at("set_aside");
        const Json& warnings = well.at("warnings");
        std::string rankWarning;
        for (const Json& warning : warnings) {
            if (warning.get<std::string>().starts_with("NPHI: Pearson's r at chi")) {
                rankWarning = warning.get<std::string>();
            }
        }
        const bool warned = !rankWarning.empty();
        if (c.rangeCheck) {
            ASSERT_EQ(setAside.size(), 4u);
            EXPECT_EQ(setAside.at(3), (Json{{"log", "Vs/Vp"},
                                            {"count", 1},
                                            {"not_finite", 0},
                                            {"first_depth", 10926.0},
                                            {"reason", "velocity ratio"}}));
            EXPECT_EQ(setAside.at(2), (Json{{"log", "NPHI"},
                                            {"count", 9},
                                            {"not_finite", 0},
                                            {"first_depth", 8993.5},
                                            {"reason", "outside range"},
                                            {"range", Json{{"low", -0.15},
                                                           {"high", 1.5},
                                                           {"unit", "V/V_DECIMAL"}}}}));
            EXPECT_FALSE(warned) << "r and Spearman's correlation agree within 0.2";
        } else {
            EXPECT_EQ(setAside.size(), 2u);
            EXPECT_TRUE(warned);
            EXPECT_EQ(rankWarning,
                      "NPHI: Pearson's r at chi -36 is -0.498, Spearman's rank correlation -0.879: "
                      "a few extreme samples may rule the correlation. Check the target and the "
                      "elastic logs for spikes.");
        }
    }
}

// The correlation table holds the JSON's correlations, digit for digit, a column per target.
TEST(CliCorrelationTable, ReadsBackAsTheJsonCorrelations) {
    const TempFolder folder;
    const std::string table = folder.FilePath("corr.csv");
    const CliRun run = RunWith(Args(
        {kSampleWell}, {"--also-target", "GR", "--json", "--corr-csv", table, "--resamples", "0"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json well = ParseJson(run.out).at(0);
    const Json& corr = well.at("corr");
    const Json& grCorr = well.at("also_targets").at(0).at("corr");
    ASSERT_TRUE(std::filesystem::exists(table)) << table;
    const std::vector<std::string> lines = Split(ReadWholeFile(table), '\n');
    ASSERT_EQ(lines.size(), 183u) << "a header, 181 rows and the empty rest after the last LF";
    EXPECT_EQ(lines[0], "chi,SW,GR");
    for (std::size_t i = 0; i < 181; ++i) {
        const std::vector<std::string> fields = Split(lines[i + 1], ',');
        ASSERT_EQ(fields.size(), 3u) << lines[i + 1];
        EXPECT_EQ(IntegerOf(fields[0]), static_cast<int>(i) - 90);
        EXPECT_EQ(NumberOf(fields[1]), corr.at(i).get<double>()) << i;
        EXPECT_EQ(NumberOf(fields[2]), grCorr.at(i).get<double>()) << i;
    }
}

TEST(CliLas, LasFileAtTheSelectedChi) {
    const TempFolder folder;
    const std::string las = folder.FilePath("result.las");
    const CliRun run = RunWith(Args({kSampleWell}, {"--las", las}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = ReadWholeFile(las);
    // The best angle, 18, by default; EEI there as a separate evaluation gives it.
    EXPECT_NE(text.find("\r\nEEI(18)   "), std::string::npos);
    EXPECT_NE(text.find("         33.2201       7096.7356\r\n"), std::string::npos);
    ASSERT_EQ(RunWith(Args({kSampleWell}, {"--las", las, "--chi", "-45"})).status, 0);
    EXPECT_NE(ReadWholeFile(las).find("\r\nEEI(-45)  "), std::string::npos);
}

// A LAS file written from a well carries everything the well's file said about itself: the extra
// ~Version items after VERS and WRAP, the ~Well items, and the ~Parameter and ~Other sections
// between the curves and the data, each line as written and in order. Read back line by line,
// and by the program's own reader.
TEST(CliLas, TheWellsOwnSectionsAreKeptAsWritten) {
    const TempFolder folder;
    const std::string well = folder.FilePath("sections.las");
    std::string text = ReadWholeFile(kSampleWell);
    const std::vector<std::string> version = {" PROD.   Velkaro tests : producer",
                                              " CREA.   2026-12-16    : created"};
    const std::vector<std::string> parameter = {"~Parameter Information", " EKB .M  54.9 : Kelly",
                                                "# a comment of the parameters",
                                                " PDAT.   MSL : Permanent datum"};
    const std::vector<std::string> other = {"~Other information", "Logged after a wiper trip.",
                                            "Second line, as written."};
    const auto insertBefore = [&](const std::string& marker, const std::vector<std::string>& lines) {
        std::string block;
        for (const std::string& line : lines) {
            block += line + "\n";
        }
        text.insert(text.find(marker), block);
    };
    insertBefore("~W", version);
    text.erase(text.find("~PARAMETER"), text.find("~A") - text.find("~PARAMETER"));
    insertBefore("~A", parameter);
    insertBefore("~A", other);
    {
        std::ofstream(well, std::ios::binary) << text;
    }
    const std::string las = folder.FilePath("result.las");
    const CliRun run = RunWith(Args({well}, {"--las", las}));
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream written(ReadWholeFile(las));
    for (std::string line; std::getline(written, line);) {
        lines.push_back(line.substr(0, line.find('\r')));
    }
    const auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    const auto curves = at("~Curve Information Section");
    const auto data = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.rfind("~A", 0) == 0; }) -
                      lines.begin();
    for (const std::string& line : version) {
        EXPECT_LT(at(line), at("~Well Information Section")) << line;
    }
    EXPECT_LT(at(" WELL.          SAMPLE-1               : WELL"), curves);
    std::ptrdiff_t previous = curves;
    for (const auto* section : {&parameter, &other}) {
        for (const std::string& line : *section) {
            EXPECT_GT(at(line), previous) << line;
            previous = at(line);
        }
    }
    EXPECT_LT(previous, data);
    const OpenedLogFile back = OpenWellLogFile(las);
    EXPECT_TRUE(back.Warnings.empty());
    EXPECT_EQ(back.Extras.VersionItems, version);
    ASSERT_EQ(back.Extras.KeptSections.size(), 2u);
    EXPECT_EQ(back.Extras.KeptSections[0], parameter);
    EXPECT_EQ(back.Extras.KeptSections[1], other);
    EXPECT_EQ(ReadLogFile(back).Data.Curves[0].size(), 4266u);
}

TEST(CliLas, SeveralWellsGetOneFileEachAndNoWellIsReplaced) {
    const TempFolder folder;
    const std::string copy = folder.FilePath("second.las");
    std::error_code copyFailed;
    ASSERT_TRUE(std::filesystem::copy_file(kSampleWell, copy, copyFailed)) << copyFailed.message();
    const std::string name = folder.FilePath("eei.las");
    ASSERT_EQ(RunWith(Args({kSampleWell, copy}, {"--las", name})).status, 0);
    EXPECT_TRUE(std::filesystem::exists(folder.FilePath("eei-sample-well.las")));
    EXPECT_TRUE(std::filesystem::exists(folder.FilePath("eei-second.las")));

    const std::string before = ReadWholeFile(copy);
    const CliRun refused = RunWith(Args({copy}, {"--las", copy}));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(copy + ": Cannot write \"" + copy +
                               "\": it is the well-log file \"" + copy +
                               "\" that the result comes from. Choose another name.\n"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadWholeFile(copy), before);
}

} // namespace
} // namespace velkaro
