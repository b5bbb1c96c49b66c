#include "field/Tops.h"
#include "TestFiles.h"
#include "cli/TempFolder.h"
#include "support/Refusal.h"
#include "welllog/Errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace velkaro {
namespace {

using namespace std::string_literals;

// Every zone of the tops, well by well as read: well, zone, top, base and line.
using ZoneListing = std::tuple<std::string, std::string, double, std::optional<double>, int>;
std::vector<ZoneListing> Listing(const FormationTops& tops) {
    std::vector<ZoneListing> listing;
    for (const TopsWell& well : tops.Wells()) {
        for (const ZoneTop& zone : well.Zones) {
            listing.emplace_back(well.Name, zone.Zone, zone.Top, zone.Base, zone.LineNumber);
        }
    }
    return listing;
}

TEST(TopsTest, ReadsQuotedFieldsAnyHeaderCaseAndOrdersZonesByTop) {
    // Columns in another order and case, an ignored column named twice, rows narrower than the
    // header, CRLF line ends, a byte-order mark, quoted fields with a comma, a doubled quote and
    // a line break, and a blank line.
    const std::string text = "\xEF\xBB\xBF"
                             "Interpreter,ZONE,Top,WELL,Base,interpreter\r\n"
                             "ab,\"Sand, upper\",2100.5,W-1,\r\n"
                             "\r\n"
                             "ab,Shale,2000,W-1,\r\n"
                             "cd,\"Sand \"\"B\"\"\",2300,W-1,2450\r\n"
                             "cd,\"Two\nlines\",1e3, w-2 ,\r\n"
                             "cd,Chalk,900,\"W-2\",\r\n";
    const FormationTops tops = FormationTops::Parse(text);
    ASSERT_EQ(tops.Wells().size(), 2u);
    const TopsWell& w1 = tops.Wells()[0];
    EXPECT_EQ(w1.Name, "W-1");
    ASSERT_EQ(w1.Zones.size(), 3u);
    EXPECT_EQ(w1.Zones[0].Zone, "Shale");
    EXPECT_EQ(w1.Zones[1].Zone, "Sand, upper");
    EXPECT_EQ(w1.Zones[1].LineNumber, 2);
    EXPECT_EQ(w1.Zones[2].Zone, "Sand \"B\"");
    EXPECT_DOUBLE_EQ(w1.Zones[1].Top, 2100.5);

    const std::vector<ZoneWindow> windows = ZoneWindows(w1);
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0].Top, 2000);
    EXPECT_EQ(windows[0].Bottom, std::optional(2100.5)); // the next zone's top
    EXPECT_EQ(windows[1].Bottom, std::optional(2300.0));
    EXPECT_EQ(windows[2].Bottom, std::optional(2450.0)); // the deepest zone's base

    // Rows of one well named in another case and with blanks belong together; the quoted line
    // break counts as a line, so the last row is on line 8.
    const TopsWell* w2 = tops.Find("  W-2");
    ASSERT_NE(w2, nullptr);
    ASSERT_EQ(w2->Zones.size(), 2u);
    EXPECT_EQ(w2->Zones[0].Zone, "Chalk");
    EXPECT_EQ(w2->Zones[0].LineNumber, 8);
    EXPECT_EQ(w2->Zones[1].Zone, "Two\nlines");
    EXPECT_FALSE(ZoneWindows(*w2)[1].Bottom.has_value()); // to the end of the data

    EXPECT_EQ(tops.ZoneNames(), (std::vector<std::string>{"Sand, upper", "Shale", "Sand \"B\"",
                                                          "Two\nlines", "Chalk"}));
}

