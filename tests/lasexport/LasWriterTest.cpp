#include "lasexport/LasWriter.h"

#include "eei/Analysis.h"
#include "welllog/DataReader.h"
#include "welllog/LogFile.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace velkaro {
namespace {

// The analysis of a test file as the window makes it: curves by column, the window, no unit
// conversion.
AnalysisOutcome Analyse(const std::string& file, std::vector<int> curves,
                        std::optional<double> top, std::optional<double> bottom) {
    const OpenedLogFile opened = OpenWellLogFile(TestFilePath(file));
    AnalysisSettings choices;
    choices.Vp = CurveChoice::AtColumn(curves[0]);
    choices.Vs = CurveChoice::AtColumn(curves[1]);
    choices.Den = CurveChoice::AtColumn(curves[2]);
    choices.Target = CurveChoice::AtColumn(curves[3]);
    choices.Top = top;
    choices.Bottom = bottom;
    choices.VpUnit = choices.VsUnit = VelocityConversion::Unchanged;
    return AnalyseLogFile(MakeAnalysisRequest(opened, choices));
}

struct WriterCase {
    const char* name;
    const char* input;
    std::vector<int> curves; // Vp, Vs, density, target
    std::optional<double> top, bottom;
    int chi;
    const char* expected; // written by hand from the rules of the file, in tests/data/expected
};

// Each expected file was written line by line from the rules of the LAS output (header
// literals, curve lines kept or made up, FixedText(4) depths, 8 significant digits, -999.25
// for nulls, CR LF), not by the writer. EEI at chi 0 is Vp x density; at -45 it was evaluated
// separately (tools/eei-reference.py's formulas).
const WriterCase kCases[] = {
    {"UnwrappedWindowBelowTheFirstSample",
     "null_colour_sample.las",
     {1, 2, 3, 4},
     1000.5,
     1002.5,
     0,
     "null_colour_sample_1000.5_1002.5_chi0.las"},
    {"WrappedWithANullAtMinus45",
     "wrapped_depth_own_line.las",
     {1, 2, 3, 3},
     {},
     {},
     -45,
     "wrapped_depth_own_line_chi-45.las"},
    {"ExportFileEvenlySpaced",
     "export_six_samples.dat",
     {1, 2, 3, 4},
     {},
     {},
     0,
     "export_six_samples_chi0.las"},
    {"ExportInFeetUnevenWithALongName",
     "export_feet_long_name_uneven.dat",
     {1, 2, 3, 4},
     {},
     {},
     0,
     "export_feet_long_name_uneven_chi0.las"},
    {"RecordedUpwards",
     "recorded_upwards.las",
     {1, 1, 1, 1},
     {},
     {},
     0,
     "recorded_upwards_chi0.las"},
};

// A written file still says which well it is from: the source's other ~Well items follow the
// depth items in their order and as they stood, for a LAS 2.0, a LAS 1.2 and a wrapped source;
// an export file has none. The file reads back with the same items.
TEST(LasWriterWellItems, SourceItemsStandAfterTheDepthItems) {
    struct Case {
        std::string path;
        std::vector<int> curves;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases = {
        {VELKARO_SAMPLE_WELL,
         {1, 2, 3, 4},
         {" COMP.          VELKARO SYNTHETICS     : COMPANY",
          " WELL.          SAMPLE-1               : WELL",
          " FLD .          ROCK PHYSICS MODEL     : FIELD",
          " SRVC.          tools/make-sample-well.py : SERVICE COMPANY",
          " DATE.          2026-12-15             : LOG DATE"}},
        {TestFilePath("well_items_between_depth_items.las"),
         {1, 2, 3, 1},
         {" COMP.       ACME OIL : COMPANY", " WELL.       A-1 : WELL",
          " LOC .       12 KM N OF X: 3 : LOCATION, a colon in the value",
          " UWI .              : UNIQUE WELL ID, left empty"}},
        {TestFilePath("well_items_wrapped.las"),
         {1, 2, 3, 3},
         {" FLD .   NORTH FIELD : FIELD", " DATE.   2026-12-15 : LOG DATE"}},
        {TestFilePath("export_six_samples.dat"), {1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const OpenedLogFile opened = OpenWellLogFile(c.path);
        AnalysisSettings choices;
        choices.Vp = CurveChoice::AtColumn(c.curves[0]);
        choices.Vs = CurveChoice::AtColumn(c.curves[1]);
        choices.Den = CurveChoice::AtColumn(c.curves[2]);
        choices.Target = CurveChoice::AtColumn(c.curves[3]);
        choices.VpUnit = choices.VsUnit = VelocityConversion::Unchanged;
        choices.Scan.Resamples = 0;
        const std::string written =
            LasFileText(AnalyseLogFile(MakeAnalysisRequest(opened, choices)), 0);
        const std::string start = "~Well Information Section\r\n#\r\n";
        const std::size_t from = written.find(start) + start.size();
        const std::size_t to = written.find("#\r\n~Curve Information Section");
        ASSERT_LT(from, to);
        std::vector<std::string> lines;
        for (std::size_t at = from; at < to;) {
            const std::size_t end = written.find("\r\n", at);
            lines.push_back(written.substr(at, end - at));
            at = end + 2;
        }
        ASSERT_EQ(lines.size(), 4 + c.items.size());
        const char* depthItems[] = {"STRT", "STOP", "STEP", "NULL"};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(lines[i].substr(1, 4), depthItems[i]);
        }
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), c.items);
        const OpenedLogFile back = ScanLogText(written, LogFileFormat::Las);
        EXPECT_EQ(back.WellItems, c.items);
        EXPECT_TRUE(back.Warnings.empty());
    }
}

void PrintTo(const WriterCase& c, std::ostream* os) {
    *os << c.name;
}

class LasWriterFile : public ::testing::TestWithParam<WriterCase> {};

TEST_P(LasWriterFile, MatchesTheFileWrittenByHand) {
    const WriterCase& c = GetParam();
    EXPECT_EQ(LasFileText(Analyse(c.input, c.curves, c.top, c.bottom), c.chi),
              ReadTestFile(std::string("expected/") + c.expected));
}

// A written file reads back as the analysed file with one more curve, EEI, each value as
// written to 8 significant digits.
TEST_P(LasWriterFile, ReadsBackWithOneMoreCurve) {
    const WriterCase& c = GetParam();
    const AnalysisOutcome analysis = Analyse(c.input, c.curves, c.top, c.bottom);
    const WindowAnalysis& state = analysis.Result;
    const std::string text = LasFileText(analysis, c.chi);
    const OpenedLogFile back = ScanLogText(text, LogFileFormat::Las);
    EXPECT_TRUE(back.Warnings.empty()) << back.Warnings.front();
    ASSERT_EQ(back.CurveLines.size(), analysis.Source.CurveLines.size() + 1);
    EXPECT_EQ(back.NullValue, -999.25);
    EXPECT_EQ(back.WrapMode, false);
    EXPECT_EQ(back.Top, state.FirstDepth);
    EXPECT_EQ(back.Bottom, state.LastDepth);
    const LogData data =
        ReadLogData(text, LogFileFormat::Las, static_cast<int>(back.CurveLines.size()), {});
    EXPECT_FALSE(data.Reversed);
    const TVector eei = state.EEIRows.Row(c.chi);
    for (std::size_t i = 0; i < state.DepthWin.size(); ++i) {
        const std::size_t sample = static_cast<std::size_t>(analysis.Window.TopIndex) + i;
        EXPECT_EQ(data.Curves[0][i], state.DepthWin[i]);
        for (std::size_t k = 1; k <= back.CurveLines.size() - 1; ++k) {
            const double written =
                k < back.CurveLines.size() - 1 ? analysis.Data.Curves[k][sample] : eei[i];
            const double read = data.Curves[k][i];
            if (written == state.WindowNullValue) {
                EXPECT_EQ(read, -999.25) << "curve " << k << " row " << i;
            } else {
                EXPECT_LE(std::fabs(read - written), 5e-8 * std::fabs(written))
                    << "curve " << k << " row " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AnalysedFiles, LasWriterFile, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// One sample, no curve but the depth, a LAS file in feet: the EEI curve is number 2 and the well
// items carry the depth curve's unit.
TEST(LasWriterCases, OneSampleAndTheDepthCurveOnly) {
    AnalysisOutcome analysis;
    const CurveItem depth = CurveItemOf(" DEPT.FT : Depth", LogFileFormat::Las);
    analysis.Source = {"well.las", LogFileFormat::Las, {depth}, 0.25, {}, {}};
    analysis.Data.Curves = {{5000.25}};
    WindowAnalysis& state = analysis.Result;
    state.DepthWin = {5000.25};
    state.FirstDepth = state.LastDepth = 5000.25;
    state.WindowLast = 0;
    state.WindowNullValue = -999.25;
    // EEI is its scale where every logarithm is 0.
    state.EEIRows = EEILogs({0.0}, {0.0}, {0.0}, {1}, 1234.5678, 0.25, -999.25);
    EXPECT_EQ(LasFileText(analysis, 30),
              ReadTestFile("expected/one_sample_depth_only_feet_chi30.las"));
}

// A depth whose text to four decimals would be longer than any reader takes (a file or an
// array may hold depths up to 1.8E308) is written with an exponent, and the file reads back; a
// depth of a real well beside it keeps its four decimals.
TEST(LasWriterCases, RegressionDepthsBeyondAFixedTextReadBack) {
    const std::vector<double> depths = {-1e300, 1500.25, 6.4797676e289};
    AnalysisOutcome analysis;
    analysis.Source = {"well.las", LogFileFormat::Las,
                       {CurveItemOf(" DEPT.M : Depth", LogFileFormat::Las)}, 0.25, {}, {}};
    analysis.Data.Curves = {SampleVector(depths.begin(), depths.end())};
    WindowAnalysis& state = analysis.Result;
    state.DepthWin.assign(depths.begin(), depths.end());
    state.FirstDepth = depths.front();
    state.LastDepth = depths.back();
    state.WindowLast = 2;
    state.WindowNullValue = -999.25;
    state.EEIRows = EEILogs({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 1234.5678, 0.25, -999.25);
    const std::string text = LasFileText(analysis, 30);
    EXPECT_NE(text.find("\r\n 1500.2500 "), std::string::npos) << text;
    const LogData back = ReadLogData(text, LogFileFormat::Las, 2, {});
    ASSERT_EQ(back.Curves[0].size(), depths.size());
    for (std::size_t i = 0; i < depths.size(); ++i) {
        EXPECT_LE(std::fabs(back.Curves[0][i] - depths[i]), 1e-14 * std::fabs(depths[i])) << i;
    }
}

TEST(LasWriterCases, DepthUnitOfTheFile) {
    const struct {
        LogFileFormat format;
        const char* line;
        const char* unit;
    } cases[] = {
        {LogFileFormat::Las, " DEPT.FT : Depth", "FT"},
        {LogFileFormat::Las, " DEPT.M : Depth", "M"},
        {LogFileFormat::Las, " DEPT. : Depth", "M"},
        {LogFileFormat::Export, "MD (ft)", "FT"},
        {LogFileFormat::Export, "MD (m)", "M"},
        {LogFileFormat::Export, "MD", "M"},
    };
    for (const auto& c : cases) {
        AnalysedFile file;
        file.Format = c.format;
        file.CurveLines = {CurveItemOf(c.line, c.format)};
        EXPECT_EQ(DepthUnit(file), c.unit) << c.line;
    }
}

} // namespace
} // namespace velkaro
