#include "welllog/HeaderScan.h"
#include "welllog/Errors.h"
#include "welllog/LasSections.h"

#include "TestFiles.h"
#include "support/CurveItems.h"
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

// Each curve is split once, as the header is scanned: a LAS curve line as a header item (a line
// without "." all mnemonic, as written), an export column name whole, with the text in
// parentheses at its end, trimmed, for its unit.
TEST(CurveItemCases, SplitOnceAsTheHeaderIsScanned) {
    struct Case {
        LogFileFormat format;
        std::string line;
        const char* mnemonic;
        const char* unit;
        const char* value;
        const char* description;
    };
    const std::vector<Case> cases = {
        {LogFileFormat::Las, " DT  .US/F  : Sonic", "DT", "US/F", "", "Sonic"},
        {LogFileFormat::Las, " GR  .GAPI  45 310 01 00 : Gamma ray: natural", "GR", "GAPI",
         "45 310 01 00", "Gamma ray: natural"},
        {LogFileFormat::Las, "RHOB.G/C3:", "RHOB", "G/C3", "", ""},
        {LogFileFormat::Las, "VSH . : Shale volume", "VSH", "", "", "Shale volume"},
        {LogFileFormat::Las, " no dot here ", " no dot here ", "", "", ""},
        {LogFileFormat::Export, "Vp (m/s)", "Vp (m/s)", "m/s", "", ""},
        {LogFileFormat::Export, " MD ( ft ) ", " MD ( ft ) ", "ft", "", ""},
        {LogFileFormat::Export, "P velocity", "P velocity", "", "", ""},
        {LogFileFormat::Export, "Rho (g/cc) smoothed", "Rho (g/cc) smoothed", "", "", ""},
        {LogFileFormat::Export, "DT.US/F : Sonic", "DT.US/F : Sonic", "", "", ""},
    };
    for (const Case& c : cases) {
        const LogFileHeader header = c.format == LogFileFormat::Las
                                         ? ScanLasHeader("~C\n DEPT.M :\n" + c.line + "\n~A\n1 2\n")
                                         : ScanExportHeader("MD\t" + c.line + "\n1500\t1\n");
        ASSERT_EQ(header.CurveLines.size(), 2u) << c.line;
        EXPECT_EQ(header.CurveLines[1],
                  (CurveItem{c.mnemonic, c.unit, c.value, c.description, c.line}));
    }
}

TEST(SectionOpenedByCases, ByLetterUpToVersion2ByNameInVersion3) {
    struct Case {
        const char* line;
        bool version3;
        std::optional<LasSection> expected;
    };
    const std::vector<Case> cases = {
        {"~A  DEPT  GR", false, LasSection::Data},
        {"   ~Curve Information", false, LasSection::Curves},
        {"\t~W", false, LasSection::Well},
        {"~", false, LasSection::Unknown},
        {" DEPT.M : ~ depth", false, std::nullopt},
        {"", false, std::nullopt},
        {"~Log_Definition", false, LasSection::Unknown},
        {"~Core_Definition", false, LasSection::Curves},
        {"~Log_Definition", true, LasSection::Curves},
        {"~log_data | log_definition", true, LasSection::Data},
        {"~Log_Data[1] | Log_Definition[1]", true, LasSection::Data},
        {"~Log_Parameter", true, LasSection::Parameters},
        {"~ASCII | CURVE", true, LasSection::Data},
        {" ~A", true, LasSection::Data},
        {"~Curve Information", true, LasSection::Curves},
        {"~VERSION INFORMATION", true, LasSection::Version},
        {"~Well", true, LasSection::Well},
        {"~Other", true, LasSection::Other},
        {"~Core_Definition", true, LasSection::Unknown},
        {"~Core[1] | Core_Definition", true, LasSection::Unknown},
        {"~Core", true, LasSection::Unknown},
        {"~Tops_Data | Tops_Definition", true, LasSection::Unknown},
        {"~Perforations", true, LasSection::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SectionOpenedBy(c.line, c.version3), c.expected)
            << c.line << (c.version3 ? " (3.0)" : "");
    }
}

