#include "TestFiles.h"
#include "cli/CliRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Zones from formation tops: every zone of every well from one reading of its file, each zone
// the window --top and --bottom would give, wells matched to the tops by name, the tops file
// checked before any well is read, and zones pooled over the wells.

namespace velkaro {
namespace {

using Json = nlohmann::json;

class ZonesTest : public FieldTest {
protected:
    std::string Tops(const std::string& text) const { return Write("tops.csv", text); }
    // The sample well under another WELL item, as a second well of the same field.
    std::string SampleWellNamed(const std::string& file, const std::string& well) const {
        std::string text = ReadWholeFile(kSampleWell);
        const std::string item = "SAMPLE-1";
        text.replace(text.find(item), item.size(), well);
        return Write(file, text);
    }
    // A small well (A of CliRun.h) with the given ~Well items.
    std::string SmallWell(const std::string& file, const std::string& items) const {
        std::string text = WellText("VP", kWellA);
        text.insert(text.find("~C"), items);
        return Write(file, text);
    }
};

std::vector<double> Numbers(const Json& array) {
    std::vector<double> values;
    for (const Json& v : array) {
        values.push_back(v.is_null() ? -1e300 : v.get<double>());
    }
    return values;
}

// The sample well runs from 1800 to 2449.986 m in steps of 0.1524 m: 1952.4 and 2104.8 are
// samples, 1850, 1900, 2000 and 2200 fall between samples (a window end between samples takes
// the sample above it), 1000 and 1500 lie above the data and 3000 below.
TEST_F(ZonesTest, EachZoneIsTheWindowFromItsTopToItsBaseOrTheNextTop) {
    struct Zone {
        const char* name;
        const char* top;    // as the windowed run is given it
        const char* bottom; // "": the well's end
        double firstDepth, lastDepth;
        const char* refusal; // the zone's row says so instead
    };
    struct Case {
        const char* tops;
        const char* well; // as the tops file first names it
        std::vector<Zone> zones;
    };
    const std::vector<Case> cases = {
        {"Well,Zone,Top,Base\n"
         " sample-1 ,Above,1000,\n"
         "SAMPLE-1,Upper,1500,\n"
         "SAMPLE-1,B,2000,\n" // listed out of order: zones go by depth
         "SAMPLE-1,A,1952.4,\n"
         "SAMPLE-1,C,2104.8,2200\n",
         "sample-1",
         {{"Above", "1000", "1500", 0, 0, "lies above the log"},
          {"Upper", "1500", "1952.4", 1800, 1952.4, nullptr},
          {"A", "1952.4", "2000", 1952.4, 1999.9488, nullptr},
          {"B", "2000", "2104.8", 1999.9488, 2104.8, nullptr},
          {"C", "2104.8", "2200", 2104.8, 2199.8976, nullptr}}},
        // A base above the next zone's top ends its zone there: 1900 to 2000 is no zone's.
        {"well,zone,top,base\nSAMPLE-1,Upper,1850,1900\nSAMPLE-1,Lower,2000,\n",
         "SAMPLE-1",
         {{"Upper", "1850", "1900", 1849.9872, 1899.9744, nullptr},
          {"Lower", "2000", "", 1999.9488, 2449.986, nullptr}}},
        {"well,zone,top\nSAMPLE-1,Lower,2200\nSAMPLE-1,Deep,3000\n",
         "SAMPLE-1",
         {{"Lower", "2200", "3000", 2199.8976, 2449.986, nullptr},
          // A windowed run without --bottom would end at the header's STOP, above the top, and
          // say the window is empty: the zone ends where it begins.
          {"Deep", "3000", "3000", 0, 0, "lies below the log"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tops);
        const CliRun run = RunWith(
            Args({kSampleWell}, {"--tops", Tops(c.tops), "--also-target", "VSH", "--json"}));
        const bool anyRefused = std::any_of(c.zones.begin(), c.zones.end(),
                                            [](const Zone& z) { return z.refusal != nullptr; });
        EXPECT_EQ(run.status, anyRefused ? 1 : 0) << run.err;
        const Json rows = ParseJson(run.out);
        ASSERT_EQ(rows.size(), c.zones.size()) << run.out;
        for (std::size_t z = 0; z < c.zones.size(); ++z) {
            const Zone& zone = c.zones[z];
            SCOPED_TRACE(zone.name);
            const Json& row = rows.at(z);
            EXPECT_EQ(row.at("zone"), zone.name);
            EXPECT_EQ(row.at("well"), c.well);
            std::vector<std::string> window = {"--json", "--also-target", "VSH", "--top", zone.top};
            if (*zone.bottom != '\0') {
                window.insert(window.end(), {"--bottom", zone.bottom});
            }
            const CliRun alone = RunWith(Args({kSampleWell}, window));
            const Json own = ParseJson(alone.out).at(0);
            if (zone.refusal != nullptr) {
                ASSERT_TRUE(row.contains("error")) << row.dump();
                EXPECT_NE(row.at("error").get<std::string>().find(zone.refusal), std::string::npos)
                    << row.at("error");
                EXPECT_EQ(row.at("error"), own.at("error"));
                continue;
            }
            ASSERT_FALSE(row.contains("error")) << row.at("error");
            EXPECT_EQ(row.at("top_depth").get<double>(), zone.firstDepth);
            EXPECT_EQ(row.at("bottom_depth").get<double>(), zone.lastDepth);
            for (const char* key : {"samples", "top_depth", "bottom_depth", "k", "avg_vp", "corr",
                                    "peak_chi", "peak_chi_interval", "peak_spearman"}) {
                EXPECT_EQ(row.at(key), own.at(key)) << key;
            }
            EXPECT_EQ(row.at("also_targets").at(0).at("corr"),
                      own.at("also_targets").at(0).at("corr"));
        }
    }
}

TEST_F(ZonesTest, WellsAreMatchedByWellItemThenUwiThenFileName) {
    const std::string tops = Tops("well,zone,top\n"
                                  "Alpha,All,0\n"
                                  "05-123,All,0\n"
                                  "charlie,All,0\n");
    const std::string byWell = SmallWell("one.las", " WELL.  alpha  : WELL\n UWI . 05-123 : ID\n");
    const std::string byUwi = SmallWell("two.las", " WELL. Nope : WELL\n UWI . 05-123 : ID\n");
    const std::string byName = SmallWell("CHARLIE.las", " WELL. Nope : WELL\n");
    const std::string none = SmallWell("delta.las", " WELL. Nope : WELL\n");
    const CliRun run = RunWith(Curves({byWell, byUwi, byName, none}, {"--tops", tops, "--json"}));
    EXPECT_EQ(run.status, 1);
    const Json rows = ParseJson(run.out);
    ASSERT_EQ(rows.size(), 4u) << run.out;
    const char* matched[] = {"Alpha", "05-123", "charlie"};
    for (std::size_t w = 0; w < 3; ++w) {
        EXPECT_EQ(rows[w].at("well"), matched[w]);
        EXPECT_EQ(rows[w].at("zone"), "All");
        EXPECT_FALSE(rows[w].contains("error")) << rows[w].at("error");
        EXPECT_EQ(rows[w].at("samples"), 4);
    }
    EXPECT_EQ(rows[3].at("file"), none);
    EXPECT_EQ(rows[3].at("zone"), "");
    EXPECT_EQ(rows[3].at("error"),
              "The tops file " + tops +
                  " has no well of this file's WELL item \"Nope\", UWI item (none) or file name "
                  "\"delta\". The tops file's wells: \"Alpha\", \"05-123\", \"charlie\".");
}

TEST_F(ZonesTest, ATopsFileOrZoneThatCannotServeIsRefusedBeforeAnyWellIsRead) {
    const std::string good = Write("good.csv", "well,zone,top\nSAMPLE-1,A,1900\n");
    struct Case {
        std::vector<std::string> extra;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--tops", Write("bad.csv", "well,zone,top\nW,A,10\nW,B,ten\n")},
         "bad.csv\", line 3: the top \"ten\" is not a number."},
        {{"--tops", Write("twice.csv", "well,zone,top\nW,A,10\nw,a,20\n")},
         "line 3: the zone \"a\" of the well \"W\" is listed twice (first on line 2)."},
        {{"--tops", Write("nozone.csv", "well,top\nW,10\n")}, "line 1: the header names no column"},
        {{"--tops", Path("absent.csv")}, "absent.csv"},
        {{"--tops", good, "--zone", "B"}, "--zone B: the tops file"},
        {{"--tops", good, "--top", "1900"}, "leave out --top and --bottom"},
        {{"--tops", good, "--las", Path("x.las")}, "give --las-dir or --image-dir"},
        {{"--zone", "A"}, "--zone goes with --tops"},
        {{"--pool"}, "--pool goes with --tops"},
        {{"--tops", Write("yd.csv", "well,zone,top,unit\nW,A,10,M\nW,B,20,yd\n")},
         "yd.csv\", line 3: the unit \"yd\" is no depth unit: write M (metres) or FT (feet)."},
        {{"--tops", Write("ft.csv", "well,zone,top,unit\nW,A,10,\nW,B,20,FT\n"), "--tops-unit",
          "metres"},
         "ft.csv\", line 3: the row gives its depths in FT, but --tops-unit M gives every top in "
         "M: correct the row's unit, or leave out --tops-unit M to take the file's own."},
        {{"--tops", good, "--tops-unit", "yards"},
         "--tops-unit yards: expected M (metres) or FT (feet)"},
        {{"--tops-unit", "M"}, "--tops-unit goes with --tops"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // The well does not exist: a run that read wells would report it in a row instead.
        const CliRun run = RunWith(Args({Path("no-such-well.las")}, c.extra));
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

// The fixture well depth_in_feet.las (FEET-1) runs from 2000 to 2011.5 ft in steps of 0.5 ft.
// Its zones worked out by hand in feet, a sample at a top in both zones it parts: Upper 2000 to
// 2003.5 (8 samples), Sand 2003.5 to 2008.5 (11), Deep 2008.5 to its base 2010.5 (5). The same
// tops in metres, x 0.3048: 609.6, 610.6668, 612.1908 and 612.8004.
TEST_F(ZonesTest, TopsInMetresOnAWellInFeetGiveTheZonesOfTheSameTopsInFeet) {
    const std::string well = TestFilePath("depth_in_feet.las");
    const std::string feet = Write("feet.csv", "well,zone,top,base\nFEET-1,Upper,2000,\n"
                                               "FEET-1,Sand,2003.5,\nFEET-1,Deep,2008.5,2010.5\n");
    const std::string metres =
        Write("metres.csv", "well,zone,top,base\nFEET-1,Upper,609.6,\nFEET-1,Sand,610.6668,\n"
                            "FEET-1,Deep,612.1908,612.8004\n");
    const std::string column =
        Write("column.csv", "well,zone,top,base,unit\nFEET-1,Upper,609.6,,M\n"
                            "FEET-1,Sand,610.6668,,m\nFEET-1,Deep,612.1908,612.8004,metres\n");
    const std::string converted =
        "The tops of well FEET-1 are in M and were converted to the well's depth unit FT.";
    const std::string hint =
        "The tops of well FEET-1 all lie outside the well's depths, 2000 to 2011.5 FT, but would "
        "lie within them if they were in M and converted: if they are, give M in a unit column "
        "of the tops file or with --tops-unit M.";
    struct Zone {
        const char* name;
        int samples;
        double top, bottom;
    };
    const std::vector<Zone> inFeet = {
        {"Upper", 8, 2000, 2003.5}, {"Sand", 11, 2003.5, 2008.5}, {"Deep", 5, 2008.5, 2010.5}};
    struct Case {
        const char* what;
        std::vector<std::string> tops;
        bool asInFeet;           // the zones of the tops in feet; else none (above the log)
        const std::string* said; // the warning about the tops' unit, if any
    };
    const std::vector<Case> cases = {
        {"feet", {"--tops", feet}, true, nullptr},
        {"feet said to be feet", {"--tops", feet, "--tops-unit", "FT"}, true, nullptr},
        {"metres by the unit column", {"--tops", column}, true, &converted},
        {"metres by --tops-unit", {"--tops", metres, "--tops-unit", "m"}, true, &converted},
        {"metres without a unit", {"--tops", metres}, false, &hint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> extra = c.tops;
        extra.insert(extra.end(), {"--resamples", "0", "--json"});
        const CliRun run = RunWith(Curves({well}, extra));
        EXPECT_EQ(run.status, c.asInFeet ? 0 : 1) << run.err;
        const Json rows = ParseJson(run.out);
        ASSERT_EQ(rows.size(), inFeet.size()) << run.out;
        for (std::size_t z = 0; z < inFeet.size(); ++z) {
            const Json& row = rows[z];
            SCOPED_TRACE(inFeet[z].name);
            EXPECT_EQ(row.at("zone"), inFeet[z].name);
            std::vector<std::string> aboutTops;
            for (const Json& warning : row.at("warnings")) {
                if (warning.get<std::string>().rfind("The tops of well", 0) == 0) {
                    aboutTops.push_back(warning);
                }
            }
            EXPECT_EQ(aboutTops, c.said ? std::vector<std::string>{*c.said}
                                        : std::vector<std::string>{});
            if (!c.asInFeet) {
                EXPECT_NE(row.value("error", "").find("lies above the log"), std::string::npos)
                    << row.dump();
                continue;
            }
            ASSERT_FALSE(row.contains("error")) << row.at("error");
            EXPECT_EQ(row.at("samples"), inFeet[z].samples);
            EXPECT_EQ(row.at("top_depth").get<double>(), inFeet[z].top);
            EXPECT_EQ(row.at("bottom_depth").get<double>(), inFeet[z].bottom);
        }
    }
}

TEST_F(ZonesTest, ChosenZonesOnlyAndAWellLackingOneFailsInItsOwnRow) {
    const std::string tops = Tops("well,zone,top\n"
                                  "SAMPLE-1,Shallow,1800\n"
                                  "SAMPLE-1,Sand,2000\n"
                                  "SAMPLE-2,Shallow,1800\n");
    const std::string second = SampleWellNamed("second.las", "SAMPLE-2");
    const CliRun run =
        RunWith(Args({kSampleWell, second}, {"--tops", tops, "--zone", "SAND", "--csv"}));
    EXPECT_EQ(run.status, 1);
    std::istringstream lines(run.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 3u) << run.out;
    EXPECT_EQ(rows[0].rfind("file,well,zone,target,samples,", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind(kSampleWell + ",SAMPLE-1,Sand,SW,", 0), 0u) << rows[1];
    const auto cells = CsvRows(run.out);
    EXPECT_EQ(cells[1].at(cells[0].size() - 2), "") << "no error";
    EXPECT_EQ(rows[2], second + ",SAMPLE-2,Sand,SW," + std::string(27, ',') + "The tops file " +
                           tops + " gives the well SAMPLE-2 no zone Sand.,");
}

TEST_F(ZonesTest, AMissingFurtherTargetFailsItsOwnRowOnly) {
    // Well A has no VSH: its SW row stands, its VSH row says why; the sample well has both.
    const CliRun run = RunWith({WellA(), kSampleWell, "--vp", "VP,DT", "--vs", "VS,DTS", "--den",
                                "RHOB", "--target", "SW", "--also-target", "VSH", "--csv"});
    std::istringstream lines(run.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 5u) << run.out << run.err;
    // A row that failed, though the others stand, fails the run.
    EXPECT_EQ(run.status, 1);
    const auto cells = CsvRows(run.out);
    const std::size_t error = cells[0].size() - 2;
    ASSERT_EQ(cells[0][error], "error");
    EXPECT_EQ(rows[1].rfind(WellA() + ",SW,4,4,1000,1001.5,3050,1750,2.175,", 0), 0u) << rows[1];
    EXPECT_EQ(cells[1][error], "");
    EXPECT_EQ(rows[2].rfind(WellA() + ",VSH,4,,1000,1001.5,3050,", 0), 0u) << rows[2];
    EXPECT_NE(rows[2].find(",0,\"The file has no curve named \"\"VSH\"\" for the further target "
                           "log (its curves: DEPT, VP, VS, RHOB, SW, FLAT).\""),
              std::string::npos)
        << rows[2];
    EXPECT_EQ(rows[3].rfind(kSampleWell + ",SW,", 0), 0u);
    EXPECT_EQ(cells[3][error], "");
    EXPECT_EQ(rows[4].rfind(kSampleWell + ",VSH,", 0), 0u);
    EXPECT_EQ(cells[4][error], "");
}

TEST_F(ZonesTest, ZoneFilesAreNamedByWellAndZoneInsideTheirFolders) {
    const std::string tops = Tops("well,zone,top\nSAMPLE-1,../Up,1800\nSAMPLE-1,Sand A,2000\n");
    const std::string las = Path("las");
    const CliRun run =
        RunWith(Args({kSampleWell}, {"--tops", tops, "--las-dir", las, "--resamples", "0"}));
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(las)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"sample-well.%2E%2E%2FUp.eei.las",
                                               "sample-well.Sand%20A.eei.las"}));
    EXPECT_FALSE(std::filesystem::exists(Path("Up.eei.las")));
    // Each file holds its zone's window: the sand from 1999.9488 to the well's end.
    const std::string sand = ReadWholeFile(las + "/sample-well.Sand%20A.eei.las");
    EXPECT_NE(sand.find("1999.9488"), std::string::npos);
    EXPECT_EQ(sand.find("1999.7964"), std::string::npos);
}

// The samples of zone "Sand" pooled over two wells are those of one well built by hand from the
// same data lines: SAMPLE-1's from 1952.4 to 2000 (1952.4 to 1999.9488) and SAMPLE-2's from
// 2104.8 to its base 2200 (2104.8 to 2199.8976), which follow each other in depth.
TEST_F(ZonesTest, APooledZoneIsItsWellsSamplesAnalysedAsOneWell) {
    const std::string second = SampleWellNamed("second.las", "SAMPLE-2");
    const std::string tops = Tops("well,zone,top,base\n"
                                  "SAMPLE-1,Sand,1952.4,\n"
                                  "SAMPLE-1,Shale,2000,\n"
                                  "SAMPLE-2,Sand,2104.8,2200\n");
    std::string built;
    {
        std::istringstream lines(ReadWholeFile(kSampleWell));
        bool data = false;
        for (std::string line; std::getline(lines, line);) {
            if (!data) {
                built += line + "\n";
                data = line.rfind("~A", 0) == 0;
                continue;
            }
            const double depth = std::stod(line);
            if ((depth >= 1952.39 && depth <= 1999.95) || (depth >= 2104.79 && depth <= 2199.9)) {
                built += line + "\n";
            }
        }
    }
    const std::string hand = Write("hand.las", built);
    const std::vector<std::string> also = {"--also-target", "VSH", "--json"};
    std::vector<std::string> pooledArgs = also;
    pooledArgs.insert(pooledArgs.end(), {"--tops", tops, "--zone", "Sand", "--pool"});
    const CliRun run = RunWith(Args({kSampleWell, second}, pooledArgs));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json rows = ParseJson(run.out);
    ASSERT_EQ(rows.size(), 3u) << run.out;
    const Json& pooled = rows.at(2);
    EXPECT_EQ(pooled.at("file"), "(pooled)");
    EXPECT_EQ(pooled.at("zone"), "Sand");
    const CliRun single = RunWith(Args({hand}, also));
    ASSERT_EQ(single.status, 0) << single.err;
    const Json own = ParseJson(single.out).at(0);
    EXPECT_EQ(pooled.at("samples"), own.at("samples"));
    EXPECT_EQ(pooled.at("samples"), 313 + 625);
    // No one window in one unit describes a pool: each well states its own.
    EXPECT_TRUE(pooled.at("top_depth").is_null());
    EXPECT_TRUE(pooled.at("bottom_depth").is_null());
    const Json& wells = pooled.at("pooled_wells");
    ASSERT_EQ(wells.size(), 2u);
    EXPECT_EQ(wells.at(0).at("top_depth"), 1952.4);
    EXPECT_EQ(wells.at(0).at("bottom_depth"), 1999.9488);
    EXPECT_EQ(wells.at(1).at("top_depth"), 2104.8);
    EXPECT_EQ(wells.at(1).at("bottom_depth"), 2199.8976);
    for (const char* key : {"avg_vp", "avg_vs", "avg_den", "k", "peak_chi_fine", "peak_spearman"}) {
        EXPECT_NEAR(pooled.at(key).get<double>(), own.at(key).get<double>(), 1e-12) << key;
    }
    for (const char* key : {"peak_chi", "best_chi", "min_chi"}) {
        EXPECT_EQ(pooled.at(key), own.at(key)) << key;
    }
    const auto near = [](const Json& a, const Json& b, double tolerance, const char* what) {
        const std::vector<double> x = Numbers(a), y = Numbers(b);
        ASSERT_EQ(x.size(), y.size()) << what;
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_NEAR(x[i], y[i], tolerance) << what << " " << i;
        }
    };
    near(pooled.at("corr"), own.at("corr"), 1e-12, "corr");
    near(pooled.at("also_targets").at(0).at("corr"), own.at("also_targets").at(0).at("corr"),
         1e-12, "VSH corr");
    near(pooled.at("peak_chi_interval"), own.at("peak_chi_interval"), 1e-9, "interval");
    // The spread of the two wells' own strongest angles, from their rows: -90, the line of +90,
    // and 14 lie 76 degrees apart round the ends and 104 across the middle, so the shortest arc
    // that holds them runs from 14 up to 90, and their median along it is 52.
    const double a = rows.at(0).at("peak_chi").get<double>();
    const double b = rows.at(1).at("peak_chi").get<double>();
    ASSERT_EQ(std::min(a, b), -90);
    ASSERT_EQ(std::max(a, b), 14);
    const Json& spread = pooled.at("wells_peak_chi");
    EXPECT_EQ(spread.at("wells"), 2);
    EXPECT_EQ(spread.at("median").get<double>(), 52);
    EXPECT_EQ(spread.at("min").get<double>(), 14);
    EXPECT_EQ(spread.at("max").get<double>(), 90);
    EXPECT_EQ(pooled.at("also_targets").at(0).at("wells_peak_chi").at("wells"), 2);
}

// A tops file of a whole field names zones the wells of one run lack: they get no pooled rows and
// no panels. A further target none of a zone's wells has fails its pooled row only.
TEST_F(ZonesTest, PooledRowsOnlyForZonesTheWellsHave) {
    const std::string tops = Tops("well,zone,top\n"
                                  "SAMPLE-1,Sand,2000\n"
                                  "SAMPLE-9,Chalk,100\n");
    const CliRun run = RunWith(Args({kSampleWell}, {"--tops", tops, "--pool", "--also-target",
                                                    "NOPE", "--resamples", "0", "--json"}));
    EXPECT_EQ(run.status, 1) << "a further target without figures is an answer not given";
    const Json rows = ParseJson(run.out);
    ASSERT_EQ(rows.size(), 2u) << run.out;
    EXPECT_EQ(rows[1].at("file"), "(pooled)");
    EXPECT_EQ(rows[1].at("zone"), "Sand");
    EXPECT_EQ(rows[1].at("corr"), rows[0].at("corr")) << "one well pooled is that well";
    EXPECT_EQ(rows[1].at("also_targets").at(0).at("error"),
              "None of the wells with the zone has a curve for the further target NOPE.");
}

} // namespace
} // namespace velkaro

namespace velkaro {
namespace {

// A field run's CSV says in each row what its JSON says in the row's record: the warnings of a
// well's zones (Spearman's ties of SW, which is 1 in every shale) and of the pooled zones, in the
// same order, joined by " | ".
TEST_F(ZonesTest, CsvWarningsAreTheJsonWarnings) {
    const std::string second = SampleWellNamed("second.las", "SAMPLE-2");
    const std::string tops = Tops("well,zone,top,base\n"
                                  "SAMPLE-1,Sand,1952.4,\n"
                                  "SAMPLE-1,Shale,2000,\n"
                                  "SAMPLE-2,Sand,2104.8,2200\n");
    std::vector<std::string> options = {"--tops", tops, "--pool", "--resamples", "200"};
    std::vector<std::string> json = options, csv = options;
    json.push_back("--json");
    csv.push_back("--csv");
    const CliRun records = RunWith(Args({kSampleWell, second}, json));
    const CliRun table = RunWith(Args({kSampleWell, second}, csv));
    ASSERT_EQ(records.status, 0) << records.err;
    ASSERT_EQ(table.status, 0) << table.err;
    const Json rows = ParseJson(records.out);
    const auto cells = CsvRows(table.out);
    ASSERT_EQ(cells.size(), rows.size() + 1) << table.out;
    ASSERT_EQ(cells[0].back(), "warnings");
    std::size_t warned = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string joined;
        for (const Json& warning : rows[r].at("warnings")) {
            joined += (joined.empty() ? "" : " | ") + warning.get<std::string>();
        }
        EXPECT_EQ(cells[r + 1].back(), joined) << "row " << r;
        warned += joined.empty() ? 0 : 1;
    }
    EXPECT_GE(warned, 2u) << "the test shows nothing without warnings";
    // The pooled row states each well's window in its own unit, not one range of mixed units.
    const auto sand = std::find_if(rows.begin(), rows.end(), [](const Json& row) {
        return row.at("file") == "(pooled)" && row.at("zone") == "Sand";
    });
    ASSERT_NE(sand, rows.end());
    const Json& pooled = *sand;
    EXPECT_TRUE(pooled.at("top_depth").is_null());
    ASSERT_EQ(pooled.at("pooled_wells").size(), 2u);
    EXPECT_EQ(pooled.at("pooled_wells").at(1).at("file"), second);
    EXPECT_EQ(pooled.at("pooled_wells").at(1).at("top_depth").get<double>(), 2104.8);
    EXPECT_EQ(pooled.at("pooled_wells").at(1).at("depth_unit"), "M");
    EXPECT_EQ(pooled.at("pooled_wells").at(1).at("vs_source"), "measured: DTS");
}

// The Volve well's Sleipner base lies 7.3 ft below its last depth, and the zone is cut short
// there; tops in metres without a unit lie within the well's depths in feet (657 to 11567.5) but
// above every valid Vp sample, so every zone fails and the rows say which unit would fit.
TEST_F(ZonesTest, ZonesBeyondTheDataAndTopsInTheOtherUnitAreNamed) {
    SKIP_WITHOUT_SHARED_WELLS();
    const std::string well = SharedWellPath("15_9-F-4_INPUT.las");
    const std::vector<std::string> curves = {"--vp", "DT", "--vs", "DTS", "--den", "RHOB",
                                             "--target", "NPHI", "--resamples", "0", "--json"};
    std::vector<std::string> feet = {well, "--tops", SharedWellPath("15_9-F-4_tops.csv")};
    feet.insert(feet.end(), curves.begin(), curves.end());
    const CliRun inFeet = RunWith(feet);
    ASSERT_EQ(inFeet.status, 0) << inFeet.err;
    const Json sleipner = ParseJson(inFeet.out).at(3);
    ASSERT_EQ(sleipner.at("zone"), "Sleipner");
    EXPECT_EQ(sleipner.at("warnings").at(0),
              "The zone Sleipner's base, 11574.8, lies below the last depth of the data, "
              "11567.5: the zone is cut short there.");

    std::vector<std::string> metres = {well, "--tops", Tops("well,zone,top,base\n"
                                                            "15/9-F-4,Draupne,3101,\n"
                                                            "15/9-F-4,Hugin,3249,\n"
                                                            "15/9-F-4,Sleipner,3430,3528\n")};
    metres.insert(metres.end(), curves.begin(), curves.end());
    const CliRun inMetres = RunWith(metres);
    EXPECT_EQ(inMetres.status, 1);
    const Json rows = ParseJson(inMetres.out);
    ASSERT_EQ(rows.size(), 3u);
    for (const Json& row : rows) {
        EXPECT_NE(row.at("error").get<std::string>().find("holds no valid Vp sample"),
                  std::string::npos);
        ASSERT_EQ(row.at("warnings").size(), 1u) << row.dump();
        EXPECT_EQ(row.at("warnings").at(0),
                  "No zone of well 15/9-F-4 holds a valid Vp sample, and its tops have no unit: "
                  "in M and converted, every top would lie where the well's Vp is logged, 9023 to "
                  "11430 FT. If the tops are in M, give M in a unit column of the tops file or "
                  "with --tops-unit M.");
    }
}

} // namespace
} // namespace velkaro
