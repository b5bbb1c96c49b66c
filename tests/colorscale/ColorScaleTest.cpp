#include "colorscale/ColorScale.h"

#include <gtest/gtest.h>

namespace velkaro {
namespace {

TEST(ColorScaleDefaults, StartUpPaletteFollowsTheTruncatingTable) {
    const ColorScale scale = DefaultColorScale();
    EXPECT_EQ(scale.LevelCount, 4);
    const std::pair<int, ColorValue> entries[] = {
        {0, 0x0000FF},   {42, 0x007EFF},  {85, 0x00FFFF},  {100, 0x00E9D2}, {127, 0x00C181},
        {170, 0x008000}, {200, 0x5A5300}, {254, 0xFC0200}, {255, 0xFF0000}, {256, 0xFF0000},
    };
    for (const auto& [index, color] : entries) {
        EXPECT_EQ(scale.PlotPalette[static_cast<std::size_t>(index)], color) << index;
    }
    EXPECT_EQ(scale.ColorLevels[1].Pos, 85);
    EXPECT_EQ(scale.ColorLevels[2].Pos, 170);
}

TEST(ColorScaleDefaults, RebuildRoundsAndDiffersByOneGreenIn84Entries) {
    ColorScale scale = DefaultColorScale();
    const Palette startUp = scale.PlotPalette;
    BuildColorTable(scale, StepRounding::Round);
    CommitPalette(scale);
    EXPECT_EQ(scale.PlotPalette[127], 0x00C081u);
    int changed = 0;
    for (std::size_t k = 0; k < 256; ++k) {
        if (scale.PlotPalette[k] != startUp[k]) {
            ++changed;
            EXPECT_GT(k, 85u) << "only the ramps from yellow on have fractional green steps";
            EXPECT_EQ(startUp[k] - scale.PlotPalette[k], 0x000100u) << k << ": one unit of green";
        }
    }
    EXPECT_EQ(changed, 84);
}

TEST(ColorScaleLevels, PositionsRoundHalvesToEven) {
    const std::pair<double, int> cases[] = {{0.5, 128}, {0.25, 64},    {1.5, 126},    {0.0, 0},
                                            {1.0, 255}, {0.33333, 85}, {0.66666, 170}};
    for (const auto& [value, pos] : cases) {
        EXPECT_EQ(PosOf(value), pos) << value;
    }
}

TEST(ColorScaleLevels, TwoLevelsGiveAStraightRamp) {
    ColorScale scale;
    scale.ColorLevels[0] = {PackColor(0, 0, 0), 0.0, PosOf(0.0)};
    scale.ColorLevels[1] = {PackColor(255, 255, 255), 1.0, PosOf(1.0)};
    scale.LevelCount = 2;
    BuildColorTable(scale);
    for (int k = 0; k < 256; ++k) {
        const auto grey = static_cast<std::uint8_t>(k);
        EXPECT_EQ(scale.ColorTable[static_cast<std::size_t>(k)].Color, PackColor(grey, grey, grey));
    }
}

TEST(ColorScaleLevels, LevelsOnOneEntryDoNotFail) {
    ColorScale scale = DefaultColorScale();
    // A level squeezed between 0.33333 and 0.334: both sit on entry 85.
    scale.ColorLevels[4] = scale.ColorLevels[3];
    scale.ColorLevels[3] = scale.ColorLevels[2];
    scale.ColorLevels[2] = {PackColor(1, 2, 3), 0.334, PosOf(0.334)};
    scale.LevelCount = 5;
    ASSERT_EQ(scale.ColorLevels[2].Pos, scale.ColorLevels[1].Pos);
    BuildColorTable(scale);
    EXPECT_EQ(scale.ColorTable[85].Color, PackColor(1, 2, 3)) << "the later level takes the entry";
    EXPECT_EQ(scale.ColorTable[86].Green, 3) << "and the ramp to green starts from it";
    EXPECT_EQ(scale.ColorTable[170].Color, 0x008000u);
}

} // namespace
} // namespace velkaro
