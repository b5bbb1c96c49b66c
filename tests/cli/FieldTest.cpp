#include "TestFiles.h"
#include "cli/CliRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// A field at once: many wells in one run, constants shared by the wells, further targets, the
// strongest angle, curve names that differ from well to well and CSV. The wells A and B and
// their figures worked out by hand are in CliRun.h; the pictures of a field are tested in
// CliPicturesTest.cpp.

namespace velkaro {
namespace {

using Json = nlohmann::json;

// The value of the last column of a LAS data line starting with the given depth.
double LastValueAt(const std::string& las, const std::string& depth) {
    std::istringstream lines(las);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream values(line);
        std::string first, value, last;
        values >> first;
        if (first != depth) {
            continue;
        }
        while (values >> value) {
            last = value;
        }
        return std::stod(last);
    }
    ADD_FAILURE() << "no line at depth " << depth << " in\n" << las;
    return 0;
}

TEST_F(FieldTest, WellsAreReportedInTheOrderGivenAndAFailingWellSparesTheOthers) {
    // The sample well takes far longer than the small ones, which finish first on the other
    // core; the report keeps the order of the arguments all the same.
    const std::string missing = Path("missing.las");
    const std::string noSw = Write("no_sw.las", ReadWholeFile(WellA()));
    std::string text = ReadWholeFile(noSw);
    text.replace(text.find(" SW  .V/V"), 9, " SWX .V/V");
    Write("no_sw.las", text);
    const std::vector<std::string> files = {kSampleWell, WellA(), missing, noSw, WellB()};
    const CliRun run = RunWith(Curves(files, {"--json", "--vp-unit", "m/s:m/s"}));
    EXPECT_EQ(run.status, 1);
    const Json wells = ParseJson(run.out);
    ASSERT_EQ(wells.size(), 5u);
    for (std::size_t i = 0; i < wells.size(); ++i) {
        EXPECT_EQ(wells.at(i).at("file").get<std::string>(), files[i]);
    }
    EXPECT_NE(wells.at(2).at("error").get<std::string>().find("No such file or directory"),
              std::string::npos);
    EXPECT_TRUE(wells.at(3).at("error").get<std::string>().starts_with(
        "The file has no curve named \"SW\" for the target log"));
    for (const std::size_t i : {1u, 4u}) {
        EXPECT_EQ(wells.at(i).at("samples").get<int>(), 4) << i;
    }

    // As text the failures go to standard error, in the same order.
    const CliRun textRun = RunWith(Curves({WellA(), missing, noSw, WellB()}));
    EXPECT_EQ(textRun.status, 1);
    EXPECT_LT(textRun.err.find(missing), textRun.err.find(noSw)) << textRun.err;
    EXPECT_LT(textRun.out.find(WellA()), textRun.out.find(WellB())) << textRun.out;
}

// With constants given for the field, EEI at chi 90 and K = 1/4 has the exponents p = 1, q = -2,
// r = -1: EEI = Nvp Nden (Vp/Nvp) (Vs/Nvs)^-2 (Den/Nden)^-1. With Nvp, Nvs, Nden = 2000, 1000,
// 2: well A's first sample (3000, 2000, 2.0) gives 4000 x 1.5 x 1/4 x 1 = 1500 and well B's
// (2400, 1000, 2.5) gives 4000 x 1.2 x 1 x 0.8 = 3840.
TEST_F(FieldTest, GivenConstantsNormaliseEveryWellAlike) {
    const std::string out = Path("out");
    const CliRun run =
        RunWith(Curves({WellA(), WellB()}, {"--norm", "2000,1000,2", "--k", "0.25", "--chi", "90",
                                            "--las-dir", out, "--json"}));
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_NEAR(LastValueAt(ReadWholeFile(out + "/a.eei.las"), "1000.0000"), 1500.0, 1e-3);
    EXPECT_NEAR(LastValueAt(ReadWholeFile(out + "/b.eei.las"), "2000.0000"), 3840.0, 1e-3);
    const Json constants = ParseJson(run.out).at(1).at("constants");
    EXPECT_EQ(constants, (Json{{"vp", 2000},
                               {"vs", 1000},
                               {"den", 2},
                               {"from", "given"},
                               {"k", 0.25},
                               {"k_from", "given"}}));
}

TEST(FieldConstants, NormalisationLeavesTheCorrelationsAsTheyWereKDoesNot) {
    const auto corr = [](std::vector<std::string> extra) {
        extra.push_back("--json");
        const CliRun run = RunWith(Args({kSampleWell}, extra));
        EXPECT_EQ(run.status, 0) << run.err;
        return Json(ParseJson(run.out).at(0).at("corr"));
    };
    const Json own = corr({});
    const Json normalised = corr({"--norm", "2500,1200,2.1"});
    const Json withK = corr({"--k", "0.25"});
    ASSERT_EQ(normalised.size(), 181u);
    double normChange = 0, kChange = 0;
    for (std::size_t c = 0; c < 181; ++c) {
        const double ownCorr = own.at(c).get<double>();
        normChange = std::max(normChange, std::abs(normalised.at(c).get<double>() - ownCorr));
        kChange = std::max(kChange, std::abs(withK.at(c).get<double>() - ownCorr));
    }
    EXPECT_LT(normChange, 1e-12);
    EXPECT_GT(kChange, 1e-3);
}

// Means over the field, each well weighted by its valid samples: Vp (4 x 3050 + 3 x 2566.67) / 7
// = 19900 / 7, Vs (4 x 1750 + 4 x 1150) / 8 = 1450, density (8.7 + 9.8) / 8 = 2.3125. The mean of
// the two wells' means would give 2808.33 for Vp.
TEST_F(FieldTest, NormalisationFromTheWellsWeighsEachWellByItsValidSamples) {
    const CliRun json = RunWith(Curves({WellA(), WellB()}, {"--norm-from-wells", "--json"}));
    ASSERT_EQ(json.status, 0) << json.err;
    for (const Json& well : ParseJson(json.out)) {
        const Json& constants = well.at("constants");
        EXPECT_NEAR(constants.at("vp").get<double>(), 19900.0 / 7, 1e-9);
        EXPECT_NEAR(constants.at("vs").get<double>(), 1450.0, 1e-9);
        EXPECT_NEAR(constants.at("den").get<double>(), 2.3125, 1e-12);
        EXPECT_EQ(constants.at("from").get<std::string>(), "wells");
    }
    const CliRun text = RunWith(Curves({WellA(), WellB()}, {"--norm-from-wells"}));
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(text.out.starts_with("normalisation constants, means over the wells' windows:\t"
                                     "avg Vp 2843\tavg Vs 1450\tavg Den 2.31"))
        << text.out;
    EXPECT_NE(text.out.find("avg Vp:\t2843\n"), std::string::npos) << text.out;
}

// Each further target gets the correlations a run with it as the target gives.
TEST(FieldTargets, FurtherTargetsAgreeWithRunsOfTheirOwn) {
    const CliRun together =
        RunWith(Args({kSampleWell}, {"--also-target", "VSH", "--also-target", "PHIE", "--json"}));
    ASSERT_EQ(together.status, 0) << together.err;
    const Json well = ParseJson(together.out).at(0);
    const Json& also = well.at("also_targets");
    ASSERT_EQ(also.size(), 2u);
    const char* names[] = {"VSH", "PHIE"};
    for (std::size_t t = 0; t < 2; ++t) {
        std::vector<std::string> alone = {
            kSampleWell, "--vp",   "DT",        "--vs",      "DTS",       "--den",     "RHOB",
            "--target",  names[t], "--vp-unit", "us/ft:m/s", "--vs-unit", "us/ft:m/s", "--json"};
        const CliRun single = RunWith(alone);
        ASSERT_EQ(single.status, 0) << single.err;
        const Json own = ParseJson(single.out).at(0);
        const Json& further = also.at(t);
        EXPECT_EQ(further.at("target").get<std::string>(), names[t]);
        const Json& a = further.at("corr");
        const Json& b = own.at("corr");
        ASSERT_EQ(a.size(), 181u);
        for (std::size_t c = 0; c < 181; ++c) {
            EXPECT_NEAR(a.at(c).get<double>(), b.at(c).get<double>(), 1e-12)
                << names[t] << " " << c;
        }
        for (const char* key : {"peak_chi", "best_chi", "min_chi"}) {
            EXPECT_EQ(further.at(key), own.at(key)) << names[t] << key;
        }
    }
    // The target's own results are those of a run without further targets.
    const Json plain = ParseJson(RunWith(Args({kSampleWell}, {"--json"})).out).at(0);
    EXPECT_EQ(well.at("corr"), plain.at("corr"));
}

// Porosity falls as EEI rises at a fluid-sensitive angle: in the sample well PHIE correlates
// best at -90 (0.8356) but most strongly at chi 31 (-0.9063), as a separate evaluation of the
// formulas gives it (tools/eei-reference.py). The selected chi follows the strongest.
TEST(FieldTargets, StrongestAngleMayBeANegativeCorrelation) {
    const std::vector<std::string> args = {
        kSampleWell, "--vp", "DT",        "--vs",      "DTS",       "--den",    "RHOB",
        "--target",  "PHIE", "--vp-unit", "us/ft:m/s", "--vs-unit", "us/ft:m/s"};
    const CliRun text = RunWith(args);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("highest correlation:\tchi -90\t0.8356\n"
                            "lowest correlation:\tchi 31\t-0.9063\n"
                            "strongest correlation:\tchi 31\t-0.9063\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("selected chi:\t31\t-0.9063\n"), std::string::npos) << text.out;
    std::vector<std::string> json = args;
    json.push_back("--json");
    const Json well = ParseJson(RunWith(json).out).at(0);
    EXPECT_EQ(well.at("peak_chi").get<int>(), 31);
    EXPECT_NEAR(well.at("peak_corr").get<double>(), -0.9063117207571989, 1e-12);
    EXPECT_EQ(well.at("chi").get<int>(), 31);
}

TEST_F(FieldTest, CurveNamesAreTriedInOrder) {
    const CliRun run = RunWith(Curves({WellA(), WellB()}, {"--json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json wells = ParseJson(run.out);
    EXPECT_NEAR(wells.at(0).at("avg_vp").get<double>(), 3050.0, 1e-9);
    EXPECT_NEAR(wells.at(1).at("avg_vp").get<double>(), 7700.0 / 3, 1e-9);

    // The first name that the well has wins, whatever follows it.
    const CliRun first = RunWith(
        {WellA(), "--vp", "VELP,VP,VS", "--vs", "VS", "--den", "RHOB", "--target", "SW", "--json"});
    EXPECT_NEAR(ParseJson(first.out).at(0).at("avg_vp").get<double>(), 3050.0, 1e-9);

    const CliRun none =
        RunWith({WellA(), "--vp", "DTC,DT,DTCO", "--vs", "VS", "--den", "RHOB", "--target", "SW"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, WellA() + ": The file has no curve named \"DTC\", \"DT\" or \"DTCO\" for "
                                  "the Vp log (its curves: DEPT, VP, VS, RHOB, SW, FLAT).\n");
}

TEST_F(FieldTest, CsvHasOneRowPerWellAndTarget) {
    const std::string missing = Path("missing, with a comma.las");
    const CliRun run =
        RunWith(Curves({WellA(), missing}, {"--also-target", "FLAT", "--csv", "--k", "0.25"}));
    EXPECT_EQ(run.status, 1);
    const auto rows = CsvRows(run.out);
    ASSERT_EQ(rows.size(), 5u) << run.out;
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"file",
                                        "target",
                                        "samples",
                                        "correlated_samples",
                                        "top",
                                        "bottom",
                                        "avg_vp",
                                        "avg_vs",
                                        "avg_den",
                                        "k",
                                        "vs_source",
                                        "peak_chi",
                                        "peak_corr",
                                        "best_chi",
                                        "best_corr",
                                        "min_chi",
                                        "min_corr",
                                        "peak_chi_fine",
                                        "peak_corr_fine",
                                        "peak_chi_low",
                                        "peak_chi_high",
                                        "peak_chi_interval_wraps",
                                        "peak_corr_low",
                                        "peak_corr_high",
                                        "peak_spearman",
                                        "other_branch_share",
                                        "other_branch_chi",
                                        "other_branch_corr",
                                        "set_aside",
                                        "error",
                                        "warnings"}));
    for (const auto& row : rows) {
        EXPECT_EQ(row.size(), 31u) << run.out;
    }
    // Every row of a well carries its warnings whole, those of opening the file among them; a
    // well that could not be read has none to give.
    const std::string noStep = "The well section (~W) of the file declares no STRT, STOP, STEP: "
                               "Top and Bottom show the first and last depth of the data; the "
                               "depth step is taken as 0.";
    EXPECT_EQ(rows[1][30], noStep);
    EXPECT_EQ(rows[2][30], noStep);
    EXPECT_EQ(rows[3][30], "");
    // Well A with SW: figures worked out by hand beside the well (CliRun.h); all four samples
    // have every log, and all four are correlated.
    EXPECT_EQ(std::vector<std::string>(rows[1].begin(), rows[1].begin() + 10),
              (std::vector<std::string>{WellA(), "SW", "4", "4", "1000", "1001.5", "3050", "1750",
                                        "2.175", "0.25"}));
    EXPECT_EQ(rows[1][29], "");
    EXPECT_EQ(rows[1][10], "measured: VS");
    // Four samples are too few to resample: no intervals, but the finer angle and Spearman's.
    EXPECT_NE(rows[1][17], "");
    EXPECT_EQ(rows[1][19], "");
    EXPECT_EQ(rows[1][21], "");
    EXPECT_EQ(rows[1][23], "");
    EXPECT_NE(rows[1][24], "");
    // FLAT cannot be correlated: its row says why, the well's figures stand.
    EXPECT_EQ(rows[2][1], "FLAT");
    EXPECT_EQ(rows[2][3], "");
    EXPECT_EQ(rows[2][6], "3050");
    EXPECT_EQ(rows[2][11], "");
    EXPECT_EQ(rows[2][29], "The target log does not vary over the window (every valid sample is "
                           "1): there is nothing to correlate with.");
    // The missing well: its name quoted for the comma, one row per target, the error in each.
    for (const std::size_t r : {3u, 4u}) {
        EXPECT_EQ(rows[r][0], missing);
        EXPECT_NE(rows[r][29].find("No such file or directory"), std::string::npos);
        EXPECT_EQ(rows[r][2], "");
    }
    EXPECT_NE(run.out.find("\"" + missing + "\""), std::string::npos);
    EXPECT_TRUE(run.err.empty()) << run.err;

    // Without the header, runs of parts of a field join into one table.
    const CliRun part = RunWith(Curves({WellB()}, {"--csv", "--no-header"}));
    ASSERT_EQ(part.status, 0) << part.err;
    const auto partRows = CsvRows(part.out);
    ASSERT_EQ(partRows.size(), 1u);
    EXPECT_EQ(partRows[0][0], WellB());
}

TEST_F(FieldTest, InputsOfOneNameAreRefusedBeforeAnythingIsWritten) {
    const std::string first = Write("north/w.las", WellText("VP", kWellA));
    const std::string second = Write("south/w.las", WellText("VP", kWellB));
    const std::string las = Path("las");
    for (const std::vector<std::string>& outputs : {std::vector<std::string>{"--las-dir", las},
                                                    {"--image-dir", las},
                                                    {"--las", las + "/eei.las"}}) {
        const CliRun run = RunWith(Curves({first, WellA(), second}, outputs));
        EXPECT_EQ(run.status, 2) << outputs[0];
        EXPECT_NE(run.err.find(first + " and " + second), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(std::filesystem::exists(las)) << outputs[0];
    }
    // Without outputs named after the wells, both are analysed.
    EXPECT_EQ(RunWith(Curves({first, second})).status, 0);
}

TEST(FieldOptions, UsageErrorsAreRefusedBeforeAnyWellIsRead) {
    const std::vector<std::vector<std::string>> refused = {
        {"--json", "--csv"},
        {"--no-header"},
        {"--norm", "3000,1500"},
        {"--norm", "3000,1500,-2"},
        {"--norm", "3000,1500,2", "--norm-from-wells"},
        {"--k", "-0.1"},
        {"--k", "a quarter"},
        {"--las", "x.las", "--las-dir", "out"},
        {"--image", "x.png", "--image-dir", "out"},
        {"--vp", "DT,"},
        {"--summary-image", "field.xyz"},
    };
    for (const auto& extra : refused) {
        const CliRun run = RunWith(Args({kSampleWell}, extra));
        EXPECT_EQ(run.status, 2) << extra[0];
        EXPECT_TRUE(run.out.empty()) << extra[0];
        EXPECT_FALSE(run.err.empty()) << extra[0];
    }
}

// On a terminal, a line counts the wells done.
TEST_F(FieldTest, ProgressLineCountsTheWellsOnATerminal) {
    const CliRun shown = RunWith(Curves({WellA(), WellB(), WellA()}, {"--csv"}), true);
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.err.find("\r3/3 wells"), std::string::npos) << shown.err;
    const CliRun piped = RunWith(Curves({WellA(), WellB(), WellA()}, {"--csv"}), false);
    EXPECT_TRUE(piped.err.empty()) << piped.err;
}

} // namespace
} // namespace velkaro

namespace velkaro {
namespace {

// A well's LAS file that cannot be written (its name is taken by a folder, which no user can
// write over, not even root) fails the well's row, and the figures of its analysis stand beside
// the error in the CSV row, the JSON object and the text; the other wells go on.
TEST_F(FieldTest, AWellsFiguresSurviveAFileItCouldNotWrite) {
    const std::string folder = Path("eei");
    std::filesystem::create_directories(std::filesystem::path(folder) / "a.eei.las");
    const std::vector<std::string> files = {WellA(), WellB()};
    const auto csv = RunWith(Curves(files, {"--csv", "--k", "0.25", "--las-dir", folder}));
    EXPECT_EQ(csv.status, 1);
    const auto rows = CsvRows(csv.out);
    ASSERT_EQ(rows.size(), 3u) << csv.out;
    EXPECT_EQ(std::vector<std::string>(rows[1].begin(), rows[1].begin() + 10),
              (std::vector<std::string>{WellA(), "SW", "4", "4", "1000", "1001.5", "3050", "1750",
                                        "2.175", "0.25"}));
    EXPECT_NE(rows[1][11], "") << "the strongest angle stands too";
    EXPECT_NE(rows[1][29].find("a.eei.las"), std::string::npos) << rows[1][29];
    EXPECT_EQ(rows[2][29], "") << "well B is written";
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(folder) / "b.eei.las"));

    const auto json = RunWith(Curves(files, {"--json", "--k", "0.25", "--las-dir", folder}));
    EXPECT_EQ(json.status, 1);
    const Json wells = ParseJson(json.out);
    EXPECT_EQ(wells.at(0).at("samples").get<int>(), 4);
    EXPECT_EQ(wells.at(0).at("corr").size(), 181u);
    EXPECT_NE(wells.at(0).at("error").get<std::string>().find("a.eei.las"),
              std::string::npos);
    EXPECT_FALSE(wells.at(1).contains("error"));

    const auto text = RunWith(Curves(files, {"--k", "0.25", "--las-dir", folder}));
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find(WellA()), std::string::npos) << "its figures are written";
    EXPECT_NE(text.err.find("a.eei.las"), std::string::npos) << text.err;
}

} // namespace
} // namespace velkaro
