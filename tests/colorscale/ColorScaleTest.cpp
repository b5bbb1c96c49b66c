/*
 * Checks a colour scale from its editable levels to its finished palette. A level holds a colour,
 * a value and the table position worked out from that value; BuildColorTable interpolates between
 * levels into ColorTable, and CommitPalette then carries the result into PlotPalette. InsertLevel,
 * RemoveLevel and SetLevelValue edit the levels and return false when they refuse, so the tests
 * compare values and positions as well as the return. Colours are packed with red in the low byte:
 * 0x0000FF is red, 0xFF0000 blue.
 */
#include "colorscale/ColorScale.h"

#include <gtest/gtest.h>

#include <vector>

namespace velkaro {
namespace {

TEST(ColorScaleDefaults, StartUpPaletteFollowsTheTruncatingTable) {
    const ColorScale scale = DefaultColorScale();
    EXPECT_EQ(scale.LevelCount, 4);
    // The step is truncated, not the resulting channel: entry 100 lies 15 past yellow, where green
    // has dropped 15 x 127 / 85 = 22.4, cut to 22, giving 255 - 22 = 0xE9. Index 256 is valid and
    // repeats the last colour.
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
    // Copied before the rebuild, because the commit replaces PlotPalette.
    const Palette startUp = scale.PlotPalette;
    BuildColorTable(scale, StepRounding::Round);
    CommitPalette(scale);
    // 42 entries past yellow the green drop is 62.75: rounded to 63 it leaves 0xC0, where
    // truncation left 0xC1.
    EXPECT_EQ(scale.PlotPalette[127], 0x00C081u);
    int changed = 0;
    for (std::size_t k = 0; k < 256; ++k) {
        if (scale.PlotPalette[k] != startUp[k]) {
            ++changed;
            EXPECT_GT(k, 85u) << "only the ramps from yellow on have fractional green steps";
            EXPECT_EQ(startUp[k] - scale.PlotPalette[k], 0x000100u) << k << ": one unit of green";
        }
    }
    // Green falls by 127/85 an entry up to 170 and by 128/85 after it; on each ramp 42 of the 84
    // inner entries have a fraction above one half.
    EXPECT_EQ(changed, 84);
}

TEST(ColorScaleLevels, PositionsRoundHalvesToEven) {
    // 0.5 gives 127.5, which goes to the even 128. 1.5 gives 382.5, which goes to 382 and comes
    // out as 382 - 256 = 126.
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
    // 255 steps cover 255 units, so the rounding mode cannot matter here.
    for (int k = 0; k < 256; ++k) {
        const auto grey = static_cast<std::uint8_t>(k);
        EXPECT_EQ(scale.ColorTable[static_cast<std::size_t>(k)].Color, PackColor(grey, grey, grey));
    }
}

TEST(ColorScaleLevels, LevelsOnOneEntryDoNotFail) {
    ColorScale scale = DefaultColorScale();
    // A level squeezed between 0.33333 and 0.334: both sit on entry 85.
    scale.ColorLevels[4] = scale.ColorLevels[3];
    // The last level was copied up first; in the other order green would overwrite blue before it
    // had moved.
    scale.ColorLevels[3] = scale.ColorLevels[2];
    scale.ColorLevels[2] = {PackColor(1, 2, 3), 0.334, PosOf(0.334)};
    scale.LevelCount = 5;
    ASSERT_EQ(scale.ColorLevels[2].Pos, scale.ColorLevels[1].Pos);
    BuildColorTable(scale);
    EXPECT_EQ(scale.ColorTable[85].Color, PackColor(1, 2, 3)) << "the later level takes the entry";
    // Green climbs from 2 to 128 over 85 entries, 1.48 each, so the first step gives 3; a ramp
    // still starting from yellow would give about 254.
    EXPECT_EQ(scale.ColorTable[86].Green, 3) << "and the ramp to green starts from it";
    EXPECT_EQ(scale.ColorTable[170].Color, 0x008000u);
}

// Reads just the first LevelCount slots, the ones in use.
std::vector<double> Values(const ColorScale& scale) {
    std::vector<double> values;
    for (int k = 0; k < scale.LevelCount; ++k) {
        values.push_back(scale.ColorLevels[static_cast<std::size_t>(k)].Value);
    }
    return values;
}

std::vector<int> Positions(const ColorScale& scale) {
    std::vector<int> positions;
    for (int k = 0; k < scale.LevelCount; ++k) {
        positions.push_back(scale.ColorLevels[static_cast<std::size_t>(k)].Pos);
    }
    return positions;
}

TEST(ColorScaleEditing, InsertWhiteAtTheThirdLevel) {
    ColorScale scale = DefaultColorScale();
    ASSERT_TRUE(InsertLevel(scale, 2, 0xFFFFFF));
    EXPECT_EQ(Values(scale), (std::vector<double>{0, 0.33333, 0.499995, 0.66666, 1}));
    // The new value is midway between its neighbours: 0.499995 x 255 = 127.4987, hence entry 127
    // and not 128.
    EXPECT_EQ(Positions(scale), (std::vector<int>{0, 85, 127, 170, 255}));
    EXPECT_EQ(scale.ColorLevels[2].Color, 0xFFFFFFu);
    EXPECT_EQ(scale.ColorLevels[3].Color, 0x008000u) << "green moved one place up";
    BuildColorTable(scale);
    EXPECT_EQ(scale.ColorTable[127].Color, 0xFFFFFFu);
}

TEST(ColorScaleEditing, RefusedEditsChangeNothing) {
    ColorScale scale = DefaultColorScale();
    const std::vector<double> before = Values(scale);
    EXPECT_FALSE(InsertLevel(scale, 0, 0xFFFFFF)) << "nothing above the first level";
    EXPECT_FALSE(RemoveLevel(scale, 0)) << "the first level stays";
    EXPECT_FALSE(RemoveLevel(scale, 3)) << "the last level stays";
    // A value must lie strictly between its neighbours; the last level has 1 as its upper limit,
    // itself allowed.
    const struct {
        int level;
        double value;
        const char* why;
    } refused[] = {
        {0, 0.1, "the first level keeps 0"},
        {2, 0.2, "not above the level before (0.33333)"},
        {2, 0.33333, "equal to the level before"},
        {1, 0.66666, "equal to the level after"},
        {1, 0.7, "beyond the level after (0.66666)"},
        {2, 1.2, "beyond the level after and beyond 1"},
        {3, 1.0000001, "the last level above 1"},
        {3, 0.6, "the last level below the one before"},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(SetLevelValue(scale, r.level, r.value)) << r.why;
    }
    EXPECT_EQ(Values(scale), before);
    EXPECT_EQ(Positions(scale), (std::vector<int>{0, 85, 170, 255}));

    ColorScale two;
    two.LevelCount = 2;
    two.ColorLevels[1] = {0xFF0000, 1.0, 255};
    // With two levels, level 1 is the last one and so cannot go.
    EXPECT_FALSE(RemoveLevel(two, 1));
    EXPECT_EQ(two.LevelCount, 2);
}

TEST(ColorScaleEditing, AcceptedValuesAndRemoval) {
    ColorScale scale = DefaultColorScale();
    EXPECT_TRUE(SetLevelValue(scale, 1, 0.5));
    EXPECT_EQ(scale.ColorLevels[1].Pos, 128);
    EXPECT_TRUE(SetLevelValue(scale, 3, 0.9));
    // 0.9 x 255 = 229.5, a half that goes to the even 230.
    EXPECT_EQ(scale.ColorLevels[3].Pos, 230);
    ColorScale fresh = DefaultColorScale();
    EXPECT_TRUE(RemoveLevel(fresh, 1));
    EXPECT_EQ(Values(fresh), (std::vector<double>{0, 0.66666, 1}));
    EXPECT_EQ(fresh.ColorLevels[1].Color, 0x008000u) << "red, green, blue remain";
}

TEST(ColorScaleEditing, NoMoreThan256Levels) {
    ColorScale scale = DefaultColorScale();
    int inserted = 0;
    // Each insertion halves the gap above 0, so the new value is 0.33333 / 2^n. From the eighth on
    // it rounds to entry 0 (85 / 256 = 0.33), yet stays above 0 as a double, so the level limit
    // ends the loop.
    while (InsertLevel(scale, 1, 0x00FF00)) {
        ++inserted;
    }
    EXPECT_EQ(scale.LevelCount, kMaxColorLevels);
    EXPECT_EQ(inserted, kMaxColorLevels - 4);
    // Levels crowded onto one table entry: the table is built without dividing by zero, and an
    // entry shared by two levels takes the colour of the upper one.
    EXPECT_EQ(scale.ColorLevels[1].Pos, scale.ColorLevels[2].Pos);
    BuildColorTable(scale);
    EXPECT_EQ(scale.ColorLevels[0].Pos, scale.ColorLevels[1].Pos);
    EXPECT_EQ(scale.ColorTable[0].Color, 0x00FF00u) << "red shares entry 0 with a green above it";
    EXPECT_EQ(scale.ColorTable[85].Color, 0x00FFFFu) << "yellow keeps its entry";
    EXPECT_EQ(scale.ColorTable[255].Color, 0xFF0000u);
}

} // namespace
} // namespace velkaro
