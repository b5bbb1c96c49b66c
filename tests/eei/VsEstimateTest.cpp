#include "eei/VsEstimate.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace velkaro {
namespace {

// Each relation at three velocities, one near its lower end, against the published coefficients
// worked by hand (km/s):
//   mudrock       Vs = 0.8621 Vp - 1.1724
//   sandstone     Vs = 0.80416 Vp - 0.85588
//   limestone     Vs = -0.05508 Vp^2 + 1.01677 Vp - 1.03049
//   dolomite      Vs = 0.58321 Vp - 0.07775
//   shale         Vs = 0.76969 Vp - 0.86735
TEST(VsEstimateCases, EachRelationGivesThePublishedVs) {
    struct Case {
        VsRelation relation;
        double vp, vs;
    };
    const Case cases[] = {
        // 0.8621 * 1.36 = 1.172456, less 1.1724: just above the line's end at Vp 1.35994.
        {VsRelation::Mudrock, 1.36, 0.000056},
        {VsRelation::Mudrock, 3.0, 1.4139},  // 2.5863 - 1.1724
        {VsRelation::Mudrock, 4.5, 2.70705}, // 3.87945 - 1.1724
        {VsRelation::GcSandstone, 1.2, 0.109112}, // 0.964992 - 0.85588
        {VsRelation::GcSandstone, 3.0, 1.5566},   // 2.41248 - 0.85588
        {VsRelation::GcSandstone, 4.5, 2.76284},  // 3.61872 - 0.85588
        // -0.05508 * 1.44 + 1.01677 * 1.2 - 1.03049 = -0.0793152 + 1.220124 - 1.03049
        {VsRelation::GcLimestone, 1.2, 0.1103188},
        {VsRelation::GcLimestone, 3.0, 1.5241},  // -0.49572 + 3.05031 - 1.03049
        {VsRelation::GcLimestone, 6.0, 3.08725}, // -1.98288 + 6.10062 - 1.03049
        {VsRelation::GcDolomite, 0.2, 0.038892}, // 0.116642 - 0.07775
        {VsRelation::GcDolomite, 3.0, 1.67188},  // 1.74963 - 0.07775
        {VsRelation::GcDolomite, 6.0, 3.42151},  // 3.49926 - 0.07775
        {VsRelation::GcShale, 1.2, 0.056278},   // 0.923628 - 0.86735
        {VsRelation::GcShale, 3.0, 1.44172},    // 2.30907 - 0.86735
        {VsRelation::GcShale, 4.5, 2.596255},   // 3.463605 - 0.86735
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EstimateVs(c.relation, c.vp), c.vs, 1e-9)
            << VsRelationCode(c.relation) << " at Vp " << c.vp;
    }
}

// Below a relation's useful range the estimate is at or below 0, which an analysis sets aside.
TEST(VsEstimateCases, AVpBelowTheRelationsRangeGivesNoPositiveVs) {
    EXPECT_LE(EstimateVs(VsRelation::Mudrock, 1.3), 0.0);  // 1.12073 - 1.1724
    EXPECT_LE(EstimateVs(VsRelation::GcShale, 1.1), 0.0);  // 0.846659 - 0.86735
    EXPECT_LE(EstimateVs(VsRelation::GcMix, 1.1, 0.5), 0.0); // the shale's estimate is below 0
}

// The mix of sandstone and shale is the mean of the weighted arithmetic and harmonic means of
// the two pure-lithology estimates, worked exactly with fractions:
//   Vp 3, VSH 0.4: sand 1.5566, shale 1.44172; arithmetic 1.510648, harmonic
//     1 / (0.6 / 1.5566 + 0.4 / 1.44172) = 1.50851892, mean 1.50958346.
//   Vp 1.3, VSH 0.5: sand 0.189528, shale 0.133247; arithmetic 0.1613875, harmonic 0.15648075,
//     mean 0.15893413 (the arithmetic mean alone is 0.0025 too fast).
//   VSH 1 is pure shale, VSH 0 pure sandstone; a shale volume beyond 0 to 1 is taken at its end.
TEST(VsEstimateCases, TheMixAveragesTheArithmeticAndHarmonicMeans) {
    EXPECT_NEAR(EstimateVs(VsRelation::GcMix, 3.0, 0.4), 1.5095834577, 1e-9);
    EXPECT_NEAR(EstimateVs(VsRelation::GcMix, 1.3, 0.5), 0.1589341262, 1e-9);
    EXPECT_NEAR(EstimateVs(VsRelation::GcMix, 4.5, 1.0), 2.596255, 1e-9);
    EXPECT_NEAR(EstimateVs(VsRelation::GcMix, 4.5, 0.0), 2.76284, 1e-9);
    EXPECT_NEAR(EstimateVs(VsRelation::GcMix, 4.5, 1.07), 2.596255, 1e-9);
    EXPECT_NEAR(EstimateVs(VsRelation::GcMix, 4.5, -0.02), 2.76284, 1e-9);
}

TEST(VsEstimateCases, RelationsAreReadByTheirNames) {
    struct Case {
        const char* text;
        std::optional<VsRelation> relation;
        const char* shale;
    };
    const Case cases[] = {
        {"mudrock", VsRelation::Mudrock, ""},
        {"GC-Sandstone", VsRelation::GcSandstone, ""},
        {"gc-limestone", VsRelation::GcLimestone, ""},
        {"gc-dolomite", VsRelation::GcDolomite, ""},
        {" gc-shale ", VsRelation::GcShale, ""},
        {"gc-mix:VSH", VsRelation::GcMix, "VSH"},
        {"gc-mix: Vcl ", VsRelation::GcMix, "Vcl"},
        {"gc-mix", std::nullopt, ""},   // a mix needs its shale curve
        {"gc-mix:", std::nullopt, ""},
        {"mudrock:VSH", std::nullopt, ""}, // the others take none
        {"castagna", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        std::string shale;
        EXPECT_EQ(ReadVsRelation(c.text, shale), c.relation) << c.text;
        if (c.relation) {
            EXPECT_EQ(shale, c.shale) << c.text;
        }
    }
}

TEST(VsEstimateCases, UnitsOfVpInKilometresPerSecond) {
    EXPECT_EQ(KmPerSecondPerUnit("m/s"), 0.001);
    EXPECT_EQ(KmPerSecondPerUnit(" FT/S "), 0.0003048);
    EXPECT_EQ(KmPerSecondPerUnit("km/s"), 1.0);
    EXPECT_EQ(KmPerSecondPerUnit("US/F"), std::nullopt);
    EXPECT_EQ(KmPerSecondPerUnit(""), std::nullopt);
}

// Curves of shale or clay volume, which the sand-shale mix can weigh by, against the curves a
// well log names like them but are something else (shear velocity, saturation, gamma ray).
TEST(VsEstimateCases, ShaleAndClayVolumesAreKnownByTheirMnemonics) {
    const std::pair<const char*, bool> cases[] = {
        {"VSH", true},   {"vsh_gr", true}, {"VShale", true}, {"VCL", true},
        {"vclay", true}, {"V_SH", true},   {" VSH ", true},  {"VS", false},
        {"VSB", false},  {"V_S", false},   {"VC", false},    {"GR", false},
        {"SW", false},   {"DTS", false},   {"XVSH", false},  {"", false},
    };
    for (const auto& [mnemonic, shale] : cases) {
        EXPECT_EQ(IsShaleVolumeMnemonic(mnemonic), shale) << mnemonic;
    }
}

} // namespace
} // namespace velkaro
