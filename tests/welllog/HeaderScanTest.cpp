#include "welllog/HeaderScan.h"
#include "welllog/Errors.h"

#include "TestFiles.h"
#include "support/Refusal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkaro {
namespace {

TEST(ParseHeaderLineCases, SplitsMnemonicUnitValueAndDescription) {
    struct Case {
        const char* line;
        const char* mnemonic;
        const char* unit;
        const char* value;
        const char* description;
    };
    const std::vector<Case> cases = {
        {" STRT.M  -10.0 : START DEPTH", "STRT", "M", "-10.0", "START DEPTH"},
        {" STRT.FT  5000.0 : START DEPTH 1", "STRT", "FT", "5000.0", "START DEPTH 1"},
        {" NULL.   999.25 : NULL - VALUE", "NULL", "", "999.25", "NULL - VALUE"},
        {"STRT    .M              999.50                  :START DEPTH", "STRT", "M", "999.50",
         "START DEPTH"},
        {"COMP  .   Eastrock Resources LTD.   :COMPANY", "COMP", "", "Eastrock Resources LTD.",
         "COMPANY"},
        {"DEPTH..1IN          : {I11}", "DEPTH", ".1IN", "", "{I11}"},
        {" VERS.                1.20:   CWLS log ASCII Standard", "VERS", "", "1.20",
         "CWLS log ASCII Standard"},
        {" DATE.  13-DEC-86 : logged: 13:00", "DATE", "", "13-DEC-86", "logged: 13:00"},
        {" STEP.M:", "STEP", "M", "", ""},
    };
    for (const Case& c : cases) {
        const auto item = ParseHeaderLine(c.line);
        ASSERT_TRUE(item.has_value()) << c.line;
        EXPECT_EQ(item->Mnemonic, c.mnemonic) << c.line;
        EXPECT_EQ(item->Unit, c.unit) << c.line;
        EXPECT_EQ(item->Value, c.value) << c.line;
        EXPECT_EQ(item->Description, c.description) << c.line;
        EXPECT_EQ(HeaderValue(c.line), c.value) << c.line;
    }
    EXPECT_FALSE(ParseHeaderLine("no dot here").has_value());
}

TEST(ScanLasHeaderCases, WrappedFile) {
    const LogFileHeader header = ScanLasHeader(ReadTestFile("wrapped_depth_own_line.las"));
    EXPECT_EQ(header.CurveLines,
              (std::vector<std::string>{" DEPT.M     : Depth", " DT  .US/F  : Sonic",
                                        " DTS .US/F  : Shear sonic", " RHOB.G/C3  : Density"}));
    EXPECT_EQ(header.Start, 1500.0L);
    EXPECT_EQ(header.Stop, 1500.5L);
    EXPECT_EQ(header.DepthStep, 0.25);
    EXPECT_EQ(header.NullValue, -999.25);
    EXPECT_EQ(header.WrapMode, true);
    EXPECT_FALSE(header.NotVersion2);
}

TEST(ScanLasHeaderCases, ValuesReadWholeByMnemonicWithCommentsAndBlankCurveLines) {
    const LogFileHeader header = ScanLasHeader(ReadTestFile("version_1_2_comments.las"));
    EXPECT_TRUE(header.NotVersion2);
    EXPECT_EQ(header.WrapMode, false);
    // The digit in "START DEPTH 1" is not part of the value, and the NULL value keeps its sign
    // although the description holds a hyphen.
    EXPECT_EQ(header.Start, 5000.0L);
    EXPECT_EQ(header.Stop, 5001.0L);
    EXPECT_EQ(header.NullValue, 999.25);
    // STEP of the well section, not the parameter of the same name; its description mentioning
    // NULL does not touch the null value.
    EXPECT_EQ(header.DepthStep, 0.5);
    // Comment and blank lines are no curves.
    EXPECT_EQ(header.CurveLines,
              (std::vector<std::string>{" DEPT.FT :", " GR  .GAPI : Gamma ray"}));
}

TEST(ScanLasHeaderCases, RecordedUpwardsDeclaresItsStartBelowItsStop) {
    const LogFileHeader header = ScanLasHeader(ReadTestFile("recorded_upwards.las"));
    EXPECT_EQ(header.Start, 1501.0L);
    EXPECT_EQ(header.Stop, 1500.0L);
    EXPECT_EQ(header.DepthStep, -0.5);
}

TEST(ScanLasHeaderCases, VersionAndWrapValuesGluedToTheDotAfterAByteOrderMark) {
    const LogFileHeader header = ScanLasHeader(ReadTestFile("wrap_value_glued_to_dot.las"));
    EXPECT_EQ(header.WrapMode, true) << "' WRAP.YES :' wraps";
    EXPECT_FALSE(header.NotVersion2) << "' VERS.2.0 :' is version 2.0";
    EXPECT_EQ(header.CurveLines.size(), 4u);
}

TEST(ScanLasHeaderCases, SectionMarkersIndentedByBlanksAndTabs) {
    const LogFileHeader header = ScanLasHeader(ReadTestFile("indented_section_markers.las"));
    // The indented ~Parameter section ends the curves: its STEP is neither a curve nor the step.
    EXPECT_EQ(header.CurveLines,
              (std::vector<std::string>{" DEPT.M    : Depth", " RHOB.G/C3 : Density"}));
    EXPECT_EQ(header.Start, 1200.0L);
    EXPECT_EQ(header.Stop, 1201.0L);
    EXPECT_EQ(header.DepthStep, 0.5);
    EXPECT_EQ(header.NullValue, -999.25);
    EXPECT_EQ(header.WrapMode, false);
    EXPECT_FALSE(header.NotVersion2);
}

TEST(ScanLasHeaderCases, NegativeStartDepthKeepsItsSign) {
    const LogFileHeader header =
        ScanLasHeader("~V\n VERS. 2.0 :\n~W\n STRT.M  -10.0 : START DEPTH\n"
                      " STOP.M  20.0 : STOP DEPTH\n~C\n DEPT.M :\n~A\n");
    EXPECT_EQ(header.Start, -10.0L);
    EXPECT_EQ(header.Stop, 20.0L);
    EXPECT_FALSE(header.NullValue.has_value()) << "not declared";
    EXPECT_FALSE(header.WrapMode.has_value());
}

TEST(ScanLasHeaderCases, RefusesWithMessagesThatSayWhere) {
    struct Case {
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"~V\n VERS. 2.0 :\n~W\n STRT.M 1 :\n~A\n1\n",
         "The file has no ~C (curve information) section, so its curves are unknown. Is it a LAS "
         "file?"},
        {"~V\n VERS. 2.0 :\n~C\n DEPT.M :\n", "The file has no ~A (log data) section."},
        {"~C\n# nothing\n\n~A\n1\n", "The ~C section of the file defines no curves."},
        {"~V\n~W\n STRT.M  12.5.1 : START\n~C\n DEPT.M :\n~A\n",
         "Line 3: the STRT value \"12.5.1\" is not a number in \" STRT.M  12.5.1 : START\"."},
        {"~W\r\n NULL.  none : NULL VALUE\r\n~C\r\n DEPT.M :\r\n~A\r\n",
         "Line 2: the NULL value \"none\" is not a number in \" NULL.  none : NULL VALUE\"."},
        {"", "The file has no ~C (curve information) section, so its curves are unknown. Is it a "
             "LAS file?"},
    };
    for (const Case& c : cases) {
        ExpectRefusal<FileFormatError>([&] { ScanLasHeader(c.text); }, c.message, c.text);
    }
}

