#include "eei/Analysis.h"

#include "welllog/Errors.h"

#include "SyntheticWell.h"
#include "TestFiles.h"
#include "support/CurveItems.h"
#include "support/SettingsByName.h"
#include "support/Refusal.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace velkaro {
namespace {

// The sample well's curves: DEPT, DT, DTS, RHOB, SW, VSH, PHIE, GR.
OpenedLogFile SampleWell() {
    return OpenWellLogFile(VELKARO_SAMPLE_WELL);
}

TEST(MakeAnalysisRequestCases, CurvesByNameInAnyCaseOrByColumn) {
    AnalysisSettings choices = ByName("dt", "3", "Rhob", "SW");
    choices.Vs = CurveChoice::Named("2");
    choices.Den = CurveChoice::AtColumn(3);
    choices.Color = CurveChoice::Named("vsh");
    choices.VpUnit = VelocityConversion::UsPerFtToMPerS;
    const AnalysisRequest request = MakeAnalysisRequest(SampleWell(), choices);
    EXPECT_EQ(request.Path, VELKARO_SAMPLE_WELL);
    EXPECT_EQ(request.Format, LogFileFormat::Las);
    EXPECT_EQ(request.CurveCount, 8);
    EXPECT_EQ(request.NullValue, -999.25);
    EXPECT_FALSE(request.WrapMode);
    EXPECT_EQ(request.DeclaredDepthStep, 0.1524);
    EXPECT_EQ(
        (std::vector<int>{request.Vp, request.Vs, request.Den, request.Target, request.Color}),
        (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(request.VpUnit.Code, VelocityConversion::UsPerFtToMPerS);
    EXPECT_EQ(request.VpUnit.Source, UnitSource::Chosen);
    // No conversion chosen for Vs: DTS's header unit, US/F, calls for one to m/s.
    EXPECT_EQ(request.VsUnit.Code, VelocityConversion::UsPerFtToMPerS);
    EXPECT_EQ(request.VsUnit.Source, UnitSource::Header);
    EXPECT_EQ(request.VsUnit.Unit, "m/s");
    // No window given: the file's depth range as the window's edits show it.
    EXPECT_EQ(request.Top, 1800.0);
    EXPECT_EQ(request.Bottom, 2449.986);
    EXPECT_EQ(request.Color, 5);
    EXPECT_EQ(MakeAnalysisRequest(SampleWell(), ByName("1", "2", "3", "4")).Color, -1)
        << "no colour chosen: no colour log";
}

// A well whose curves are called by digits: "2" is column 1 and "1" column 2. A text taken as a
// column number or as a name only finds other curves, and a name only is never a column.
TEST(MakeAnalysisRequestCases, NamesOnlyTakeATextOfDigitsAsACurvesName) {
    const OpenedLogFile file =
        ScanLogText("~W\n NULL. -999.25 :\n~C\n DEPT.M :\n 2 .M/S :\n 1 .M/S :\n RHOB.G/C3 :\n"
                    " SW.V/V :\n~A\n 1000 3000 1500 2.3 0.2\n",
                    LogFileFormat::Las);
    struct Case {
        CurveChoice vp, vs;
        int vpColumn, vsColumn; // the file's columns, by hand
    };
    const std::vector<Case> cases = {
        {CurveChoice::Named("2"), CurveChoice::Named("1"), 2, 1},
        {CurveChoice::NamesFirstOf({"2"}), CurveChoice::NamesFirstOf({"1"}), 1, 2},
        {CurveChoice::NamesFirstOf({"DT", "2"}), CurveChoice::NamesFirstOf({"3", "1"}), 1, 2},
        {CurveChoice::AtColumn(2), CurveChoice::AtColumn(1), 2, 1},
    };
    for (const Case& c : cases) {
        AnalysisSettings choices = ByName("", "", "RHOB", "SW");
        choices.Vp = c.vp;
        choices.Vs = c.vs;
        const AnalysisRequest request = MakeAnalysisRequest(file, choices);
        EXPECT_EQ(request.Vp, c.vpColumn) << c.vp.Label();
        EXPECT_EQ(request.Vs, c.vsColumn) << c.vs.Label();
    }
    AnalysisSettings noSuchName = ByName("2", "1", "RHOB", "SW");
    noSuchName.Den = CurveChoice::NamesFirstOf({"3"});
    ExpectRefusal<AnalysisError>([&] { MakeAnalysisRequest(file, noSuchName); },
                                 "The file has no curve named \"3\" for the density log (its "
                                 "curves: DEPT, 2, 1, RHOB, SW).");
}

TEST(MakeAnalysisRequestCases, RefusesChoicesTheFileCannotMeet) {
    struct Case {
        AnalysisSettings choices;
        const char* message;
    };
    AnalysisSettings noVs = ByName("DT", "", "RHOB", "SW");
    noVs.Vp = CurveChoice::AtColumn(-1);
    AnalysisSettings colourTooFar = ByName("DT", "DTS", "RHOB", "SW");
    colourTooFar.Color = CurveChoice::AtColumn(8);
    // Vs estimated by the sand-shale mix needs its shale volume, which a front end building the
    // settings itself may leave out; and the estimate needs Vp in a unit of velocity.
    AnalysisSettings mixWithoutShale = ByName("DT", "", "RHOB", "SW");
    mixWithoutShale.VsFrom = VsFromVp{VsRelation::GcMix, {}};
    mixWithoutShale.VpUnit = VelocityConversion::UsPerFtToMPerS;
    AnalysisSettings slownessUnconverted = ByName("DT", "", "RHOB", "SW");
    slownessUnconverted.VsFrom = VsFromVp{VsRelation::Mudrock, {}};
    slownessUnconverted.VpUnit = VelocityConversion::Unchanged;
    const std::vector<Case> cases = {
        {mixWithoutShale, "No curve is chosen for the shale volume of the Vs estimate."},
        {slownessUnconverted, "Vs cannot be estimated from Vp: the unit of Vp \"US/F\" is not "
                              "m/s, ft/s or km/s. Choose the conversion of Vp to m/s or ft/s."},
        {noVs, "No curve is chosen for the Vp log."},
        {ByName("DT", "DTS", "", "SW"), "No curve is chosen for the density log."},
        {ByName("DT", "DTS", "RHOB", ""), "No curve is chosen for the target log."},
        {ByName("DT", "12", "RHOB", "SW"),
         "Column 12, chosen for the Vs log, is not in the file: its curves are numbered 0 to 7."},
        {colourTooFar, "Column 8, chosen for the colour log, is not in the file: its curves are "
                       "numbered 0 to 7."},
        {ByName("DT", "DTS", "RHOZ", "SW"),
         "The file has no curve named \"RHOZ\" for the density log (its curves: DEPT, DT, DTS, "
         "RHOB, SW, VSH, PHIE, GR)."},
    };
    for (const Case& c : cases) {
        ExpectRefusal<AnalysisError>([&] { MakeAnalysisRequest(SampleWell(), c.choices); },
                                     c.message, c.message);
    }

    OpenedLogFile noData = ScanLogText("~W\n NULL. -1 :\n~C\n DEPT.M :\n~A\n", LogFileFormat::Las);
    ExpectRefusal<AnalysisError>(
        [&] { MakeAnalysisRequest(noData, ByName("0", "0", "0", "0")); },
        "The file holds no data record to take the window's top from: give the top depth.");
}

// Zones of one well read once, against the same windows analysed one run each. The sample well
// runs from 1800 to 2449.986 m in steps of 0.1524 m: 1952.4 and 2104.8 are samples (1000 and
// 2000), 2000 and 2200 fall between samples, and a window end between samples takes the sample
// above it.
TEST(AnalyseLogFileWindowsCases, EachZoneAsItsOwnWindowedRun) {
    struct Case {
        DepthRange range;
        double firstDepth, lastDepth; // worked out by hand; 0, 0: the window is refused
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {{1000, 1500}, 0, 0, "lies above the log"},
        {{1500, 1952.4}, 1800, 1952.4, nullptr},
        {{1952.4, 2000}, 1952.4, 1999.9488, nullptr},
        {{2000, 2104.8}, 1999.9488, 2104.8, nullptr},
        {{2104.8, 2200}, 2104.8, 2199.8976, nullptr},
        {{2200, std::nullopt}, 2199.8976, 2449.986, nullptr},
        {{3000, std::nullopt}, 0, 0, "lies below the log"},
    };
    AnalysisSettings choices = ByName("DT", "DTS", "RHOB", "SW");
    choices.AlsoTargets = {CurveChoice::Named("VSH")};
    choices.Scan.Resamples = 200;
    choices.KeepAllCurves = false;
    const OpenedLogFile file = SampleWell();
    std::vector<DepthRange> ranges;
    for (const Case& c : cases) {
        ranges.push_back(c.range);
    }
    std::vector<std::size_t> seen;
    AnalyseLogFileWindows(
        MakeAnalysisRequest(file, choices), ranges,
        [&](std::size_t i, const AnalysisOutcome* zone, const std::exception* error) {
            seen.push_back(i);
            const Case& c = cases[i];
            SCOPED_TRACE(c.range.Top);
            AnalysisSettings windowed = choices;
            windowed.Top = c.range.Top;
            // Without a bottom, the zone runs to the last depth, or ends at a top below it.
            windowed.Bottom = c.range.Bottom.value_or(std::max(c.range.Top, 2449.986));
            if (c.refusal != nullptr) {
                ASSERT_EQ(zone, nullptr);
                ASSERT_NE(error, nullptr);
                EXPECT_NE(std::string(error->what()).find(c.refusal), std::string::npos)
                    << error->what();
                ExpectRefusal<AnalysisError>(
                    [&] { AnalyseLogFile(MakeAnalysisRequest(file, windowed)); }, error->what(),
                    "the same words as a windowed run");
                return;
            }
            ASSERT_NE(zone, nullptr) << (error != nullptr ? error->what() : "");
            EXPECT_EQ(zone->Result.FirstDepth, c.firstDepth);
            EXPECT_EQ(zone->Result.LastDepth, c.lastDepth);
            const AnalysisOutcome run = AnalyseLogFile(MakeAnalysisRequest(file, windowed));
            EXPECT_EQ(zone->Window.TopIndex, run.Window.TopIndex);
            EXPECT_EQ(zone->Window.BottomIndex, run.Window.BottomIndex);
            EXPECT_EQ(zone->Result.ChiCorr, run.Result.ChiCorr);
            EXPECT_EQ(zone->Result.AlsoTargetCorr[0].ChiCorr, run.Result.AlsoTargetCorr[0].ChiCorr);
            EXPECT_EQ(zone->Result.K, run.Result.K);
            EXPECT_EQ(zone->Result.Peak.ChiLow, run.Result.Peak.ChiLow);
            EXPECT_EQ(zone->Result.Peak.ChiHigh, run.Result.Peak.ChiHigh);
        });
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
}

// A further target the well lacks fails alone: the target and the other further targets keep
// their correlations, the same as without it.
TEST(MakeAnalysisRequestCases, AMissingFurtherTargetSparesTheRest) {
    AnalysisSettings choices = ByName("DT", "DTS", "RHOB", "SW");
    choices.Scan.Resamples = 0;
    choices.AlsoTargets = {CurveChoice::Named("VSH"), CurveChoice::FirstOf({"NPHI", "TNPH"}),
                           CurveChoice::Named("PHIE")};
    const AnalysisOutcome with = AnalyseLogFile(MakeAnalysisRequest(SampleWell(), choices));
    choices.AlsoTargets.erase(choices.AlsoTargets.begin() + 1);
    const AnalysisOutcome without = AnalyseLogFile(MakeAnalysisRequest(SampleWell(), choices));
    const WindowAnalysis& w = with.Result;
    ASSERT_EQ(w.AlsoTargetCorr.size(), 3u);
    EXPECT_EQ(w.ChiCorr, without.Result.ChiCorr);
    EXPECT_EQ(w.AlsoTargetCorr[0].ChiCorr, without.Result.AlsoTargetCorr[0].ChiCorr);
    EXPECT_EQ(w.AlsoTargetCorr[2].ChiCorr, without.Result.AlsoTargetCorr[1].ChiCorr);
    EXPECT_TRUE(w.AlsoTargetCorr[1].ChiCorr.empty());
    EXPECT_EQ(w.AlsoTargetCorr[1].Error,
              "The file has no curve named \"NPHI\" or \"TNPH\" for the further target log (its "
              "curves: DEPT, DT, DTS, RHOB, SW, VSH, PHIE, GR).");
    // A missing main target still fails the well.
    choices.Target = CurveChoice::Named("NPHI");
    ExpectRefusal<AnalysisError>([&] { MakeAnalysisRequest(SampleWell(), choices); },
                                 "The file has no curve named \"NPHI\" for the target log (its "
                                 "curves: DEPT, DT, DTS, RHOB, SW, VSH, PHIE, GR).",
                                 "main target");
}

TEST(AnalyseLogTextCases, RegressionCurveOutsideTheFileIsAnAnalysisError) {
    AnalysisRequest request;
    request.CurveCount = 2;
    request.Vp = 1, request.Vs = 1, request.Den = 1, request.Target = 2;
    ExpectRefusal<AnalysisError>([&] { AnalyseLogText("~A\n1 2\n2 3\n", request); },
                                 "Curve 2 is not in the file: its curves are numbered 0 to 1.");
    request.Target = 1;
    request.Color = 7;
    ExpectRefusal<AnalysisError>(
        [&] { AnalyseLogText("~A\n1 2\n2 3\n", request); },
        "The colour curve 7 is not in the file: its curves are numbered 0 to 1.");
}

// The analysis reads the data again: they must be read as opening the file found them, a
// UTF-16 file decoded, LAS 3.0 data found among other data sets and cut at their delimiter.
TEST(AnalyseLogFileCases, DataReadAsOpeningTheFileFoundThem) {
    struct Case {
        const char* file;
        std::vector<SampleVector> expected;
    };
    const std::vector<Case> cases = {
        {"utf16_big_endian_without_byte_order_mark.las",
         {{2000.0, 2000.5, 2001.0}, {95.5, 96.0, 97.25}, {2.40, -999.25, 2.44}}},
        {"version_3_comma_delimited.las",
         {{1000.0, 1000.5, 1001.0}, {88.5, 89.25, 90.0}, {2.31, -999.25, 2.35}}},
        {"version_3_tab_delimited.las", {{2500.0, 2500.5, 2501.0}, {150.5, 151.0, -999.25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const OpenedLogFile file = OpenWellLogFile(TestFilePath(c.file));
        // One curve in every part, as it is: converting the velocities would make EEI at chi 0,
        // velocity times density, the same at every sample.
        AnalysisSettings choices = ByName("1", "1", "1", "1");
        choices.VpUnit = choices.VsUnit = VelocityConversion::Unchanged;
        const AnalysisOutcome outcome = AnalyseLogFile(MakeAnalysisRequest(file, choices));
        EXPECT_EQ(outcome.Data.Curves, c.expected);
    }
}

TEST(MakeAnalysisRequestCases, CarriesHowTheFileIsRead) {
    const AnalysisRequest utf16 = MakeAnalysisRequest(
        OpenWellLogFile(TestFilePath("utf16_little_endian_with_byte_order_mark.las")),
        ByName("1", "1", "1", "1"));
    EXPECT_EQ(utf16.Encoding, TextEncoding::Utf16LittleEndian);
    EXPECT_FALSE(utf16.LasVersion3);
    const AnalysisRequest commas = MakeAnalysisRequest(
        OpenWellLogFile(TestFilePath("version_3_comma_delimited.las")), ByName("1", "1", "1", "1"));
    EXPECT_EQ(commas.Encoding, TextEncoding::EightBit);
    EXPECT_EQ(commas.Delimiter, LasDelimiter::Comma);
    EXPECT_TRUE(commas.LasVersion3);
}

TEST(ParametersReportCases, MeansThenWhatWasSetAside) {
    WindowAnalysis result;
    result.AvgVp = 3456.789;
    result.AvgVs = 1723.4;
    result.AvgDen = 2.345678;
    result.SetAside = {{"Vp", 3, 0, 3539.5, std::nullopt},
                       {"Vs", 1, 1, 1500.1524, std::nullopt},
                       {"Den", 2, 1, 2000.25, std::nullopt},
                       {"NPHI", 7, 0, 9001, PhysicalRange{-0.15, 1.5, "V/V_DECIMAL"}}};
    result.VpUnit = {VelocityConversion::UsPerFtToMPerS, UnitSource::Header, "m/s"};
    result.VsUnit = {VelocityConversion::Unchanged, UnitSource::Chosen, ""};
    result.Notes = {"A note."};
    EXPECT_EQ(ParametersReport(result, {}),
              (std::vector<std::string>{
                  "EEI parameters:", "avg Vp:\t3457", "avg Vs:\t1723", "avg Den:\t2.346",
                  "Vp: 3 samples <= 0 set aside (first at 3539.5)",
                  "Vs: 1 sample not finite set aside (first at 1500.1524)",
                  "Den: 2 samples <= 0 or not finite set aside (first at "
                  "2000.25)",
                  "NPHI: 7 samples outside -0.15 to 1.5 (V/V_DECIMAL) set aside (first at 9001)",
                  "Units: Vp us/ft \u2192 m/s (from the header), Vs no conversion", "A note."}));
    EXPECT_EQ(ParametersReport(result, {",", "."})[3], "avg Den:\t2,346");
}

// The correlation table: a header naming each target (a name with a comma quoted), then one row
// per whole chi with every digit of r; a further target without correlations leaves its field
// empty. Worked out by hand for r = chi / 100 and a further target of 0.5 everywhere.
TEST(CorrelationTableCases, OneRowPerChiAndAColumnPerTarget) {
    WindowAnalysis result;
    for (int chi = kChiMin; chi <= kChiMax; ++chi) {
        result.ChiCorr.push_back(chi / 100.0);
    }
    result.AlsoTargetCorr = {{TVector(181, 0.5), "", {}}, {{}, "does not vary", {}}};
    const std::string csv = CorrelationCsv(result, "SW", {"PHI,E", "FLAT"});
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < csv.size();) {
        const std::size_t end = csv.find('\n', at);
        lines.push_back(csv.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 182u);
    EXPECT_EQ(lines[0], "chi,SW,\"PHI,E\",FLAT");
    EXPECT_EQ(lines[1], "-90,-0.9,0.5,");
    EXPECT_EQ(lines[91], "0,0,0.5,");
    EXPECT_EQ(lines[108], "17,0.17,0.5,");
    EXPECT_EQ(lines[181], "90,0.9,0.5,");
}

// A constant given is checked by the rule every front end checks its settings by, before any
// constant is taken from the logs: a window's scan and EEI of logs given whole refuse alike,
// even logs with no valid sample, which could give no constant of their own.
TEST(ChiScanGivenConstants, OutsideTheirRuleAreRefusedBeforeTheLogsAreLookedAt) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const char* const notPositive = "The normalisation constants of EEI must be positive numbers; ";
    const char* const notK = "K, a mean of (Vs/Vp)^2, must be a finite number of 0 or more; ";
    struct Case {
        std::optional<NormConstants> norms;
        std::optional<double> k;
        std::string message;
    };
    const std::vector<Case> cases = {
        {NormConstants{0, 0, 0}, std::nullopt, notPositive + std::string("0 is not.")},
        {NormConstants{3000, -1500, 2.3}, std::nullopt, notPositive + std::string("-1500 is not.")},
        {NormConstants{3000, 1500, inf}, std::nullopt, notPositive + std::string("+Inf is not.")},
        {NormConstants{nan, 1500, 2.3}, 0.25, notPositive + std::string("Nan is not.")},
        {std::nullopt, nan, notK + std::string("Nan is not.")},
        {std::nullopt, -0.1, notK + std::string("-0.1 is not.")},
        {NormConstants{3000, 1500, 2.3}, inf, notK + std::string("+Inf is not.")},
    };
    const Well well = MakeWell(6, 10, 0.0);
    const std::vector<double> none(6, -1.0); // no valid sample
    const std::vector<double> chis = {0, 30};
    std::vector<double> rows(chis.size() * 6);
    for (const Case& c : cases) {
        ScanInput input = ScanInputOf(well);
        input.Settings.Norms = c.norms;
        input.Settings.K = c.k;
        ExpectRefusal<AnalysisError>([&] { ScanChiAngles(input); }, c.message, c.message);
        ExpectRefusal<AnalysisError>(
            [&] { EEIOfLogs(well.vp, well.vs, well.den, chis, c.norms, c.k, rows.data()); },
            c.message, c.message);
        ExpectRefusal<AnalysisError>(
            [&] { EEIOfLogs(none, none, none, chis, c.norms, c.k, rows.data()); }, c.message,
            c.message);
    }
}

} // namespace
} // namespace velkaro
