#include "LasText.h"
#include "eei/Analysis.h"
#include "support/Refusal.h"
#include "welllog/Errors.h"
#include "welllog/LogFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Inputs that would give an answer without meaning, each refused or warned of in words that name
// the curve and the fix: swapped or mismatched velocities, a shale curve that is no fraction, a
// correlation of a target with itself.

namespace velkaro {
namespace {

const std::vector<double> kDepth = {1000, 1000.5, 1001, 1001.5, 1002, 1002.5};

// Six samples of a sand-shale sequence, with a shale volume written three ways (a fraction, in
// percent, in percent without a unit) and a gamma ray in API.
std::vector<Column> WellColumns() {
    return {{"VP", "M/S", {3000, 3100, 3200, 3300, 3400, 3500}},
            {"VS", "M/S", {1500, 1560, 1610, 1650, 1720, 1760}},
            {"RHOB", "G/CC", {2.3, 2.32, 2.35, 2.31, 2.4, 2.38}},
            {"SW", "V/V", {0.3, 0.5, 0.7, 0.4, 0.9, 0.6}},
            {"VSH", "V/V", {0.1, 0.3, 0.5, 0.2, 0.8, 0.4}},
            {"VSHP", "%", {10, 30, 50, 20, 80, 40}},
            {"VSHX", "", {10, 30, 50, 20, 80, 40}},
            {"GR", "API", {30, 50, 70, 40, 100, 60}},
            {"DT", "US/F", {101.6, 98.3, 95.25, 92.4, 89.6, 87.1}},
            {"DTS", "US/F", {203.2, 195.4, 189.3, 184.7, 177.2, 173.2}}};
}

AnalysisSettings Choices(const char* vp, const char* vs, const char* target) {
    AnalysisSettings choices;
    choices.Vp = CurveChoice::Named(vp);
    if (vs != nullptr) {
        choices.Vs = CurveChoice::Named(vs);
    }
    choices.Den = CurveChoice::Named("RHOB");
    choices.Target = CurveChoice::Named(target);
    choices.Scan.Resamples = 0;
    return choices;
}

AnalysisSettings Mix(const char* shale, const char* target) {
    AnalysisSettings choices = Choices("VP", nullptr, target);
    choices.VsFrom = VsFromVp{VsRelation::GcMix, CurveChoice::Named(shale)};
    return choices;
}

AnalysisOutcome Analyse(const std::vector<Column>& columns, const AnalysisSettings& choices) {
    const std::string text = LasText(kDepth, columns);
    const OpenedLogFile file = ScanLogText(text, LogFileFormat::Las);
    return AnalyseLogText(text, MakeAnalysisRequest(file, choices));
}

bool HasNote(const WindowAnalysis& result, const std::string& note) {
    return std::find(result.Notes.begin(), result.Notes.end(), note) != result.Notes.end();
}

TEST(InputChecks, InputsWithoutMeaningAreRefusedInWords) {
    struct Case {
        const char* name;
        std::function<AnalysisSettings()> choices;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"Vp and Vs swapped", [] { return Choices("VS", "VP", "SW"); },
         "Vs exceeds Vp in 6 of 6 samples: are the Vp and Vs curves swapped?"},
        {"Vp in ft/s beside Vs in m/s",
         [] {
             AnalysisSettings choices = Choices("DT", "DTS", "SW");
             choices.VpUnit = VelocityConversion::UsPerFtToFtPerS;
             choices.VsUnit = VelocityConversion::UsPerFtToMPerS;
             return choices;
         },
         "Vp is analysed in ft/s and Vs in m/s: K, the mean of (Vs/Vp)^2, needs both in one unit. "
         "Choose the same conversion for Vp and Vs."},
        {"a mix by a gamma ray", [] { return Mix("GR", "SW"); },
         "The shale volume of the Vs estimate, GR, is in API: the mix weighs by a fraction of "
         "shale, 0 to 1. Make a shale volume from it first and mix by that."},
        {"a mix by a volume in percent without its unit", [] { return Mix("VSHX", "SW"); },
         "The shale volume of the Vs estimate, VSHX, is above 1 in 6 of 6 samples: the mix "
         "weighs by a fraction of shale, 0 to 1. Choose a shale volume in V/V, or give the curve "
         "its unit (%) in the header."},
    };
    for (const Case& c : cases) {
        ExpectRefusal<AnalysisError>([&] { Analyse(WellColumns(), c.choices()); }, c.message,
                                     c.name);
    }
}

// Slownesses analysed as they are (a choice the report warns of) have DTS above DT everywhere:
// only logs known to be velocities are held to Vs below Vp.
TEST(InputChecks, SlownessesTakenAsTheyAreAreNotCalledSwapped) {
    AnalysisSettings choices = Choices("DT", "DTS", "SW");
    choices.VpUnit = choices.VsUnit = VelocityConversion::Unchanged;
    const AnalysisOutcome outcome = Analyse(WellColumns(), choices);
    EXPECT_EQ(outcome.Result.ValidVp, 6);
}

// A Vs of 0.87 Vp gives the rock a negative bulk modulus: both velocities of that depth are set
// aside, and counted; 0.86 Vp is rock.
TEST(InputChecks, ImpossibleVelocityRatiosAreSetAsideUnderTheirRule) {
    std::vector<Column> columns = WellColumns();
    columns[1].values[2] = 0.87 * 3200;
    columns[1].values[3] = 0.86 * 3300;
    const AnalysisOutcome outcome = Analyse(columns, Choices("VP", "VS", "SW"));
    const WindowAnalysis& result = outcome.Result;
    EXPECT_EQ(result.ValidVp, 5);
    EXPECT_EQ(result.ValidVs, 5);
    ASSERT_EQ(result.SetAside.size(), 1u);
    EXPECT_EQ(SetAsideText(result.SetAside[0], NumberFormat::Plain()),
              "Vs/Vp: 1 sample at or above 0.866 (no rock has a bulk modulus of 0 or below), Vp "
              "and Vs set aside (first at 1001)");
    // Without the range check, every sample counts, as the user asked.
    AnalysisSettings unchecked = Choices("VP", "VS", "SW");
    unchecked.RangeCheck = false;
    EXPECT_EQ(Analyse(columns, unchecked).Result.ValidVp, 6);
}

// A shale volume in percent is a fraction a hundred times over: the mix by it is the mix by the
// fraction, sample by sample, and says so.
TEST(InputChecks, AShaleVolumeInPercentIsTakenAsItsFraction) {
    const AnalysisOutcome percent = Analyse(WellColumns(), Mix("VSHP", "SW"));
    const AnalysisOutcome fraction = Analyse(WellColumns(), Mix("VSH", "SW"));
    ASSERT_EQ(percent.Result.VsWin.size(), 6u);
    for (std::size_t j = 0; j < 6; ++j) {
        EXPECT_NEAR(percent.Result.VsWin[j], fraction.Result.VsWin[j], 1e-9) << j;
    }
    EXPECT_TRUE(HasNote(percent.Result, "The shale volume VSHP is in %: the mix takes it as a "
                                        "fraction, divided by 100."));
}

TEST(InputChecks, WarningsOfWhatAnEstimateDoesToTheAnswer) {
    const std::string brine =
        "SW: Vs is estimated from Vp by a relation for brine-saturated rock: where the rock holds "
        "oil or gas the estimate is biased, and so is its correlation with a saturation.";
    const std::string circular =
        "Vs is estimated by a mix weighed by VSH, which is also a target: EEI then carries the "
        "target itself, and its correlation with VSH is partly circular. Use a measured Vs or "
        "another relation to judge it.";
    struct Case {
        const char* name;
        std::function<AnalysisSettings()> choices;
        std::vector<std::string> present, absent;
    };
    const std::vector<Case> cases = {
        {"a saturation as a further target",
         [] {
             AnalysisSettings choices = Choices("VP", nullptr, "VSH");
             choices.VsFrom = VsFromVp{VsRelation::Mudrock, {}};
             choices.AlsoTargets = {CurveChoice::Named("SW")};
             return choices;
         },
         {brine},
         {circular}},
        {"a mix by the target", [] { return Mix("VSH", "VSH"); }, {circular}, {brine}},
        {"a mix by a further target",
         [] {
             AnalysisSettings choices = Mix("VSH", "SW");
             choices.AlsoTargets = {CurveChoice::Named("VSH")};
             return choices;
         },
         {circular, brine},
         {}},
        {"a measured Vs", [] { return Choices("VP", "VS", "SW"); }, {}, {brine, circular}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowAnalysis result = Analyse(WellColumns(), c.choices()).Result;
        for (const std::string& note : c.present) {
            EXPECT_TRUE(HasNote(result, note)) << note;
        }
        for (const std::string& note : c.absent) {
            EXPECT_FALSE(HasNote(result, note)) << note;
        }
    }
}

// The angle at which EEI under an estimate carries no Vp, worked by hand: the mudrock line at
// 3 km/s has d ln Vs / d ln Vp = 0.8621 * 3 / (0.8621 * 3 - 1.1724) = 1.82919584129, and with
// K 0.25, tan chi = 1 / (8 K g - 1) gives 20.6146580136 degrees; the Greenberg-Castagna limestone
// at 4 km/s, g = (2 (-0.05508) 4 + 1.01677) 4 / Vs(4) = 1.06922902042, with K 0.2 gives
// 54.5960629478 degrees.
TEST(InputChecks, DensityAngleOfAnEstimate) {
    EXPECT_NEAR(VsElasticity(VsRelation::Mudrock, 3.0), 1.8291958412900489, 1e-9);
    EXPECT_NEAR(DensityAngle(0.25, 1.8291958412900489), 20.61465801360107, 1e-12);
    EXPECT_NEAR(VsElasticity(VsRelation::GcLimestone, 4.0), 1.0692290204193364, 1e-9);
    EXPECT_NEAR(DensityAngle(0.2, 1.0692290204193364), 54.59606294776364, 1e-12);
    // 8 K g = 1: no Vp at chi 90. Below it tan chi = 1 / (8 K g - 1) is negative: -2 for
    // 8 K g = 0.5, chi = atan(-2), the line written within -90 to +90.
    EXPECT_NEAR(DensityAngle(0.125, 1.0), 90.0, 1e-12);
    EXPECT_NEAR(DensityAngle(0.0625, 1.0), -63.43494882292201, 1e-12);

    // An analysis with the estimate names the angle at its window's mean Vp and K.
    AnalysisSettings choices = Choices("VP", nullptr, "SW");
    choices.VsFrom = VsFromVp{VsRelation::Mudrock, {}};
    const WindowAnalysis result = Analyse(WellColumns(), choices).Result;
    ASSERT_TRUE(result.VsFrom.DensityAngle.has_value());
    const double vp = result.WindowMeans.Vp / 1000;
    const double g = 0.8621 * vp / (0.8621 * vp - 1.1724);
    const double expected = std::atan(1 / (8 * result.K * g - 1)) * 180 / 3.14159265358979323846;
    EXPECT_NEAR(*result.VsFrom.DensityAngle, expected, 1e-6);
}

} // namespace
} // namespace velkaro
