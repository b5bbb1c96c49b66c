#include "app/AnalysisState.h"
#include "app/ScreenFit.h"
#include "app/WindowChoices.h"
#include "eei/Analysis.h"

#include "TestFiles.h"
#include "support/SettingsByName.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace velkaro {
namespace {

TEST(MissingCurveMessageCases, TheFirstCurveNotChosenInTheWindowsWords) {
    struct Case {
        AnalysisSettings choices;
        std::optional<std::string> message;
    };
    const Case cases[] = {
        {ByName("", "", "RHOB", "SW"), "Choose Log for P-wave!"},
        {ByName("DT", "", "RHOB", "SW"), "Choose Log for S-wave!"},
        {ByName("DT", "DTS", "", "SW"), "Choose Log for Density!"},
        {ByName("DT", "DTS", "RHOB", ""), "Choose Log for Target!"},
        {ByName("DT", "DTS", "RHOB", "SW"), std::nullopt},
        {[] {
             AnalysisSettings estimated = ByName("DT", "", "RHOB", "SW");
             estimated.VsFrom = VsFromVp{};
             return estimated;
         }(),
         std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MissingCurveMessage(c.choices), c.message);
    }
}

TEST(ColorCurveOfEntryCases, TheLastEntryIsNoColourLog) {
    EXPECT_EQ(ColorCurveOfEntry(5, 9), 5);
    EXPECT_EQ(ColorCurveOfEntry(8, 9), -1);
    EXPECT_EQ(ColorCurveOfEntry(-1, 9), -1);
    EXPECT_EQ(ColorCurveOfEntry(0, 1), -1);
}

// The mix is offered once for each curve of shale or clay volume, weighing by that curve's
// column; a curve of text by such a name holds no volume to weigh by.
TEST(VsEstimateEntryCases, TheMixByEachShaleVolumeCurveInTheFilesOrder) {
    std::vector<CurveItem> curves;
    for (const char* line : {"DEPT.M :", "DT.US/F :", "vcl_gr.V/V :", "GR.GAPI :", "VSHALE.V/V :",
                             "VSH_FLAG. : shale flag, as text"}) {
        curves.push_back(CurveItemOf(line, LogFileFormat::Las));
    }
    curves.back().Text = true;
    const std::vector<VsEstimateEntry> entries = VsEstimateEntries(curves);
    ASSERT_EQ(entries.size(), 7u);
    const std::tuple<std::size_t, const char*, VsRelation, int> expected[] = {
        {0, "Estimate from Vp: mudrock line", VsRelation::Mudrock, -1},
        {4, "Estimate from Vp: Greenberg-Castagna shale", VsRelation::GcShale, -1},
        {5, "Estimate from Vp: Greenberg-Castagna sand-shale mix by vcl_gr", VsRelation::GcMix, 2},
        {6, "Estimate from Vp: Greenberg-Castagna sand-shale mix by VSHALE", VsRelation::GcMix, 4},
    };
    for (const auto& [entry, text, relation, shale] : expected) {
        EXPECT_EQ(entries[entry].Text, text) << entry;
        EXPECT_EQ(entries[entry].From.Relation, relation) << entry;
        EXPECT_EQ(entries[entry].From.Shale.Column, shale) << entry;
    }
}

TEST(FilterIndexCases, OneForLasTwoForExport) {
    EXPECT_EQ(FormatOfFilterIndex(1), LogFileFormat::Las);
    EXPECT_EQ(FormatOfFilterIndex(2), LogFileFormat::Export);
    EXPECT_EQ(FilterIndexOf(LogFileFormat::Las), 1);
    EXPECT_EQ(FilterIndexOf(LogFileFormat::Export), 2);
}

TEST(CommitCases, LogRecordedUpwardsTurnsItsStepRound) {
    const OpenedLogFile file = OpenWellLogFile(TestFilePath("recorded_upwards.las"));
    EXPECT_EQ(file.DepthStep, -0.5) << "as declared until the data are read";
    AnalysisState state;
    state.VpUnit = VelocityConversion::FtPerSToMPerS;
    AnalysisOutcome outcome =
        AnalyseLogFile(MakeAnalysisRequest(file, ByName("GR", "GR", "GR", "GR")));
    EXPECT_EQ(outcome.DepthStep, 0.5);
    CommitAnalysis(state, std::move(outcome));
    EXPECT_EQ(state.Last.DepthStep, 0.5);
    EXPECT_EQ(state.Last.Source.CurveLines, file.CurveLines);
    EXPECT_EQ(state.Last.Data.Curves[0], (TVector{1500.0, 1500.5, 1501.0}));
    EXPECT_EQ(state.Last.Window.BottomIndex, 2);
    EXPECT_EQ(state.Last.Result.WindowLast, 2);
    EXPECT_EQ(state.VpUnit, VelocityConversion::FtPerSToMPerS)
        << "the choice for the next analysis stays";
    EXPECT_EQ(state.Last.Result.VpUnit.Code, VelocityConversion::Unchanged) << "the last one's own";
}

} // namespace
} // namespace velkaro

// A failed comparison of rectangles shows them.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << '(' << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}

namespace velkaro {
namespace {

// A window frame on a screen's available area: never larger than the area, moved the least
// that brings it inside, left where it is when it fits. Worked out by hand.
TEST(FrameOnScreenCases, NoLargerThanTheScreenAndNeverOffIt) {
    struct Case {
        const char* what;
        QRect frame, available, expected;
    };
    const Case cases[] = {
        {"fits: stays", {380, 284, 1159, 631}, {0, 0, 1920, 1200}, {380, 284, 1159, 631}},
        // 1600 x 1200 at a scale of 2 is 800 x 600; the window centred on it started at
        // (400 - 1159 / 2, 300 - 631 / 2) = (-180, -16).
        {"larger than the screen", {-180, -16, 1159, 631}, {0, 0, 800, 600}, {0, 0, 800, 600}},
        {"off the left", {-50, 100, 400, 300}, {0, 0, 1920, 1200}, {0, 100, 400, 300}},
        // 1920 - 400 = 1520, 1200 - 300 = 900.
        {"off the right and bottom", {1800, 1100, 400, 300}, {0, 0, 1920, 1200},
         {1520, 900, 400, 300}},
        // A second screen right of the first, a 40-pixel panel along its top: 984 high.
        {"second screen, left of it", {100, 100, 1159, 631}, {1920, 40, 1280, 984},
         {1920, 100, 1159, 631}},
        {"second screen, too tall", {2000, 0, 1159, 1100}, {1920, 40, 1280, 984},
         {2000, 40, 1159, 984}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameOnScreen(c.frame, c.available), c.expected) << c.what;
    }
}

} // namespace
} // namespace velkaro