TEST(TopsTest, RefusesAMalformedFileNamingTheLineAndTheFault) {
    struct Case {
        std::string text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"", 0, "The tops file is empty"},
        {"well,zone,base\nW,Z,10\n", 1, "the header names no column \"top\""},
        {"well,top\nW,10\n", 1, "the header names no column \"zone\""},
        {"zone,top\nZ,10\n", 1, "the header names no column \"well\""},
        {"well,zone,top\nW,A,10\nW,B,1O0\n", 3, "the top \"1O0\" is not a number"},
        {"well,zone,top\nW,A,nan\n", 2, "the top \"nan\" is not a number"},
        {"well,zone,top\nW,A,1e999\n", 2, "the top \"1e999\" is not a number"},
        {"well,zone,top,base\nW,A,10,x\n", 2, "the base \"x\" is not a number"},
        {"well,zone,top,base\nW,A,10,5\n", 2, "the base 5 lies above the top 10"},
        {"well,zone,top\nW,A\n", 2, "the row has no top"},
        {"well,zone,top\nW,,10\n", 2, "the row has no zone name"},
        {"well,zone,top\n\"\",A,10\n", 2, "the row has no well name"},
        // Quoted blanks or control characters alone are no name either.
        {"well,zone,top\nW,\"  \",10\n", 2, "the row has no zone name"},
        {"well,zone,top\n\"\x0e\x0e\",A,10\n", 2, "the row has no well name"},
        {"well,zone,top\nW,Sand,10\nX,Sand,10\nw ,SAND ,20\n", 4,
         "the zone \"SAND\" of the well \"W\" is listed twice (first on line 2)"},
        {"well,zone,top\nW,\"Sand,10\n", 2, "a quoted field is not closed"},
        {"well,zone,top\nW,\"Sand\"x,10\n", 2, "text follows the closing quote"},
        // A decimal comma splits a depth into two fields: never read as its whole part.
        {"well,zone,top\nSAMPLE-1,A,1,850\n", 2,
         "the row has 4 fields, but the header names 3 columns: write a depth with a decimal "
         "point (1850.5, not 1850,5), and put a name that holds a comma in double quotes."},
        {"well,zone,top,base\nW,A,10,,\n", 2, "the row has 5 fields, but the header names 4"},
        {"well,Top,zone,TOP\nW,10,A,20\n", 1,
         "the header names the column \"top\" twice (columns 2 and 4): which of them to read "
         "cannot be told."},
        {"well,zone,top,base, BASE \n", 1, "the header names the column \"base\" twice"},
        // A NUL byte anywhere in a field, quoted or not, is no blank to trim away.
        {"well,zone,top\nW,A,1850\0\n"s, 2,
         "field 3 holds a NUL byte (character code 0), which no text holds: the file is "
         "damaged, or not a text file."},
        {"well,zone,top\nW,\"Sa\0nd\",10\n"s, 2, "field 2 holds a NUL byte"},
        {"well,zone,top\nW,\"Sand\" \0,10\n"s, 2, "field 2 holds a NUL byte"},
        {"well,zo\0ne,top\n"s, 1, "field 2 holds a NUL byte"},
        // Zones that overlap, whatever order the file lists them in; the line is the one whose
        // base reaches too deep.
        {"well,zone,top,base\nW,A,1850,2050\nW,B,2000,\n", 2,
         "the zone \"A\" ends at its base 2050, below the top 2000 of the next zone \"B\" (line "
         "3): a depth cannot lie in two zones. Give the base as 2000 or less, or leave it out to "
         "end the zone at the next zone's top."},
        {"well,zone,top,base\nW,B,2000.25,\nW,C,2500,2600\nW,A,1850,2000.5\n", 4,
         "the zone \"A\" ends at its base 2000.5, below the top 2000.25 of the next zone \"B\" "
         "(line 2)"},
        {"well,zone,top,base\nW,A,10,20\nW,B,10,\n", 2, "the zone \"A\" ends at its base 20"},
        // CR alone ends a line, in a quoted field too: the faults are on lines 3 and 5.
        {"well,zone,top\rW,A,10\rW,B,x\r", 3, "the top \"x\" is not a number"},
        {"well,zone,top\rW,\"A\rB\",10\r\rW,C,x\r", 5, "the top \"x\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            FormationTops::Parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const FileFormatError& error) {
            EXPECT_EQ(error.LineNumber(), c.line);
            EXPECT_NE(error.Detail().find(c.says), std::string::npos) << error.Detail();
        }
    }
}

