#include "app/AnalysisState.h"
#include "app/WindowChoices.h"
#include "eei/Analysis.h"

#include "TestFiles.h"
#include "support/SettingsByName.h"

#include <gtest/gtest.h>

#include <string>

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
