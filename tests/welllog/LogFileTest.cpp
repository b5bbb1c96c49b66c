/*
 * Opens well logs and checks what the header scan reports: format, encoding, curve lines, depth
 * window, step, null marker, wrapping and warnings. Files on disk go through OpenWellLogFile,
 * texts built in the test through ScanLogText, and both give an OpenedLogFile that is compared
 * field by field. Two tests carry that result on through LayoutOf, and the UTF-16 one passes the
 * layout to ReadLogData, so scan and data reader must agree. Refusals are checked by exception
 * type and exact message.
 */
#include "welllog/LogFile.h"

#include "welllog/Errors.h"

#include "TestFiles.h"
#include "support/CurveItems.h"
#include "support/Refusal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velkaro {
namespace {

TEST(OpenWellLogFileCases, DeclaredItemsAreTakenAsTheyStand) {
    const OpenedLogFile file = OpenWellLogFile(TestFilePath("wrapped_depth_own_line.las"));
    // The path comes back as it was given.
    EXPECT_EQ(file.Path, TestFilePath("wrapped_depth_own_line.las"));
    EXPECT_EQ(file.Format, LogFileFormat::Las);
    EXPECT_EQ(file.CurveLines.size(), 4u);
    EXPECT_EQ(file.Top, 1500.0L);
    EXPECT_EQ(file.Bottom, 1500.5L);
    // 0.25 and -999.25 are exact in binary, so plain equality is enough for the step and the
    // marker.
    EXPECT_EQ(file.DepthStep, 0.25);
    EXPECT_EQ(file.NullValue, -999.25);
    // An absent value compares unequal to true, so this demands that the wrap mode was found as
    // well as its value.
    EXPECT_EQ(file.WrapMode, true);
    EXPECT_TRUE(file.Warnings.empty());
    EXPECT_EQ(file.CurveLines[2].Mnemonic, "DTS");
}

TEST(OpenWellLogFileCases, FormatFromTheExtensionUnlessGiven) {
    const OpenedLogFile exported = OpenWellLogFile(TestFilePath("export_md_vp_vs_rho.dat"));
    EXPECT_EQ(exported.Format, LogFileFormat::Export);
    EXPECT_EQ(exported.NullValue, 1e30);
    EXPECT_FALSE(exported.WrapMode.has_value()) << "an export file says nothing of wrapping";
    EXPECT_EQ(exported.CurveLines[3].Mnemonic, "Rho");
    // A format passed in overrides the extension: read as an export, the LAS header's second line
    // is taken for numbers and refused.
    ExpectRefusal<FileFormatError>(
        [] { OpenWellLogFile(TestFilePath("recorded_upwards.las"), LogFileFormat::Export); },
        "Line 2: \"VERS. 2.0 :\" is an invalid float");
    // The name is kept in a variable because both the call and the expected message need it.
    const std::string missing = TestFilePath("no_such_well.las");
    ExpectRefusal<IoError>([&] { OpenWellLogFile(missing); },
                           "Cannot read \"" + missing + "\": No such file or directory.");
}

// A LAS file that leaves out items of its well section takes nothing from a file opened before:
// the window comes from the data, the step is 0, the null marker the customary -999.25, and the
// user is told which items are missing.
TEST(OpenWellLogFileCases, MissingWellItemsAreFilledFromTheFileItself) {
    struct Case {
        const char* name;
        std::string text;
        // Optional, because a file without data records has no depth to show.
        std::optional<long double> top, bottom;
        double step, null;
        const char* warning;
    };
    // Two curves and the opening of the data section, so a case built on it only has to append its
    // records.
    const std::string curves = "~C\n DEPT.M :\n GR.GAPI :\n~A\n";
    // The window follows depth, not file order: records 12, 11, 10 give Top 10 and Bottom 12. In
    // the wrapped case a record needs two values, so 5/1 and 6/2 count while the lone 7 does not,
    // and Bottom is 6. Items that are declared keep their values, as the step 1 and marker -1 do
    // even without data, and the warning speaks only of the missing ones.
    const std::vector<Case> cases = {
        {"no well items", ReadTestFile("no_well_items.las"), 2210.0L, 2211.5L, 0.0, -999.25,
         "The well section (~W) of the file declares no STRT, STOP, STEP, NULL: Top and Bottom "
         "show the first and last depth of the data; the depth step is taken as 0; absent "
         "samples are taken to be marked -999.25."},
        {"no well section, recorded upwards", "~V\n VERS. 2.0 :\n" + curves + "12 1\n11 2\n10 3\n",
         10.0L, 12.0L, 0.0, -999.25,
         "The well section (~W) of the file declares no STRT, STOP, STEP, NULL: Top and Bottom "
         "show the first and last depth of the data; the depth step is taken as 0; absent "
         "samples are taken to be marked -999.25."},
        {"wrapped, no STOP, last record cut",
         "~V\n WRAP. YES :\n~W\n STRT.M 5 :\n STEP.M 1 :\n NULL. -1 :\n" + curves +
             "5\n 1\n6\n 2\n7\n",
         5.0L, 6.0L, 1.0, -1.0,
         "The well section (~W) of the file declares no STOP: Top and Bottom show the first and "
         "last depth of the data."},
        {"sections after the data", ReadTestFile("section_after_the_data.las"), 800.0L, 800.5L,
         0.25, -999.25,
         "The well section (~W) of the file declares no STOP: Top and Bottom show the first and "
         "last depth of the data."},
        {"no data record", "~W\n NULL. -1 :\n STEP.M 1 :\n" + curves, std::nullopt, std::nullopt,
         1.0, -1.0,
         "The well section (~W) of the file declares no STRT, STOP: Top and Bottom show the first "
         "and last depth of the data."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenedLogFile file = ScanLogText(c.text, LogFileFormat::Las);
        // Two absent values compare equal, so the case without records requires an empty window
        // rather than zero.
        EXPECT_EQ(file.Top, c.top);
        EXPECT_EQ(file.Bottom, c.bottom);
        EXPECT_EQ(file.DepthStep, c.step);
        EXPECT_EQ(file.NullValue, c.null);
        // Comparing the whole list also rules out a second warning.
        EXPECT_EQ(file.Warnings, std::vector<std::string>{c.warning});
    }
}

TEST(OpenWellLogFileCases, NoWrapItemMeansOneRecordPerLine) {
    // All four well items are declared, which keeps the missing-items warning away and leaves the
    // absent WRAP item as the point of the test.
    const OpenedLogFile file =
        ScanLogText("~W\n STRT.M 1 :\n STOP.M 2 :\n STEP.M 1 :\n NULL. -1 :\n~C\n DEPT.M :\n"
                    " GR.GAPI :\n~A\n1 10\n2 20\n",
                    LogFileFormat::Las);
    // The mode is present and false here, whereas an export file leaves it absent.
    EXPECT_EQ(file.WrapMode, false);
    EXPECT_TRUE(file.Warnings.empty());
}

// A LAS 3.0 file that opens is read by its own rules: no warning that it is not LAS 2.0, and
// the analysis reads its data as the header lays them out.
TEST(OpenWellLogFileCases, Version3FilesOpenWithoutTheVersionWarning) {
    struct Case {
        const char* file;
        LasDelimiter delimiter;
        std::size_t curves;
        long double top, bottom;
    };
    const std::vector<Case> cases = {
        {"version_3_comma_delimited.las", LasDelimiter::Comma, 3, 1000.0L, 1001.0L},
        {"version_3_tab_delimited.las", LasDelimiter::Tab, 2, 2500.0L, 2501.0L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const OpenedLogFile file = OpenWellLogFile(TestFilePath(c.file));
        EXPECT_TRUE(file.Warnings.empty());
        EXPECT_TRUE(file.LasVersion3);
        EXPECT_EQ(file.Delimiter, c.delimiter);
        EXPECT_EQ(file.CurveLines.size(), c.curves);
        EXPECT_EQ(file.Top, c.top);
        EXPECT_EQ(file.Bottom, c.bottom);
        // The layout handed to the data reader must repeat the delimiter and version that the scan
        // found.
        const LasLayout layout = LayoutOf(file);
        EXPECT_EQ(layout.Delimiter, c.delimiter);
        EXPECT_TRUE(layout.Version3);
        EXPECT_FALSE(layout.WrapMode);
    }
    // Without STRT and STOP the window comes from the comma-separated data, up to the section
    // that follows them.
    const OpenedLogFile noRange = ScanLogText("~V\n VERS. 3.0 :\n DLM. COMMA :\n~W\n STEP.M 1 :\n"
                                              " NULL. -1 :\n~Log_Definition\n DEPT.M :\n X.M :\n"
                                              "~Log_Data\n7,1\n8,2\n~Tops_Definition\n TOP.M :\n",
                                              LogFileFormat::Las);
    // Splitting 7,1 and 8,2 at the comma gives the depths 7 and 8; the TOP line after them must
    // not count as a record.
    EXPECT_EQ(noRange.Top, 7.0L);
    EXPECT_EQ(noRange.Bottom, 8.0L);
}

TEST(OpenWellLogFileCases, VersionWarningAndGluedVersionValues) {
    // The version warning must be the only one.
    EXPECT_EQ(OpenWellLogFile(TestFilePath("version_1_2_comments.las")).Warnings,
              std::vector<std::string>{kNotVersion2Warning});
    // With no blank after the dot, the value stands where a unit such as the M of DEPT.M would,
    // and must still be taken as the value.
    const OpenedLogFile glued = OpenWellLogFile(TestFilePath("wrap_value_glued_to_dot.las"));
    EXPECT_TRUE(glued.Warnings.empty()) << "' VERS.2.0 :' is version 2.0";
    EXPECT_EQ(glued.WrapMode, true) << "' WRAP.YES :' wraps";
}

// Some Windows exporters write UTF-16: such a file reads as the same file in ASCII would, its
// names converted to UTF-8.
TEST(OpenWellLogFileCases, Utf16FilesInEitherByteOrderWithOrWithoutMark) {
    struct Case {
        const char* file;
        TextEncoding encoding;
    };
    // Without a byte order mark, the encoding has to be told from the bytes of the text itself.
    const std::vector<Case> cases = {
        {"utf16_little_endian_with_byte_order_mark.las", TextEncoding::Utf16LittleEndian},
        {"utf16_big_endian_with_byte_order_mark.las", TextEncoding::Utf16BigEndian},
        {"utf16_little_endian_without_byte_order_mark.las", TextEncoding::Utf16LittleEndian},
        {"utf16_big_endian_without_byte_order_mark.las", TextEncoding::Utf16BigEndian},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const OpenedLogFile file = OpenWellLogFile(TestFilePath(c.file));
        EXPECT_EQ(file.Encoding, c.encoding);
        // The last two bytes are the UTF-8 form of the superscript three, which is a single unit
        // in UTF-16, so a match proves the conversion. Blanks within the lines are kept.
        EXPECT_EQ(LinesOf(file.CurveLines),
                  (std::vector<std::string>{" DEPT.M     : Depth", " DT  .US/F  : Sonic",
                                            " RHOB.G/C3  : Density, g/cm\xC2\xB3"}));
        EXPECT_EQ(file.Top, 2000.0L);
        EXPECT_EQ(file.Bottom, 2001.0L);
        EXPECT_EQ(file.DepthStep, 0.5);
        EXPECT_EQ(file.WrapMode, false);
        EXPECT_TRUE(file.Warnings.empty());
        const std::string bytes = ReadTestFile(c.file);
        // ReadLogData takes text, so the raw bytes are first decoded with the encoding that the
        // scan found.
        const DecodedText text(bytes, file.Encoding);
        // Samples come back one vector per curve, depth first, and the null marker -999.25 stays
        // among them as an ordinary number.
        EXPECT_EQ(ReadLogData(text.View(), file.Format, 3, LayoutOf(file)).Curves,
                  (std::vector<SampleVector>{
                      {2000.0, 2000.5, 2001.0}, {95.5, 96.0, 97.25}, {2.40, -999.25, 2.44}}));
    }
    const OpenedLogFile exported = OpenWellLogFile(TestFilePath("export_utf16_little_endian.dat"));
    EXPECT_EQ(exported.Encoding, TextEncoding::Utf16LittleEndian);
    // Curve lines of an export hold the bare names, with no unit or description.
    EXPECT_EQ(LinesOf(exported.CurveLines), (std::vector<std::string>{"MD", "Vp", "Rho"}));
    EXPECT_EQ(exported.Top, 1500.0L);
    EXPECT_EQ(exported.Bottom, 1500.5L);
}

} // namespace
} // namespace velkaro
