#include "LasText.h"
#include "SyntheticWell.h"
#include "TestFiles.h"
#include "eei/Analysis.h"
#include "welllog/LogFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace velkaro {
namespace {

constexpr double kNull = -999.25;

// The analysis of a LAS file of a synthetic well: below, its logs are in m/s, g/cc and v/v
// except one, which is given in another unit by a factor, with four samples set by hand.
WindowAnalysis Analyse(const std::string& text, bool rangeCheck) {
    const OpenedLogFile file = ScanLogText(text, LogFileFormat::Las);
    AnalysisSettings choices;
    choices.Vp = CurveChoice::Named("VP");
    choices.Vs = CurveChoice::Named("VS");
    choices.Den = CurveChoice::Named("RHOB");
    choices.Target = CurveChoice::Named("TGT");
    choices.RangeCheck = rangeCheck;
    choices.Scan.Resamples = 0;
    return AnalyseLogText(text, MakeAnalysisRequest(file, choices)).Result;
}

// One row of the table of physical ranges: the column, its unit, the factor from the base well's
// unit, the two bounds (kept) and a value just outside each (set aside).
struct RangeCase {
    int column; // 0 Vp, 1 Vs, 2 density, 3 target
    const char* unit;
    double factor;
    double low, high, belowLow, aboveHigh;
};

// Impossible samples must count exactly as nulls would: the well with them gives the same
// correlations as the well with NULL in their place, and the bounds themselves are kept.
TEST(PhysicalRangeCases, SamplesOutsideCountAsNullsAndBoundsAreKept) {
    const std::vector<RangeCase> cases = {
        {0, "M/S", 1, 300, 10000, 299.99, 10000.01},
        {0, "ft/s", 1 / 0.3048, 984.26, 32808.3, 984.25, 32808.4},
        {0, "KM/S", 0.001, 0.3, 10, 0.29999, 10.00001},
        {1, "M/S", 1, 50, 6000, 49.99, 6000.01},
        {1, "FT/S", 1 / 0.3048, 164.05, 19685.0, 164.04, 19685.1},
        {1, "km/s", 0.001, 0.05, 6, 0.04999, 6.00001},
        {2, "G/CC", 1, 1.0, 3.5, 0.9999, 3.5001},
        {2, "G/C3", 1, 1.0, 3.5, 0.9999, 3.5001},
        {2, "GM/CC", 1, 1.0, 3.5, 0.9999, 3.5001},
        {2, "g/cm3", 1, 1.0, 3.5, 0.9999, 3.5001},
        {2, "GR/CC", 1, 1.0, 3.5, 0.9999, 3.5001},
        {2, "KG/M3", 1000, 1000, 3500, 999.9, 3500.1},
        {2, "K/M3", 1000, 1000, 3500, 999.9, 3500.1},
        {3, "V/V", 1, -0.15, 1.5, -0.1501, 1.5001},
        {3, "V/V_DECIMAL", 1, -0.15, 1.5, -4631.0577, 1.5001},
        {3, "frac", 1, -0.15, 1.5, -0.1501, 1.5001},
        {3, "FRACTION", 1, -0.15, 1.5, -0.1501, 1.5001},
        {3, "DEC", 1, -0.15, 1.5, -0.1501, 1.5001},
        {3, "DECIMAL", 1, -0.15, 1.5, -0.1501, 1.5001},
        {3, "M3/M3", 1, -0.15, 1.5, -0.1501, 1.5001},
        {3, "CFCF", 1, -0.15, 1.5, -0.1501, 1.5001},
        {3, "%", 100, -15, 150, -15.01, 150.01},
        {3, "PU", 100, -15, 150, -15.01, 150.01},
        {3, "P.U.", 100, -15, 150, -15.01, 150.01},
        {3, "percent", 100, -15, 150, -15.01, 150.01},
        {3, "API", 1000, 0, 1000, -0.01, 1000.01},
        {3, "GAPI", 1000, 0, 1000, -0.01, 1000.01},
    };
    const Well well = MakeWell(400, 7, 0.0);
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(std::string("column ") + std::to_string(c.column) + " in " + c.unit);
        std::vector<Column> columns = {{"VP", "M/S", well.vp},
                                       {"VS", "M/S", well.vs},
                                       {"RHOB", "G/CC", well.den},
                                       {"TGT", "V/V", well.target}};
        // Vp and Vs are always in one unit, or K, the mean (Vs/Vp)^2, would not be of rock.
        const bool velocity = c.column <= 1;
        for (int i = velocity ? 0 : c.column; i <= (velocity ? 1 : c.column); ++i) {
            Column& column = columns[static_cast<std::size_t>(i)];
            column.unit = c.unit;
            for (double& v : column.values) {
                v *= c.factor;
            }
        }
        Column& varied = columns[static_cast<std::size_t>(c.column)];
        std::vector<double>& values = varied.values;
        values[10] = c.low;
        values[20] = c.high;
        values[30] = c.belowLow;
        values[40] = c.aboveHigh;
        // A bound of one velocity beside the other of this well would make a Vs/Vp no rock has
        // (a Vp of 300 m/s beside a Vs of 1,500): the other velocity there is one rock can have.
        if (c.column == 0) {
            columns[1].values[10] = c.low / 2;
        } else if (c.column == 1) {
            columns[0].values[20] = c.high * 1.25;
        }
        const std::string withSpikes = LasText(well.depth, columns);
        values[30] = values[40] = kNull;
        const std::string withNulls = LasText(well.depth, columns);

        const WindowAnalysis checked = Analyse(withSpikes, true);
        const WindowAnalysis nulled = Analyse(withNulls, true);
        ASSERT_EQ(checked.ChiCorr.size(), 181u);
        for (std::size_t i = 0; i < checked.ChiCorr.size(); ++i) {
            ASSERT_NEAR(checked.ChiCorr[i], nulled.ChiCorr[i], 1e-12) << "chi index " << i;
        }
        EXPECT_NEAR(checked.AvgVp, nulled.AvgVp, 1e-9 * nulled.AvgVp);
        ASSERT_EQ(checked.SetAside.size(), 1u);
        const SetAsideSamples& setAside = checked.SetAside.front();
        EXPECT_EQ(setAside.Count, 2);
        EXPECT_EQ(setAside.FirstDepth, well.depth[30]);
        ASSERT_TRUE(setAside.Outside.has_value());
        EXPECT_EQ(setAside.Outside->Unit, c.unit);

        // Without the check the spikes count, and the correlations differ.
        const WindowAnalysis unchecked = Analyse(withSpikes, false);
        EXPECT_TRUE(unchecked.SetAside.empty());
        double largest = 0;
        for (std::size_t i = 0; i < unchecked.ChiCorr.size(); ++i) {
            largest = std::max(largest, std::fabs(unchecked.ChiCorr[i] - nulled.ChiCorr[i]));
        }
        EXPECT_GT(largest, 1e-6);
    }
}

// A unit the table does not know is not checked, whatever its values.
TEST(PhysicalRangeCases, UnknownUnitIsNotChecked) {
    const Well well = MakeWell(200, 3, 0.0);
    std::vector<double> resistivity = well.target;
    resistivity[5] = 50000;
    const std::string text = LasText(well.depth, {{"VP", "M/S", well.vp},
                                                  {"VS", "M/S", well.vs},
                                                  {"RHOB", "G/CC", well.den},
                                                  {"TGT", "OHMM", resistivity}});
    EXPECT_TRUE(Analyse(text, true).SetAside.empty());
}

} // namespace
} // namespace velkaro
