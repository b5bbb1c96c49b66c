#include "CliRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include <string>
#include <vector>

namespace velkaro {
namespace {

using Json = nlohmann::json;

// Well A's samples without its shear log, as most wells of a field are logged.
std::string NoShearText() {
    return "~V\n VERS. 2.0 :\n WRAP. NO :\n~W\n NULL. -999.25 :\n~C\n DEPT.M :\n VP.M/S :\n"
           " RHOB.G/C3 :\n SW  .V/V :\n~A\n"
           "1000.0 3000 2.0 0.9\n"
           "1000.5 3300 2.2 0.5\n"
           "1001.0 2800 2.4 0.3\n"
           "1001.5 3100 2.1 0.7\n";
}

// Well A's Vp through the mudrock line, Vs = 0.8621 Vp - 1.1724 in km/s, worked by hand:
// 3.0 -> 1.4139, 3.3 -> 1.67253, 2.8 -> 1.24148, 3.1 -> 1.50011; mean 1.457005 km/s.
const std::vector<double> kMudrockVs = {1413.9, 1672.53, 1241.48, 1500.11};
constexpr double kMudrockMeanVs = 1457.005;

class VsFromVpTest : public FieldTest {
protected:
    std::string NoShear() const { return Write("c.las", NoShearText()); }
    static std::vector<std::string> Estimating(std::vector<std::string> files,
                                               std::vector<std::string> extra) {
        std::vector<std::string> args = std::move(files);
        for (const char* arg : {"--vp", "VP,VELP", "--den", "RHOB", "--target", "SW", "--k",
                                "0.25", "--resamples", "0"}) {
            args.push_back(arg);
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
};

// A field of wells with and without a shear log: each row says where its Vs came from, the
// wells without one take the estimate, and a well with one checks the estimate against it.
TEST_F(VsFromVpTest, EachWellTakesItsOwnVsAndSaysWhichItIs) {
    const CliRun run = RunWith(Estimating({WellA(), NoShear(), WellB()},
                                          {"--vs", "VS", "--vs-from", "mudrock", "--json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json wells = ParseJson(run.out);
    ASSERT_EQ(wells.size(), 3u);
    EXPECT_EQ(wells[0].at("vs_source"), "measured: VS");
    EXPECT_EQ(wells[1].at("vs_source"), "estimated: mudrock");
    EXPECT_EQ(wells[2].at("vs_source"), "measured: VS");
    EXPECT_FALSE(wells[0].at("vs_estimated").get<bool>());
    EXPECT_TRUE(wells[1].at("vs_estimated").get<bool>());
    EXPECT_NEAR(wells[1].at("avg_vs").get<double>(), kMudrockMeanVs, 1e-9);
    EXPECT_EQ(wells[1].at("vs_unit").at("unit"), "M/S");

    // Well A's estimate against its VS (2000, 1800, 1500, 1700; mean 1750): the mudrock line is
    // linear in Vp, so r is Vp's with Vs, 60000 / sqrt(130000 x 130000) = 6/13; the mean
    // difference is 1457.005 - 1750.
    const Json& check = wells[0].at("vs_estimate_check");
    EXPECT_EQ(check.at("relation"), "mudrock");
    EXPECT_EQ(check.at("against"), "VS");
    EXPECT_NEAR(check.at("r").get<double>(), 6.0 / 13.0, 1e-12);
    EXPECT_NEAR(check.at("mean_difference").get<double>(), -292.995, 1e-9);
    EXPECT_EQ(check.at("samples").get<int>(), 4);
    EXPECT_FALSE(wells[1].contains("vs_estimate_check"));

    // The estimate is for brine: a saturation target is warned of where it was used.
    const auto warns = [](const Json& well) {
        for (const Json& warning : well.at("warnings")) {
            if (warning.get<std::string>().find("brine-saturated") != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(warns(wells[0]));
    EXPECT_TRUE(warns(wells[1]));
}

// Without --vs every well takes the estimate; the text names the relation, and the LAS file
// written carries the estimate beside EEI as a curve of its own, described.
TEST_F(VsFromVpTest, TheEstimateIsNamedInTheTextAndWrittenAsItsOwnCurve) {
    const std::string las = Path("c.eei.las");
    const CliRun run =
        RunWith(Estimating({NoShear()}, {"--vs-from", "MUDROCK", "--las", las}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Vs: estimated from Vp by Castagna's mudrock line (Castagna, Batzle & "
                           "Eastwood, 1985), as VS_MUDROCK\n"),
              std::string::npos)
        << run.out;
    std::ifstream file(las, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t curve = written.find("VS_MUDROCK.M/S");
    ASSERT_NE(curve, std::string::npos) << written;
    EXPECT_NE(written.find("Vs estimated from Vp by Castagna's mudrock line", curve),
              std::string::npos);
    // Its values, in the data lines: the column after SW, before EEI.
    std::istringstream data(written.substr(written.find("~A")));
    std::string line;
    std::getline(data, line);
    for (const double expected : kMudrockVs) {
        ASSERT_TRUE(std::getline(data, line));
        std::istringstream values(line);
        double depth = 0, vp = 0, den = 0, sw = 0, vs = 0;
        values >> depth >> vp >> den >> sw >> vs;
        EXPECT_NEAR(vs, expected, 1e-3) << line;
    }
}

// A row whose analysis fails after its request was made still says where its Vs would have come
// from: a zone of no valid Vp sample, a well of none in its window, and a well that could not be
// measured for the field's constants. A file that cannot be read has no source to give.
TEST_F(VsFromVpTest, AFailedRowStillNamesItsVsSource) {
    // Well A's first three samples and two more without Vp, from 1001.5 down, where the zone
    // Lower begins: its window holds no valid Vp sample. The file has VS, used where --vs asks.
    std::vector<std::string> samples(kWellA.begin(), kWellA.begin() + 3);
    samples.emplace_back("1001.5 -999.25 1700 2.1 0.7 1");
    samples.emplace_back("1002.0 -999.25 1600 2.3 0.6 1");
    const std::string well = Write("d.las", WellText("VP", samples));
    const std::string tops = Write("tops.csv", "well,zone,top\nd,Upper,1000\nd,Lower,1001.5\n");
    const std::string missing = Path("missing.las");
    const struct {
        std::vector<std::string> vs;
        const char* source; // the cell, as VsSourceCode writes it
    } sources[] = {
        {{"--vs-from", "mudrock"}, "estimated: mudrock"},
        {{"--vs-from", "gc-mix:FLAT"}, "estimated: gc-mix:FLAT"},
        {{"--vs", "VS"}, "measured: VS"},
        // The estimate made only to be checked against the measured VS.
        {{"--vs", "VS", "--vs-from", "mudrock"}, "measured: VS"},
    };
    const struct {
        const char* name;
        std::vector<std::string> layout;
        std::size_t failedRow; // the CSV's line of the failed well or zone
    } layouts[] = {
        {"a zone", {"--tops", tops}, 2},
        {"a window", {"--top", "1001.5"}, 1},
        {"a well not measured", {"--top", "1001.5", "--norm-from-wells"}, 1},
    };
    for (const auto& layout : layouts) {
        for (const auto& c : sources) {
            std::vector<std::string> extra = c.vs;
            extra.insert(extra.end(), layout.layout.begin(), layout.layout.end());
            extra.push_back("--csv");
            const CliRun run = RunWith(Estimating({well, missing}, extra));
            const std::string where = std::string(layout.name) + ", " + c.source;
            EXPECT_EQ(run.status, 1) << where << run.err;
            const auto rows = CsvRows(run.out);
            ASSERT_GE(rows.size(), 3u) << where << run.out;
            const auto column = [&](const char* name) {
                return static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), name) -
                                                rows[0].begin());
            };
            ASSERT_LT(column("error"), rows[0].size());
            const std::vector<std::string>& failed = rows[layout.failedRow];
            EXPECT_NE(failed[column("error")].find("holds no valid Vp sample"), std::string::npos)
                << where << ": " << failed.back();
            EXPECT_EQ(failed[column("vs_source")], c.source) << where;
            EXPECT_EQ(failed[column("avg_vs")], "") << where << ": no figure but the source";
            // The missing file's row, the last: nothing was read, nothing is known.
            EXPECT_EQ(rows.back()[0], missing) << where;
            EXPECT_EQ(rows.back()[column("vs_source")], "") << where;
            for (const std::vector<std::string>& row : rows) {
                EXPECT_EQ(row.size(), rows[0].size()) << where;
            }
        }
    }

    // The JSON record of the failed well gives the field beside its error; the unread file's
    // record has none.
    const CliRun run =
        RunWith(Estimating({well, missing}, {"--vs-from", "mudrock", "--top", "1001.5", "--json"}));
    const Json wells = ParseJson(run.out);
    ASSERT_EQ(wells.size(), 2u);
    EXPECT_EQ(wells[0].value("vs_source", ""), "estimated: mudrock");
    EXPECT_TRUE(wells[0].contains("error"));
    EXPECT_FALSE(wells[1].contains("vs_source"));
}

TEST_F(VsFromVpTest, WrongOrMissingChoicesAreRefusedInWords) {
    struct Case {
        std::vector<std::string> extra;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{"--vs-from", "castagna"}, 2,
         "--vs-from castagna: expected mudrock, gc-sandstone, gc-limestone, gc-dolomite, "
         "gc-shale or gc-mix:CURVE"},
        {{"--vs-from", "gc-mix"}, 2, "--vs-from gc-mix: expected"},
        {{}, 2, "--vs is required (or --vs-from to estimate Vs from Vp)"},
        // The mix's shale curve is a curve like any other: a well without it says so.
        {{"--vs-from", "gc-mix:VSH"}, 1, "The file has no curve named \"VSH\""},
    };
    for (const Case& c : cases) {
        const CliRun run = RunWith(Estimating({NoShear()}, c.extra));
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_NE((run.err + run.out).find(c.message), std::string::npos) << run.err << run.out;
    }
}

} // namespace
} // namespace velkaro