TEST(ScanLasHeaderCases, WrappedFile) {
    const LogFileHeader header = ScanLasHeader(ReadTestFile("wrapped_depth_own_line.las"));
    EXPECT_EQ(LinesOf(header.CurveLines),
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
    EXPECT_EQ(LinesOf(header.CurveLines),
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
    EXPECT_EQ(LinesOf(header.CurveLines),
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

// LAS 3.0 with one log data set: its curves from ~Log_Definition (or ~Curve), not from the
// definitions of other data sets, and its delimiter from DLM.
TEST(ScanLasHeaderCases, Version3WithOneLogDataSet) {
    struct Case {
        const char* file;
        std::vector<std::string> curves;
        long double start, stop;
        LasDelimiter delimiter;
    };
    const std::vector<Case> cases = {
        {"version_3_comma_delimited.las",
         {" DEPT.M     : Depth         {F}", " DT  .US/F  : Sonic         {F}",
          " RHOB.G/C3  : Bulk density  {F}"},
         1000.0L,
         1001.0L,
         LasDelimiter::Comma},
        {"version_3_tab_delimited.las",
         {" DEPT.M     : Depth        {F}", " DTS .US/F  : Shear sonic  {F}"},
         2500.0L,
         2501.0L,
         LasDelimiter::Tab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const LogFileHeader header = ScanLasHeader(ReadTestFile(c.file));
        EXPECT_TRUE(header.Version3);
        EXPECT_EQ(LinesOf(header.CurveLines), c.curves);
        EXPECT_EQ(header.Start, c.start);
        EXPECT_EQ(header.Stop, c.stop);
        EXPECT_EQ(header.DepthStep, 0.5);
        EXPECT_EQ(header.NullValue, -999.25);
        EXPECT_EQ(header.WrapMode, false);
        EXPECT_EQ(header.Delimiter, c.delimiter);
    }
    const LogFileHeader noDelimiter =
        ScanLasHeader("~V\n VERS. 3.0 :\n~Log_Definition\n DEPT.M :\n~Log_Data\n1\n");
    EXPECT_EQ(noDelimiter.Delimiter, LasDelimiter::Blanks) << "DLM SPACE when there is none";
}

// What a LAS 3.0 file holds beyond one log data set of numbers, one record per line, is refused
// with a message that says so.
TEST(ScanLasHeaderCases, RefusesTheVersion3PartsItDoesNotRead) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const std::string curves = "~Log_Definition\n DEPT.M : Depth {F}\n";
    const std::vector<Case> cases = {
        {"second set after the data", ReadTestFile("version_3_two_log_data_sets.las"),
         "Line 15: this LAS 3.0 file holds a second log data set (\"~Log_Definition[2]\"), which "
         "is not read: only LAS 3.0 files with one log data set are."},
        {"second data section, CR LF line ends",
         "~V\r\n VERS. 3.0 :\r\n~Log_Definition\r\n DEPT.M :\r\n~Log_Data\r\n1\r\n2\r\n"
         "  ~Log_Data[2] | Log_Definition\r\n3\r\n",
         "Line 8: this LAS 3.0 file holds a second log data set (\"~Log_Data[2] | "
         "Log_Definition\"), which is not read: only LAS 3.0 files with one log data set are."},
        {"second definition before the data",
         "~V\n VERS. 3.0 :\n~Log_Definition[1]\n DEPT.M :\n~Log_Definition[2]\n DEPT.M :\n"
         "~Log_Data\n1\n",
         "Line 5: this LAS 3.0 file holds a second log data set (\"~Log_Definition[2]\"), which "
         "is not read: only LAS 3.0 files with one log data set are."},
        {"wrapped", "~V\n VERS. 3.0 :\n WRAP. YES :\n" + curves + "~Log_Data\n1\n",
         "Line 3: this LAS 3.0 file wraps its data records (WRAP YES), which is not read: LAS 3.0 "
         "data are read with one depth record per line."},
        {"unknown delimiter", "~V\n VERS. 3.0 :\n DLM. semicolon :\n" + curves + "~Log_Data\n1\n",
         "Line 3: this LAS 3.0 file separates its data values by \"SEMICOLON\" (DLM), which is "
         "not read: only SPACE, TAB and COMMA are."},
        {"indexed by time",
         "~V\n VERS. 3.0 :\n~Log_Definition\n TIME. : Time {DD/MM/YYYY hh:mm}\n GR.GAPI : {F}\n"
         "~Log_Data\n01/02/2020 10:00 50\n",
         "The first curve, TIME, holds text or dates, not depths: only logs indexed by depth are "
         "read."},
        {"no log definition, only a core one",
         "~V\n VERS. 3.0 :\n~Core_Definition\n CORET.M :\n~Log_Data\n1\n",
         "The file has no ~Log_Definition (curve information) section, so its curves are "
         "unknown. Is it a LAS file?"},
        {"LAS 2.0 sections are named by their letter",
         "~V\n VERS. 2.0 :\n" + curves + "~Log_Data\n1\n",
         "The file has no ~C (curve information) section, so its curves are unknown. Is it a LAS "
         "file?"},
    };
    for (const Case& c : cases) {
        ExpectRefusal<FileFormatError>([&] { ScanLasHeader(c.text); }, c.message, c.name);
    }
}

TEST(ScanExportHeaderCases, NamesFromTheFirstLineAndDepthRangeFromTheData) {
    const LogFileHeader header = ScanExportHeader(ReadTestFile("export_md_vp_vs_rho.dat"));
    EXPECT_EQ(LinesOf(header.CurveLines), (std::vector<std::string>{"MD", "Vp", "Vs", "Rho"}));
    EXPECT_EQ(header.Start, 1500.0L);
    EXPECT_EQ(header.Stop, 1501.0L) << "trailing blank lines are no data";
    EXPECT_EQ(header.NullValue, 1e30);
    EXPECT_FALSE(header.WrapMode.has_value());
    EXPECT_FALSE(header.DepthStep.has_value());
}

TEST(ScanExportHeaderCases, NamesKeepTheirBlanksAndDepthsTheirOrder) {
    const LogFileHeader header =
        ScanExportHeader("\tMD (m)\tP velocity\t\n1600\t1\t2\n1550\t1\t2\r\n1500\t1\t2");
    EXPECT_EQ(LinesOf(header.CurveLines), (std::vector<std::string>{"MD (m)", "P velocity"}));
    EXPECT_EQ(header.Start, 1600.0L);
    EXPECT_EQ(header.Stop, 1500.0L);
}

TEST(ScanExportHeaderCases, ByteOrderMarkIsNoPartOfTheFirstName) {
    const LogFileHeader header = ScanExportHeader("\xEF\xBB\xBFMD\tVp\n1500\t3000\n");
    EXPECT_EQ(LinesOf(header.CurveLines), (std::vector<std::string>{"MD", "Vp"}));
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
