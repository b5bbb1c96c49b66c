#include "field/Tops.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

// The tops of an opened well: its zones in the unit of its depths, what its rows say of that
// unit, and why a file has none.

namespace velkaro {
namespace {

constexpr LengthUnit kM = LengthUnit::Metres, kFt = LengthUnit::Feet;

std::string TopsUnitOption(LengthUnit unit) {
    return unit == kFt ? "--tops-unit FT" : "--tops-unit M";
}

// Depths worked out by hand from 1 ft = 0.3048 m: 2003.5 ft x 0.3048 = 610.6668 m exactly in
// decimals, which the doubles' division 610.6668 / 0.3048 misses (2003.4999999999998) and their
// product 2003.5 * 0.3048 too (610.6668000000001): a top a hair above a sample takes the sample
// above it, and the zone would lose or gain one.
TEST(TopsMatchTest, ConvertedDepthsLandOnTheDecimalDepth) {
    struct Case {
        double depth;
        LengthUnit from, to;
        double converted;
    };
    const Case cases[] = {
        {610.6668, kM, kFt, 2003.5},
        {2003.5, kFt, kM, 610.6668},
        {612.1908, kM, kFt, 2008.5}, // 2008.5 x 0.3048
        {0.3048, kM, kFt, 1},
        {1, kFt, kM, 0.3048},
        {-30.48, kM, kFt, -100},
        // 3249 / 0.3048 = 10659.448818897637..., to the millionth of a foot.
        {3249, kM, kFt, 10659.448819},
        {3249, kM, kM, 3249},
        {2003.4999999999998, kFt, kFt, 2003.4999999999998}, // the same unit: untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        EXPECT_EQ(ConvertedDepth(c.depth, c.from, c.to), c.converted);
    }
}

using Window = std::tuple<std::string, double, std::optional<double>>; // zone, top, bottom

// A well of the test: its depth curve's unit and its depth range.
OpenedLogFile WellOf(const std::string& depthUnit, double top, double bottom) {
    OpenedLogFile file;
    file.Path = "wells/w.las";
    file.CurveLines.push_back({"DEPT", depthUnit, "", "", " DEPT." + depthUnit + " :"});
    file.Top = top;
    file.Bottom = bottom;
    return file;
}

// Metres on a well in feet, feet on a well in metres, the same unit, a well of no known unit,
// and tops without a unit: which are converted, and what the rows are told.
TEST(TopsMatchTest, TopsAreConvertedToTheWellsUnitAndTheRowsSaySo) {
    // A well in feet from 2000 to 2011.5 ft; the same in metres, 609.6 to 613.1052 m (2011.5 x
    // 0.3048 = 613.1052).
    const OpenedLogFile feet = WellOf("F", 2000, 2011.5);
    const OpenedLogFile metres = WellOf("METRES", 609.6, 613.1052);
    // Tops of zones at 2000, 2003.5 and 2008.5 ft, the deepest based at 2010.5 ft, in metres:
    // 609.6, 610.6668, 612.1908 and 612.8004.
    const std::string metreTops = "well,zone,top,base\nW,Upper,609.6,\nW,Sand,610.6668,\n"
                                  "W,Deep,612.1908,612.8004\n";
    const std::string feetTops = "well,zone,top,base\nW,Upper,2000,\nW,Sand,2003.5,\n"
                                 "W,Deep,2008.5,2010.5\n";
    const std::vector<Window> inFeet = {
        {"Upper", 2000, 2003.5}, {"Sand", 2003.5, 2008.5}, {"Deep", 2008.5, 2010.5}};
    const std::vector<Window> inMetres = {{"Upper", 609.6, 610.6668},
                                          {"Sand", 610.6668, 612.1908},
                                          {"Deep", 612.1908, 612.8004}};
    const std::string hintM =
        "The tops of well W all lie outside the well's depths, 2000 to 2011.5 FT, but would lie "
        "within them if they were in M and converted: if they are, give M in a unit column of "
        "the tops file or with --tops-unit M.";
    struct Case {
        const char* what;
        std::string tops;
        std::optional<LengthUnit> run;
        OpenedLogFile well;
        std::vector<Window> windows;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"metres by the run on feet", metreTops, kM, feet, inFeet,
         {"The tops of well W are in M and were converted to the well's depth unit FT."}},
        {"feet by the run on metres", feetTops, kFt, metres, inMetres,
         {"The tops of well W are in FT and were converted to the well's depth unit M."}},
        {"feet on feet", feetTops, kFt, feet, inFeet, {}},
        {"metres on a well of no known unit", metreTops, kM, WellOf("UNKNOWN", 2000, 2011.5),
         inMetres,
         {"The tops of well W are given in M, but the well's depth curve DEPT gives the unit "
          "\"UNKNOWN\", neither feet nor metres: the tops were taken as they are, in the well's "
          "own depth unit."}},
        // Without a unit nothing is converted; metres wholly outside a well in feet, and within
        // it divided by 0.3048, are told to be in metres.
        {"metres without a unit on feet", metreTops, std::nullopt, feet, inMetres, {hintM}},
        {"feet without a unit on feet", feetTops, std::nullopt, feet, inFeet, {}},
        {"feet without a unit on metres", feetTops, std::nullopt, metres, inFeet,
         {"The tops of well W all lie outside the well's depths, 609.6 to 613.1052 M, but would "
          "lie within them if they were in FT and converted: if they are, give FT in a unit "
          "column of the tops file or with --tops-unit FT."}},
        // One top within the well's depths: the tops may be right, and nothing is said.
        {"metres without a unit, one inside", "well,zone,top\nW,Upper,609.6\nW,Deep,2005\n",
         std::nullopt, feet, {{"Upper", 609.6, 2005}, {"Deep", 2005, std::nullopt}}, {}},
        // Outside, but as far outside converted (4000 m is 13123 ft): not a unit's doing.
        {"far outside either way", "well,zone,top\nW,Deep,4000\n", std::nullopt, feet,
         {{"Deep", 4000, std::nullopt}}, {}},
        // A base converted would lie below the well's data: no hint either.
        {"a base beyond when converted", "well,zone,top,base\nW,Upper,609.6,620\n", std::nullopt,
         feet, {{"Upper", 609.6, 620}}, {}},
        {"metres without a unit on a well of none", metreTops, std::nullopt,
         WellOf("", 2000, 2011.5), inMetres,
         {"The tops of well W all lie outside the well's depths, 2000 to 2011.5, but would lie "
          "within them if they were in M and the well in FT; the well's depth curve DEPT gives "
          "no unit, neither feet nor metres, so no unit given for the tops would convert them: "
          "give them in the well's own depth unit."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FormationTops tops = FormationTops::Parse(c.tops, {c.run, TopsUnitOption});
        const WellZoneWindows zones = ZoneWindowsInWell(tops, tops.Wells().at(0), c.well);
        std::vector<Window> windows;
        for (const ZoneWindow& w : zones.Windows) {
            windows.emplace_back(w.Zone, w.Top, w.Bottom);
        }
        EXPECT_EQ(windows, c.windows);
        EXPECT_EQ(zones.Warnings, c.warnings);
    }
    // The window has no setting of the tops' unit: the hint names the column alone.
    const FormationTops column = FormationTops::Parse(metreTops);
    EXPECT_EQ(ZoneWindowsInWell(column, column.Wells().at(0), feet).Warnings,
              std::vector<std::string>{"The tops of well W all lie outside the well's depths, "
                                       "2000 to 2011.5 FT, but would lie within them if they "
                                       "were in M and converted: if they are, give M in a unit "
                                       "column of the tops file."});
}

// The file's own names are quoted beside those of the tops; a tops name that differs from the
// WELL or UWI item in blanks and punctuation alone is offered, one that differs in a letter is
// not; of many names a few are listed.
TEST(TopsMatchTest, NoMatchQuotesTheFilesNamesAndOffersANearOne) {
    struct Case {
        std::string tops;
        std::vector<std::string> items;
        std::string message;
    };
    std::string many = "well,zone,top\n";
    for (int w = 1; w <= 300; ++w) {
        many += "P-" + std::to_string(w) + ",Sand,1000\n";
    }
    const std::string start = "The tops file tops.csv has no well of this file's WELL item ";
    const std::vector<Case> cases = {
        {"well,zone,top\n15/9-F-4,Hugin,3249\n15/9-F-15C,Hugin,3300\n",
         {" WELL.  15/9-F-15 C : WELL"},
         start + "\"15/9-F-15 C\", UWI item (none) or file name \"f15\". Did you mean "
                 "\"15/9-F-15C\"? It differs from the WELL item only in blanks or punctuation. "
                 "The tops file's wells: \"15/9-F-4\", \"15/9-F-15C\"."},
        {"well,zone,top\n0512345678,Sand,10\n",
         {" WELL. Alpha 1 : WELL", " UWI . 05-123-45678 : ID"},
         start + "\"Alpha 1\", UWI item \"05-123-45678\" or file name \"f15\". Did you mean "
                 "\"0512345678\"? It differs from the UWI item only in blanks or punctuation. "
                 "The tops file's wells: \"0512345678\"."},
        // A letter apart is another well: no guess.
        {"well,zone,top\n15/9-F-15C,Hugin,3300\n",
         {" WELL.  15/9-F-15 D : WELL"},
         start + "\"15/9-F-15 D\", UWI item (none) or file name \"f15\". The tops file's wells: "
                 "\"15/9-F-15C\"."},
        {many,
         {" WELL. P-301 : WELL"},
         start + "\"P-301\", UWI item (none) or file name \"f15\". The tops file's wells: "
                 "\"P-1\", \"P-2\", \"P-3\", \"P-4\", \"P-5\" and 295 more."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        OpenedLogFile file;
        file.Path = "wells/f15.las";
        file.WellItems = c.items;
        const FormationTops tops = FormationTops::Parse(c.tops);
        ASSERT_EQ(MatchTops(tops, file), nullptr);
        EXPECT_EQ(NoMatchingTopsMessage(tops, "tops.csv", file), c.message);
    }
}

} // namespace
} // namespace velkaro
