#include "eei/Analysis.h"
#include "eei/Ranks.h"
#include "welllog/BigBuffers.h"

#include "CorrelationOracle.h"
#include "LasText.h"
#include "SyntheticWell.h"
#include "cli/TempFolder.h"
#include "support/SettingsByName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace velkaro {
namespace {

constexpr double kNull = -999.25;

// The samples from `from` to `to` of a log.
std::vector<double> Slice(const std::vector<double>& log, std::size_t from, std::size_t to) {
    return {log.begin() + static_cast<std::ptrdiff_t>(from),
            log.begin() + static_cast<std::ptrdiff_t>(to)};
}

// Spearman's correlation of EEI at `chi` with the target over the depths where every log has a
// value, and how many depths those are, in long double.
struct OracleRank {
    long double rho;
    std::size_t pairs;
};
OracleRank OracleSpearmanAt(const std::vector<double>& vp, const std::vector<double>& vs,
                            const std::vector<double>& den, const std::vector<double>& target,
                            int chi) {
    const std::vector<long double> eei = OracleEEI(vp, vs, den, chi, kNull);
    std::vector<long double> x;
    std::vector<double> y;
    for (std::size_t j = 0; j < eei.size(); ++j) {
        if (!std::isnan(eei[j]) && target[j] != kNull) {
            x.push_back(eei[j]);
            y.push_back(target[j]);
        }
    }
    return {OracleSpearman(x, y), x.size()};
}

// Zones of one well read once, the longest first: each later zone is analysed in the buffers
// the zone before it left, which still hold that zone's samples beyond the later zone's end.
// Every figure of every zone must be the formulas' for that zone's samples alone. The well has
// nulls scattered through every log, differently in each zone.
TEST(ReusedBuffers, ZonesLongestFirstEachAgreeWithTheFormulasForTheirOwnSamples) {
    const Well well = MakeWell(150000, 21, 0.03);
    TempFolder folder;
    ASSERT_TRUE(folder.IsValid()) << folder.ErrorString();
    const std::string path = folder.FilePath("zones.las");
    {
        std::ofstream out(path, std::ios::binary);
        out << LasText(well.depth, {{"VP", "M/S", well.vp},
                                    {"VS", "M/S", well.vs},
                                    {"RHOB", "G/C3", well.den},
                                    {"PHI", "V/V", well.target}});
    }
    struct Zone {
        std::size_t from, to; // samples, the last not included
    };
    // 70,000, 40,000 and 35,000 samples (buffers of the kept size), then 2,000 (the heap's).
    const std::vector<Zone> zones = {{0, 70000}, {70000, 110000}, {110000, 145000},
                                     {145000, 147000}};
    std::vector<DepthRange> ranges;
    for (const Zone& zone : zones) {
        ranges.push_back({well.depth[zone.from], well.depth[zone.to - 1]});
    }
    AnalysisSettings choices = ByName("VP", "VS", "RHOB", "PHI");
    choices.VpUnit = choices.VsUnit = VelocityConversion::Unchanged;
    choices.RangeCheck = false;
    choices.KeepAllCurves = false;
    choices.Scan.Resamples = 100;
    const bigbuffers::Figures before = bigbuffers::Now();
    std::size_t seen = 0;
    AnalyseLogFileWindows(
        MakeAnalysisRequest(OpenWellLogFile(path), choices), ranges,
        [&](std::size_t i, const AnalysisOutcome* outcome, const std::exception* error) {
            ++seen;
            ASSERT_NE(outcome, nullptr) << (error != nullptr ? error->what() : "");
            SCOPED_TRACE("zone " + std::to_string(i));
            const Zone& zone = zones[i];
            const WindowAnalysis& result = outcome->Result;
            ASSERT_EQ(result.DepthWin.size(), zone.to - zone.from);
            const std::vector<double> vp = Slice(well.vp, zone.from, zone.to),
                                      vs = Slice(well.vs, zone.from, zone.to),
                                      den = Slice(well.den, zone.from, zone.to),
                                      target = Slice(well.target, zone.from, zone.to);
            for (const int chi : {-90, -45, 0, 30, result.Peak.Chi}) {
                EXPECT_NEAR(result.ChiCorr[static_cast<std::size_t>(chi + 90)],
                            static_cast<double>(OracleCorrelation(vp, vs, den, target, chi, kNull)),
                            1e-12)
                    << "chi " << chi;
            }
            const OracleRank rank = OracleSpearmanAt(vp, vs, den, target, result.Peak.Chi);
            EXPECT_EQ(static_cast<std::size_t>(result.Peak.Pairs), rank.pairs);
            EXPECT_NEAR(result.Peak.Spearman, static_cast<double>(rank.rho), 1e-12);
        });
    EXPECT_EQ(seen, zones.size());
    EXPECT_GT(bigbuffers::Now().ReusedCount, before.ReusedCount)
        << "the later zones were to take the buffers the earlier ones left";
}

// A target clipped at its top, so that a fifth of the samples tie, over a window long enough to
// be scanned in stretches by two workers.
Well ClippedWell() {
    Well well = MakeWell(40000, 22, 0.02);
    std::vector<double> valid;
    for (const double v : well.target) {
        if (v != kNull) {
            valid.push_back(v);
        }
    }
    std::sort(valid.begin(), valid.end());
    const double clip = valid[valid.size() * 4 / 5];
    for (double& v : well.target) {
        v = v == kNull ? v : std::min(v, clip);
    }
    return well;
}

// The target's ranks are taken beside the scan: the rank correlation must be the one taken
// after the scan from EEI at the strongest angle, bit for bit, on one thread and on two, and
// the formulas' within rounding.
TEST(ReusedBuffers, RanksTakenBesideTheScanAreThoseTakenAfterIt) {
    const Well well = ClippedWell();
    std::vector<WindowAnalysis> scans;
    for (const unsigned threads : {1u, 2u}) {
        ScanInput input = ScanInputOf(well);
        input.Settings.Threads = threads;
        input.Settings.Resamples = 200;
        scans.push_back(ScanChiAngles(input));
    }
    const WindowAnalysis& one = scans[0];
    const WindowAnalysis& two = scans[1];
    EXPECT_EQ(one.ChiCorr, two.ChiCorr) << "each angle sums its stretches in order";
    EXPECT_EQ(one.Peak.Spearman, two.Peak.Spearman);
    EXPECT_EQ(one.Peak.TargetTies, two.Peak.TargetTies);
    EXPECT_EQ(one.Peak.TiedTarget, two.Peak.TiedTarget);
    EXPECT_EQ(one.Peak.FineChi, two.Peak.FineChi);
    EXPECT_EQ(one.Peak.ChiLow, two.Peak.ChiLow);
    EXPECT_EQ(one.Peak.CorrHigh, two.Peak.CorrHigh);

    const TVector& eei = one.EEIRows.Row(one.Peak.Chi);
    std::vector<double> use(eei.size());
    std::size_t ties = 0;
    const double clip = *std::max_element(well.target.begin(), well.target.end());
    for (std::size_t j = 0; j < eei.size(); ++j) {
        use[j] = eei[j] != kNull && one.TargetWin[j] != kNull ? 1.0 : 0.0;
        ties += use[j] != 0 && one.TargetWin[j] == clip ? 1 : 0;
    }
    const RankCorrelation after = SpearmanCorrelation(eei, one.TargetWin, use);
    EXPECT_EQ(one.Peak.Spearman, after.Rho);
    EXPECT_EQ(static_cast<std::size_t>(one.Peak.TargetTies), after.LargestTieY);
    EXPECT_EQ(static_cast<std::size_t>(one.Peak.TargetTies), ties);
    const auto pairs = static_cast<std::size_t>(one.Peak.Pairs);
    EXPECT_TRUE(ties * 6 > pairs && ties * 4 < pairs) << ties << " of " << pairs
                                                       << ": about a fifth tie at the clip";
    EXPECT_EQ(one.Peak.TiedTarget, clip);

    const OracleRank rank = OracleSpearmanAt(well.vp, well.vs, well.den, well.target, one.Peak.Chi);
    EXPECT_EQ(static_cast<std::size_t>(one.Peak.Pairs), rank.pairs);
    EXPECT_NEAR(one.Peak.Spearman, static_cast<double>(rank.rho), 1e-12);
}

} // namespace
} // namespace velkaro
