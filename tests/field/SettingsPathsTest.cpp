#include "field/Field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

// Every setting reaches the scan on every way a well is analysed: alone, as a zone of its tops,
// and pooled with the zone's samples of a field. One setting differs from the run's usual at a
// time, and what the report shows must have changed as that setting says.

namespace velkaro {
namespace {

// The sample well's sonic logs are slownesses in US/F, converted to m/s from the header unless a
// conversion is chosen; its WELL item is SAMPLE-1.
AnalysisSettings UsualSettings() {
    AnalysisSettings settings;
    settings.Vp = CurveChoice::Named("DT");
    settings.Vs = CurveChoice::Named("DTS");
    settings.Den = CurveChoice::Named("RHOB");
    settings.Target = CurveChoice::Named("SW");
    settings.Scan.Resamples = 200;
    return settings;
}

enum class Path { Well, Zone, Pool };

const char* PathName(Path path) {
    return path == Path::Well ? "well" : path == Path::Zone ? "zone" : "pool";
}

// The report of the sample well's analysis along one path.
WellReport Analysed(Path path, const AnalysisSettings& settings) {
    FieldRequest request;
    request.Files = {VELKARO_SAMPLE_WELL};
    request.Settings = settings;
    if (path != Path::Well) {
        request.Zones = ZoneChoices{
            FormationTops::Parse("well,zone,top\nSAMPLE-1,Upper,1900\nSAMPLE-1,Lower,2150\n"),
            "tops.csv",
            {}};
        request.Pool = path == Path::Pool;
    }
    FieldRun run(std::move(request));
    const std::optional<FieldWell> well = run.NextWell();
    EXPECT_TRUE(well.has_value());
    if (path == Path::Pool) {
        while (run.NextWell()) {
        }
        return run.NextPooled().value();
    }
    return well->Rows.front();
}

struct SettingCase {
    const char* name;
    std::function<void(AnalysisSettings&)> change;
    // What the report with the setting shows, beside the report without it.
    std::function<void(const WellReport& with, const WellReport& without)> expect;
};

const SettingCase kCases[] = {
    {"seed", [](AnalysisSettings& s) { s.Scan.Seed = 7; },
     [](const WellReport& with, const WellReport& without) {
         // Other resamples: other percentiles of their strongest r.
         EXPECT_NE(with.Targets[0].Peak.CorrLow, without.Targets[0].Peak.CorrLow);
         EXPECT_EQ(with.Targets[0].Peak.Chi, without.Targets[0].Peak.Chi) << "the answer itself does not move";
     }},
    {"resamples", [](AnalysisSettings& s) { s.Scan.Resamples = 60; },
     [](const WellReport& with, const WellReport&) { EXPECT_EQ(with.Targets[0].Peak.Resamples, 60); }},
    {"no resamples", [](AnalysisSettings& s) { s.Scan.Resamples = 0; },
     [](const WellReport& with, const WellReport&) {
         EXPECT_EQ(with.Targets[0].Peak.Resamples, 0);
         EXPECT_TRUE(std::isnan(with.Targets[0].Peak.ChiLow));
     }},
    {"ranges off", [](AnalysisSettings& s) { s.RangeCheck = false; },
     [](const WellReport& with, const WellReport& without) {
         EXPECT_FALSE(with.RangeChecked);
         EXPECT_TRUE(without.RangeChecked);
     }},
    {"k", [](AnalysisSettings& s) { s.Scan.K = 0.3; },
     [](const WellReport& with, const WellReport&) {
         EXPECT_EQ(with.K, 0.3);
         EXPECT_TRUE(with.KGiven);
     }},
    {"norms", [](AnalysisSettings& s) { s.Scan.Norms = NormConstants{3000, 1500, 2.3}; },
     [](const WellReport& with, const WellReport&) {
         EXPECT_EQ(with.Constants.Vp, 3000);
         EXPECT_EQ(with.Constants.Vs, 1500);
         EXPECT_EQ(with.Constants.Den, 2.3);
         EXPECT_EQ(with.ConstantsFrom, ConstantsSource::Given);
     }},
    {"chi", [](AnalysisSettings& s) { s.Chi = -17; },
     [](const WellReport& with, const WellReport& without) {
         EXPECT_EQ(with.Chi, -17);
         EXPECT_EQ(without.Chi, without.Targets[0].Peak.Chi);
     }},
    {"units",
     [](AnalysisSettings& s) {
         s.VpUnit = VelocityConversion::UsPerFtToFtPerS;
         s.VsUnit = VelocityConversion::UsPerFtToFtPerS;
     },
     [](const WellReport& with, const WellReport& without) {
         // The same velocities in feet per second: 1 m = 1/0.3048 ft.
         EXPECT_NEAR(with.Constants.Vp, without.Constants.Vp / 0.3048,
                     1e-9 * with.Constants.Vp);
         EXPECT_NEAR(with.K, without.K, 1e-12);
     }},
};

class SettingsPaths : public testing::TestWithParam<Path> {};

TEST_P(SettingsPaths, EachSettingReachesTheScan) {
    const WellReport without = Analysed(GetParam(), UsualSettings());
    ASSERT_EQ(without.Error, "");
    for (const SettingCase& c : kCases) {
        SCOPED_TRACE(c.name);
        AnalysisSettings settings = UsualSettings();
        c.change(settings);
        const WellReport with = Analysed(GetParam(), settings);
        ASSERT_EQ(with.Error, "");
        c.expect(with, without);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SettingsPaths, testing::Values(Path::Well, Path::Zone, Path::Pool),
                         [](const auto& path) { return std::string(PathName(path.param)); });

} // namespace
} // namespace velkaro
