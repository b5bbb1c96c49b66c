#include "CorrelationOracle.h"
#include "LasText.h"
#include "SyntheticWell.h"
#include "cli/TempFolder.h"
#include "field/Field.h"
#include "support/SettingsByName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace velkaro {
namespace {

constexpr double kNull = -999.25;

// A zone pooled over a field joins each well's samples as that well's analysis kept them: a
// further target's sample outside its range, left out of its own well's correlations, must be
// left out of the pool's as well. Two synthetic wells, each one zone from its first depth down;
// the second well's shale fraction (VSH, v/v) holds a 5. The pooled row's correlations of VSH
// are the oracle's over both wells' samples, without that one, normalised by their own means.
TEST(PooledZoneCases, AFurtherTargetJoinsWithoutItsSamplesOutsideItsRange) {
    const TempFolder folder;
    ASSERT_TRUE(folder.IsValid()) << folder.ErrorString();
    const Well wells[] = {MakeWell(250, 41, 0.02), MakeWell(300, 42, 0.02)};
    std::vector<double> vsh[] = {wells[0].color, wells[1].color};
    vsh[1][60] = 5;

    FieldRequest request;
    for (std::size_t i = 0; i < 2; ++i) {
        request.Files.push_back(folder.FilePath("W-" + std::to_string(i + 1) + ".las"));
        std::ofstream(request.Files.back(), std::ios::binary)
            << LasText(wells[i].depth, {{"VP", "M/S", wells[i].vp},
                                        {"VS", "M/S", wells[i].vs},
                                        {"RHOB", "G/CC", wells[i].den},
                                        {"TGT", "V/V", wells[i].target},
                                        {"VSH", "V/V", vsh[i]}});
    }
    request.Settings = ByName("VP", "VS", "RHOB", "TGT");
    request.Settings.AlsoTargets = {CurveChoice::Named("VSH")};
    request.Settings.Scan.Resamples = 0;
    // Each well's file is named for its well in the tops.
    request.Zones = ZoneChoices{
        FormationTops::Parse("well,zone,top\nW-1,Sand,1500\nW-2,Sand,1500\n"), "tops.csv", {}};
    request.Pool = true;
    FieldRun run(std::move(request));
    while (run.NextWell()) {
    }
    const std::optional<WellReport> pooled = run.NextPooled();
    ASSERT_TRUE(pooled.has_value());
    ASSERT_EQ(pooled->Error, "");
    ASSERT_EQ(pooled->Samples, 550);
    ASSERT_EQ(pooled->Targets.size(), 2u);
    const TVector& corr = pooled->Targets[1].ChiCorr;
    ASSERT_EQ(corr.size(), 181u);

    std::vector<double> vp, vs, den, kept, left;
    for (std::size_t i = 0; i < 2; ++i) {
        vp.insert(vp.end(), wells[i].vp.begin(), wells[i].vp.end());
        vs.insert(vs.end(), wells[i].vs.begin(), wells[i].vs.end());
        den.insert(den.end(), wells[i].den.begin(), wells[i].den.end());
        kept.insert(kept.end(), vsh[i].begin(), vsh[i].end());
    }
    left = kept;
    left[250 + 60] = kNull;
    for (const int chi : {-60, 0, 35}) {
        EXPECT_NEAR(corr[ChiIndex(chi)],
                    static_cast<double>(OracleCorrelation(vp, vs, den, left, chi, kNull)), 1e-12)
            << "chi " << chi;
    }
    // The one sample moves r well beyond the tolerance: the fixture can show the fault.
    EXPECT_GT(std::fabs(OracleCorrelation(vp, vs, den, kept, 0, kNull) -
                        OracleCorrelation(vp, vs, den, left, 0, kNull)),
              1e-3);
}

} // namespace
} // namespace velkaro
