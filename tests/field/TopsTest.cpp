#include "welllog/Errors.h"
#include "field/Tops.h"
#include "support/Refusal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkaro {
namespace {

TEST(TopsTest, ReadsQuotedFieldsAnyHeaderCaseAndOrdersZonesByTop) {
    // Columns in another order and case, an ignored column, CRLF line ends, a byte-order mark,
    // quoted fields with a comma, a doubled quote and a line break, and a blank line.
    const std::string text = "\xEF\xBB\xBF"
                             "Interpreter,ZONE,Top,WELL,Base\r\n"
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
        const char* text;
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
        {"well,zone,top\nW,Sand,10\nX,Sand,10\nw ,SAND ,20\n", 4,
         "the zone \"SAND\" of the well \"W\" is listed twice (first on line 2)"},
        {"well,zone,top\nW,\"Sand,10\n", 2, "a quoted field is not closed"},
        {"well,zone,top\nW,\"Sand\"x,10\n", 2, "text follows the closing quote"},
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
        {"wells/other.las", {" WELL.   : ALPHA 1 "}, "Alpha 1"}, // LAS 1.2 keeps it in the description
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
