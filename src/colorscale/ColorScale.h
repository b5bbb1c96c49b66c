#pragma once

#include <array>
#include <cstdint>

namespace velkaro {

// Colour values are 0x00BBGGRR: red in the lowest byte.
using ColorValue = std::uint32_t;
constexpr ColorValue PackColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<ColorValue>(red) | static_cast<ColorValue>(green) << 8 |
           static_cast<ColorValue>(blue) << 16;
}

// One level of the colour scale: a relative value of the colour log (0 its lowest value, 1 its
// highest) and its colour. Pos is the table entry it sits on: the low 8 bits of
// Round(255 x Value), halves to even.
struct ColorLevel {
    ColorValue Color = 0;
    double Value = 0;
    std::uint8_t Pos = 0;
};

struct ColorTableEntry {
    std::uint8_t Red = 0, Green = 0, Blue = 0;
    ColorValue Color = 0;
};

constexpr int kMaxColorLevels = 256;
// Entries 0..255 of the palette run from the lowest to the highest relative value; entry 256 is
// the colour of every marker when no colour log is chosen (or its sample is null).
constexpr int kPaletteSize = 257;
constexpr int kNoColorEntry = 256;
using Palette = std::array<ColorValue, kPaletteSize>;

// The colour scale: levels, the 256-entry table interpolated between them, and the palette the
// plots read (a copy of the table taken at start and whenever the user confirms the editor).
struct ColorScale {
    std::array<ColorLevel, kMaxColorLevels> ColorLevels{};
    int LevelCount = 0;
    std::array<ColorTableEntry, 256> ColorTable{};
    Palette PlotPalette{};
};

// The table entry of a relative value: the low 8 bits of Round(255 x value).
std::uint8_t PosOf(double value);

// How the per-channel step between two levels is taken: the start-up table truncates it, every
// later rebuild rounds it (half to even).
enum class StepRounding { Truncate, Round };

// Recomputes the table entries between each pair of neighbouring levels. Entries no pair covers
// keep what they held. Two levels on the same entry give it the colour of the later one.
void BuildColorTable(ColorScale& scale, StepRounding rounding = StepRounding::Round);

// Copies the table into the palette; entry 256 repeats entry 255.
void CommitPalette(ColorScale& scale);

// Editing the levels, as the colour-scale editor does. Each returns false and changes nothing when
// the edit is refused; after an accepted edit the caller rebuilds the table.
//
// A new level at index `at` (1 to LevelCount - 1), midway between the values of the levels now
// at at - 1 and at, with the given colour; the levels from `at` on move up one place. Refused
// for the first level and when the scale already holds kMaxColorLevels levels.
bool InsertLevel(ColorScale& scale, int at, ColorValue color);
// Removes the level at `at`; the levels after it move down one place. Refused for the first and
// the last level, and when only two levels remain.
bool RemoveLevel(ColorScale& scale, int at);
// Gives the level at `at` a new relative value, taken only when it lies above the value of the
// level before and below that of the level after (at most 1 for the last level): a value beyond
// a neighbour would wrap the level's table position and leave entries unpainted. The first
// level keeps 0.
bool SetLevelValue(ColorScale& scale, int at, double value);

// The default scale as the program starts: red, yellow, green and blue at 0, 0.33333, 0.66666
// and 1, the table built by truncation and committed to the palette.
ColorScale DefaultColorScale();

} // namespace velkaro
