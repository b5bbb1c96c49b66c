#include "CorrelationOracle.h"
#include "LasText.h"
#include "SyntheticWell.h"
#include "eei/Analysis.h"
#include "support/SettingsByName.h"
#include "welllog/LogFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Which logs the physical ranges are checked on: the elastic logs, the target and every further
// target, each by its own unit, and never the colour log.

namespace velkaro {
namespace {

constexpr double kNull = -999.25;

// The well's four logs by name, with the ranges checked (the default) and no bootstrap.
AnalysisSettings WellChoices() {
    AnalysisSettings choices = ByName("VP", "VS", "RHOB", "TGT");
    choices.Scan.Resamples = 0;
    return choices;
}

// A synthetic well as a LAS file (Vp and Vs in m/s, density in g/cc, the target in v/v, all
// inside their ranges) with a further log beside, analysed with `choices`.
WindowAnalysis AnalysedWith(const Well& well, const Column& extra,
                            const AnalysisSettings& choices) {
    const std::string text = LasText(well.depth, {{"VP", "M/S", well.vp},
                                                  {"VS", "M/S", well.vs},
                                                  {"RHOB", "G/CC", well.den},
                                                  {"TGT", "V/V", well.target},
                                                  extra});
    const OpenedLogFile file = ScanLogText(text, LogFileFormat::Las);
    return AnalyseLogText(text, MakeAnalysisRequest(file, choices)).Result;
}

// The colour log only colours the crossplot's points: any value is a colour, and none is a spike
// that could spoil a correlation. Values of a million either way lie outside the range of every
// quantity in every unit the table knows, so whichever range a colour curve's unit could be
// taken for, none may be applied.
TEST(RangeCheckScope, TheColourLogKeepsValuesOutsideEveryRange) {
    const Well well = MakeWell(300, 31, 0.02);
    std::vector<double> colour = well.color;
    colour[10] = 1e6;
    colour[20] = -1e6;
    for (const char* unit : {"GAPI", "V/V", "PU", "G/CC", "M/S"}) {
        SCOPED_TRACE(unit);
        AnalysisSettings choices = WellChoices();
        choices.Color = CurveChoice::Named("CLR");
        const WindowAnalysis w = AnalysedWith(well, {"CLR", unit, colour}, choices);
        EXPECT_EQ(w.ColorMin, -1e6);
        EXPECT_EQ(w.ColorMax, 1e6);
        EXPECT_EQ(std::vector<double>(w.ColorWin.begin(), w.ColorWin.end()), colour);
        EXPECT_TRUE(w.SetAside.empty()) << w.SetAside.front().Log << " has samples set aside";
    }
}

// A further target is checked against the range of its own unit: a sample outside it is left
// out of that target's correlations, as the target's own would be, and the report says so. The
// expected correlations are the oracle's over the samples left. Further target: the well's
// shale fraction, as v/v or scaled to a gamma ray in API units.
TEST(RangeCheckScope, AFurtherTargetIsCorrelatedWithoutItsSamplesOutsideItsRange) {
    const struct {
        const char* unit;
        double factor;
        double low, high, belowLow, aboveHigh;
        const char* reported;
    } cases[] = {
        {"V/V", 1, -0.15, 1.5, -0.2, 5,
         "VSH: 2 samples outside -0.15 to 1.5 (V/V) set aside (first at 1506.096)"},
        {"GAPI", 150, 0, 1000, -50, 1200,
         "VSH: 2 samples outside 0 to 1000 (GAPI) set aside (first at 1506.096)"},
    };
    const Well well = MakeWell(300, 32, 0.02);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        std::vector<double> vsh = well.color;
        for (double& v : vsh) {
            v = v == kNull ? v : v * c.factor;
        }
        std::vector<double> left = vsh;
        vsh[40] = c.aboveHigh;
        vsh[70] = c.belowLow;
        left[40] = left[70] = kNull;

        AnalysisSettings choices = WellChoices();
        choices.AlsoTargets = {CurveChoice::Named("VSH")};
        const WindowAnalysis w = AnalysedWith(well, {"VSH", c.unit, vsh}, choices);
        ASSERT_EQ(w.AlsoTargetCorr.size(), 1u);
        const TargetCorrelation& also = w.AlsoTargetCorr[0];
        ASSERT_EQ(also.Error, "");
        ASSERT_EQ(also.ChiCorr.size(), 181u);
        for (const int chi : {-60, 0, 35}) {
            const long double expected =
                OracleCorrelation(well.vp, well.vs, well.den, left, chi, kNull);
            EXPECT_NEAR(also.ChiCorr[ChiIndex(chi)], static_cast<double>(expected), 1e-12)
                << "chi " << chi;
        }
        // The two samples move r well beyond the tolerance: the fixture can show the fault.
        EXPECT_GT(std::fabs(OracleCorrelation(well.vp, well.vs, well.den, vsh, 0, kNull) -
                            OracleCorrelation(well.vp, well.vs, well.den, left, 0, kNull)),
                  1e-3);

        ASSERT_EQ(w.SetAside.size(), 1u);
        const SetAsideSamples& setAside = w.SetAside.front();
        EXPECT_EQ(setAside.Log, "VSH");
        EXPECT_EQ(setAside.Count, 2);
        EXPECT_EQ(setAside.FirstDepth, well.depth[40]);
        ASSERT_TRUE(setAside.Outside.has_value());
        EXPECT_EQ(setAside.Outside->Low, c.low);
        EXPECT_EQ(setAside.Outside->High, c.high);
        const std::vector<std::string> report = ParametersReport(w, NumberFormat{});
        EXPECT_NE(std::find(report.begin(), report.end(), c.reported), report.end())
            << "the parameters report says what was set aside";
    }
}

} // namespace
} // namespace velkaro