TEST(ScanExportHeaderCases, NamesFromTheFirstLineAndDepthRangeFromTheData) {
    const LogFileHeader header = ScanExportHeader(ReadTestFile("export_md_vp_vs_rho.dat"));
    EXPECT_EQ(header.CurveLines, (std::vector<std::string>{"MD", "Vp", "Vs", "Rho"}));
    EXPECT_EQ(header.Start, 1500.0L);
    EXPECT_EQ(header.Stop, 1501.0L) << "trailing blank lines are no data";
    EXPECT_EQ(header.NullValue, 1e30);
    EXPECT_FALSE(header.WrapMode.has_value());
    EXPECT_FALSE(header.DepthStep.has_value());
}

TEST(ScanExportHeaderCases, NamesKeepTheirBlanksAndDepthsTheirOrder) {
    const LogFileHeader header =
        ScanExportHeader("\tMD (m)\tP velocity\t\n1600\t1\t2\n1550\t1\t2\r\n1500\t1\t2");
    EXPECT_EQ(header.CurveLines, (std::vector<std::string>{"MD (m)", "P velocity"}));
    EXPECT_EQ(header.Start, 1600.0L);
    EXPECT_EQ(header.Stop, 1500.0L);
}

TEST(ScanExportHeaderCases, ByteOrderMarkIsNoPartOfTheFirstName) {
    const LogFileHeader header = ScanExportHeader("\xEF\xBB\xBFMD\tVp\n1500\t3000\n");
    EXPECT_EQ(header.CurveLines, (std::vector<std::string>{"MD", "Vp"}));
}

TEST(ScanExportHeaderCases, RefusesFilesWithoutNamesOrData) {
    struct Case {
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"", "The file is empty."},
        {"\t\t\n1\t2\n", "Line 1: The first line holds no column names."},
        {"MD\tVp\n", "The file has no data line below its column names."},
        {"MD\tVp\n\n  \n", "The file has no data line below its column names."},
        {"MD\tVp\n1500 2000\n", "Line 2: \"1500 2000\" is an invalid float"},
        {"MD\tVp\n1500\t2\nend\t3\n\n", "Line 3: \"end\" is an invalid float"},
    };
    for (const Case& c : cases) {
        ExpectRefusal<FileFormatError>([&] { ScanExportHeader(c.text); }, c.message, c.text);
    }
}

} // namespace
} // namespace velkaro
