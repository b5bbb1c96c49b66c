/*
 * Runs AnalyseArrays on a synthetic well held in memory and checks both its results and its
 * refusals. WellArrays turns the well into six parallel logs, and UsualRoles picks among them by
 * position, so the order of the logs in one must agree with the indices in the other. The first
 * test compares a well with its own reversal; the second spoils one role at a time and expects a
 * SettingsError that gives the bad index.
 */
#include "field/Field.h"

#include "SyntheticWell.h"
#include "support/Refusal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

// A well given as arrays: each log is the array its role names, reported by the array's name,
// and the arrays of a log recorded upwards give the analysis of the same log recorded downwards.

namespace velkaro {
namespace {

// The synthetic well's logs (m/s, g/cm3) as arrays, NaN where the well has its null marker,
// the target and colour logs sharing one name.
struct WellArrays {
    std::vector<std::vector<double>> values;
    // The order here fixes the array numbers: depth 0, vp 1, vs 2, den 3, target 4, color 5.
    explicit WellArrays(const Well& well, bool upwards = false)
        : values{well.depth, well.vp, well.vs, well.den, well.target, well.color} {
        for (std::vector<double>& log : values) {
            std::replace(log.begin(), log.end(), -999.25, std::numeric_limits<double>::quiet_NaN());
            // The depth log is reversed with the others, so each sample keeps its own depth.
            if (upwards) {
                std::reverse(log.begin(), log.end());
            }
        }
    }
    std::vector<LogArray> Arrays() const {
        // One name and one unit for each log in values, in the same order; a seventh log would
        // read past both tables.
        const char* names[] = {"DEPT", "VP", "VS", "RHOB", "PHI", "PHI"};
        const char* units[] = {"M", "M/S", "M/S", "G/C3", "V/V", "V/V"};
        std::vector<LogArray> arrays;
        for (std::size_t c = 0; c < values.size(); ++c) {
            arrays.push_back({values[c], names[c], units[c]});
        }
        return arrays;
    }
};

ArrayRoles UsualRoles() {
    ArrayRoles roles;
    roles.Vp = 1;
    roles.Vs = 2;
    roles.Den = 3;
    roles.Target = 4;
    roles.Color = 5;
    // Array 5 serves as colour and as further target, so the report has two targets, both called
    // PHI.
    roles.AlsoTargets = {5};
    return roles;
}

AnalysisSettings NoResamples() {
    AnalysisSettings settings;
    settings.Scan.Resamples = 0;
    return settings;
}

TEST(AnalyseArraysCases, EachLogIsTheArrayOfItsRoleUpwardsOrDownwards) {
    const Well well = MakeWell(400, 5, 0.05);
    const WellArrays down(well), up(well, true);
    const WellAnalysis byDown = AnalyseArrays(down.Arrays(), UsualRoles(), NoResamples());
    const WellAnalysis byUp = AnalyseArrays(up.Arrays(), UsualRoles(), NoResamples());
    // Stops the test here if a target is absent, since the checks below index Targets[1].
    ASSERT_EQ(byDown.Report.Targets.size(), 2u);
    EXPECT_EQ(byDown.Report.Targets[0].Name, "PHI");
    EXPECT_EQ(byDown.Report.Targets[1].Name, "PHI");
    EXPECT_EQ(byDown.Report.Targets[1].Curve, "PHI");
    EXPECT_EQ(byDown.Report.File, "(arrays)");
    EXPECT_EQ(byDown.Report.Samples, 400);
    EXPECT_EQ(byDown.Report.TopDepth, well.depth.front());
    EXPECT_EQ(byDown.Report.BottomDepth, well.depth.back());
    // Compared without a tolerance, although sums taken in the opposite order could differ in
    // their last digits.
    EXPECT_EQ(byUp.Report.Targets[0].ChiCorr, byDown.Report.Targets[0].ChiCorr);
    EXPECT_EQ(byUp.Report.Targets[1].ChiCorr, byDown.Report.Targets[1].ChiCorr);
    EXPECT_EQ(byUp.Outcome.Result.DepthWin, byDown.Outcome.Result.DepthWin);
    EXPECT_NE(byDown.Report.Targets[0].ChiCorr, byDown.Report.Targets[1].ChiCorr)
        << "the colour array taken for the further target, not the target's";
}

TEST(AnalyseArraysCases, RefusesARoleThatNamesNoArray) {
    struct Case {
        void (*spoil)(ArrayRoles&);
        const char* message;
    };
    // With six arrays, -1 and 6 are the nearest indices outside the range at either end. The last
    // case keeps the valid 5 ahead of -2, so checking only the first further target would miss it.
    const std::vector<Case> cases = {
        {[](ArrayRoles& r) { r.Vp = -1; },
         "the Vp log is array -1, but the arrays are numbered 0 to 5"},
        {[](ArrayRoles& r) { r.Target = 6; },
         "the target log is array 6, but the arrays are numbered 0 to 5"},
        {[](ArrayRoles& r) { r.Color = 9; },
         "the colour log is array 9, but the arrays are numbered 0 to 5"},
        {[](ArrayRoles& r) { r.AlsoTargets.push_back(-2); },
         "the further target log is array -2, but the arrays are numbered 0 to 5"},
    };
    const WellArrays arrays(MakeWell(50, 6, 0.0));
    for (const Case& c : cases) {
        // A fresh copy for each case, so one spoilt role does not carry over into the next.
        ArrayRoles roles = UsualRoles();
        c.spoil(roles);
        ExpectRefusal<SettingsError>([&] { AnalyseArrays(arrays.Arrays(), roles, NoResamples()); },
                                     c.message, c.message);
    }
}

} // namespace
} // namespace velkaro