// A zone runs from its top to its base; without one, to the next zone's top, the deepest to the
// end of the data. Between a base and the next zone's top lies depth that is no zone's.
TEST(TopsTest, ABaseEndsItsZoneAndTheDepthsBelowItAreNoZones) {
    using Window = std::tuple<std::string, double, std::optional<double>>; // zone, top, bottom
    struct Case {
        const char* tops;
        std::vector<Window> windows;
    };
    const Case cases[] = {
        {"well,zone,top,base\nW,A,1850,1900\nW,B,2000,\n",
         {{"A", 1850, 1900}, {"B", 2000, std::nullopt}}},
        {"well,zone,top,base\nW,A,1850,\nW,B,2000,2100\n", {{"A", 1850, 2000}, {"B", 2000, 2100}}},
        // A base at the next zone's top: the zones meet there, as two tops make them meet.
        {"well,zone,top,base\nW,A,1850,2000\nW,B,2000,\n",
         {{"A", 1850, 2000}, {"B", 2000, std::nullopt}}},
        // Listed from the bottom up, with a base on the middle one of three.
        {"well,zone,top,base\nW,C,2200,\nW,B,2000,2050\nW,A,1850,\n",
         {{"A", 1850, 2000}, {"B", 2000, 2050}, {"C", 2200, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tops);
        std::vector<Window> windows;
        for (const ZoneWindow& w : ZoneWindows(FormationTops::Parse(c.tops).Wells().at(0))) {
            windows.emplace_back(w.Zone, w.Top, w.Bottom);
        }
        EXPECT_EQ(windows, c.windows);
    }
}

// Tops exported by old Mac programs (CR alone ends a line), and by Windows programs as UTF-16 of
// either byte order with or without a byte-order mark, are the tops they hold: a name decoded
// to UTF-8, lines counted as an editor shows them, the blank one too.
TEST(TopsTest, ReadsOldMacLineEndsAndUtf16AsTheTopsTheyHold) {
    const std::vector<ZoneListing> expected = {
        {"W-1", "Shale", 2000, std::nullopt, 3},
        {"W-1", "Porosit\xC3\xA9", 2100.5, 2200, 2},
        {"W-2", "Chalk", 900, std::nullopt, 5},
    };
    for (const char* name :
         {"tops_cr_line_ends.csv", "tops_utf16_little_endian_with_byte_order_mark.csv",
          "tops_utf16_little_endian_without_byte_order_mark.csv",
          "tops_utf16_big_endian_with_byte_order_mark.csv",
          "tops_utf16_big_endian_without_byte_order_mark.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Listing(FormationTops::Read(TestFilePath(name))), expected);
    }
}

// A file larger than any tops table is refused by its size, before it is read: one byte over
// 64 MB is refused so; exactly 64 MB is read, and refused for what it holds. The files are
// sparse: nothing is written to the disk.
TEST(TopsTest, RefusesAFileOverSixtyFourMegabytesByItsSize) {
    const TempFolder folder;
    ASSERT_TRUE(folder.IsValid()) << folder.ErrorString();
    const std::string path = folder.FilePath("tops.csv");
    std::ofstream(path).close();
    constexpr std::uintmax_t kLimit = 64 << 20;
    std::filesystem::resize_file(path, kLimit + 1);
    ExpectRefusal<IoError>(
        [&] { FormationTops::Read(path); },
        "Cannot read the tops file \"" + path +
            "\": it is 67108865 bytes long, and a tops file may hold at most 67108864 bytes (64 "
            "MB), far more than the tops of any field take. Is it the tops file?");
    std::filesystem::resize_file(path, kLimit);
    ExpectRefusal<FileFormatError>(
        [&] { FormationTops::Read(path); },
        "The tops file \"" + path +
            "\", line 1: field 1 holds a NUL byte (character code 0), which no text holds: the "
            "file is damaged, or not a text file.");
}

// How the command line writes its setting of the tops' unit, for the messages that name it.
std::string TopsUnitOption(LengthUnit unit) {
    return unit == LengthUnit::Feet ? "--tops-unit FT" : "--tops-unit M";
}

// A unit column gives each row's unit in any of the ways a tops table writes one; a row without
// one takes the unit given for the run, and without that the well's own is taken later.
TEST(TopsTest, EachWellsUnitComesFromItsRowsOrTheRun) {
    using Unit = std::optional<LengthUnit>;
    constexpr Unit kM = LengthUnit::Metres, kFt = LengthUnit::Feet;
    struct Case {
        std::string text;
        Unit run;
        std::vector<Unit> wells; // each well's unit, in the order the file lists them
    };
    const Case cases[] = {
        {"well,zone,top,Unit\nA,X,1,m\nB,X,1, Metres \nC,X,1,meters\nD,X,1,M\n"
         "E,X,1,FT\nF,X,1,f\nG,X,1,Feet\nH,X,1,\n",
         std::nullopt,
         {kM, kM, kM, kM, kFt, kFt, kFt, std::nullopt}},
        // The run's unit fills the rows without one; rows that give it too agree in any spelling.
        {"well,zone,top,unit\nA,X,1,feet\nA,Y,2,\nB,X,1,\n", kFt, {kFt, kFt}},
        {"well,zone,top\nA,X,1\n", kM, {kM}},
        {"well,zone,top\nA,X,1\n", std::nullopt, {std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FormationTops tops = FormationTops::Parse(c.text, {c.run, TopsUnitOption});
        std::vector<Unit> units;
        for (const TopsWell& well : tops.Wells()) {
            units.push_back(well.Unit);
        }
        EXPECT_EQ(units, c.wells);
    }
}

// A unit that is no depth unit, one the run contradicts, or a well whose rows are in two units
// would all give zones a factor 3.28 off: refused, naming the line.
TEST(TopsTest, RefusesAUnitItCannotTakeNamingTheLine) {
    struct Case {
        std::string text;
        std::optional<LengthUnit> run;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"well,zone,top,unit\nW,A,10,M\nW,B,20,yd\n", std::nullopt, 3,
         "the unit \"yd\" is no depth unit: write M (metres) or FT (feet)."},
        {"well,zone,top,unit\nW,A,10,metre\n", std::nullopt, 2, "the unit \"metre\" is no"},
        {"well,zone,top,unit\nW,A,10,\nW,B,20,ft\n", LengthUnit::Metres, 3,
         "the row gives its depths in ft, but --tops-unit M gives every top in M: correct the "
         "row's unit, or leave out --tops-unit M to take the file's own."},
        {"well,zone,top,unit\nW,A,10,M\nX,A,5,FT\nw,B,20,feet\n", std::nullopt, 4,
         "the row of the well \"W\" gives the unit FT, but its row on line 2 gives the unit M: "
         "give every top of a well in one unit."},
        {"well,zone,top,unit\nW,A,10,M\nW,B,20,\n", std::nullopt, 3,
         "the row of the well \"W\" gives no unit, but its row on line 2 gives the unit M"},
        {"well,zone,top,unit,UNIT\n", std::nullopt, 1,
         "the header names the column \"unit\" twice (columns 4 and 5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            FormationTops::Parse(c.text, {c.run, TopsUnitOption});
            ADD_FAILURE() << "accepted";
        } catch (const FileFormatError& error) {
            EXPECT_EQ(error.LineNumber(), c.line);
            EXPECT_NE(error.Detail().find(c.says), std::string::npos) << error.Detail();
        }
    }
}

TEST(TopsTest, MatchesAWellByItsWellItemThenUwiThenFileName) {
    const FormationTops tops = FormationTops::Parse("well,zone,top\n"
                                                    "Alpha 1,A,10\n"
                                                    "05-123-45678,A,10\n"
                                                    "bravo-2,A,10\n");
    struct Case {
        const char* path;
        std::vector<std::string> items;
        const char* matched; // nullptr: no match
    };
    const Case cases[] = {
        {"wells/other.las", {" WELL.   alpha 1   : WELL NAME"}, "Alpha 1"},
        {"wells/other.las",
         {" WELL.   : ALPHA 1 "},
         "Alpha 1"}, // LAS 1.2 keeps it in the description
        {"wells/other.las", {" WELL. Nope : WELL", " UWI . 05-123-45678 : ID"}, "05-123-45678"},
        // The WELL item goes first, even where the file name would match another well.
        {"wells/BRAVO-2.las", {" WELL. Alpha 1 : WELL"}, "Alpha 1"},
        {"wells/BRAVO-2.las", {" WELL. Nope : WELL", " UWI. 99 : ID"}, "bravo-2"},
        {"wells/Bravo-2.dat", {}, "bravo-2"},
        {"wells/bravo.las", {" WELL. Nope : WELL"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        OpenedLogFile file;
        file.Path = c.path;
        file.WellItems = c.items;
        std::string name;
        const TopsWell* well = MatchTops(tops, file, &name);
        if (c.matched == nullptr) {
            EXPECT_EQ(well, nullptr);
            continue;
        }
        ASSERT_NE(well, nullptr);
        EXPECT_EQ(well->Name, c.matched);
        EXPECT_EQ(name, c.matched);
    }
}

TEST(TopsTest, FileNamePartStaysInItsFolderAndKeepsNamesApart) {
    EXPECT_EQ(FileNamePart("Sand-A_1"), "Sand-A_1");
    EXPECT_EQ(FileNamePart("../etc"), "%2E%2E%2Fetc");
    EXPECT_EQ(FileNamePart(".."), "%2E%2E");
    EXPECT_EQ(FileNamePart("a\\b c"), "a%5Cb%20c");
    EXPECT_EQ(FileNamePart("Porosit\xC3\xA9"), "Porosit%C3%A9");
    // Names that a plain replacement would merge stay apart.
    EXPECT_NE(FileNamePart("A/B"), FileNamePart("A_B"));
    EXPECT_NE(FileNamePart("A%2FB"), FileNamePart("A/B"));
}

} // namespace
} // namespace velkaro

namespace velkaro {
namespace {

// A tops table may list a great many zones for one well (a layered model exported zone by
// zone); each zone is checked against the well's earlier ones by looking it up, not by a search
// of them all, which took seconds at ten thousand zones and did not end at a million.
TEST(TopsTest, ManyZonesOfOneWellAreReadAndARepeatIsStillFound) {
    constexpr int kZones = 100000;
    std::string text = "well,zone,top\n";
    for (int z = 0; z < kZones; ++z) {
        text += "W,Layer " + std::to_string(z) + "," + std::to_string(1000 + z) + "\n";
    }
    const FormationTops tops = FormationTops::Parse(text);
    ASSERT_EQ(tops.Wells().size(), 1u);
    EXPECT_EQ(tops.Wells()[0].Zones.size(), static_cast<std::size_t>(kZones));
    EXPECT_EQ(tops.Wells()[0].Zones.back().Zone, "Layer 99999");
    // The same zone again, any case, far down the file: refused, naming where it was first.
    ExpectRefusal<FileFormatError>(
        [&] { FormationTops::Parse(text + "w, layer 7 ,5000\n"); },
        "Line 100002: the zone \"layer 7\" of the well \"W\" is listed twice (first on line 9).");
    // A zone of one name in two wells, and two wells whose names run together, are no repeats.
    EXPECT_EQ(FormationTops::Parse("well,zone,top\nA,BC,1\nAB,C,2\nB,BC,3\n").Wells().size(), 3u);
}

} // namespace
} // namespace velkaro
