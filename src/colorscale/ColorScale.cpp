#include "colorscale/ColorScale.h"

#include <cmath>

namespace velkaro {

namespace {
std::uint8_t Red(ColorValue c) {
    return static_cast<std::uint8_t>(c & 0xFF);
}
std::uint8_t Green(ColorValue c) {
    return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
std::uint8_t Blue(ColorValue c) {
    return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}

// One channel at table entry j between entries p1 and p2 (p1 < p2).
std::uint8_t Step(int from, int to, int j, int p1, int p2, StepRounding rounding) {
    const int product = (j - p1) * (to - from);
    const int step = rounding == StepRounding::Truncate
                         ? product / (p2 - p1)
                         : static_cast<int>(std::nearbyint(static_cast<double>(product) /
                                                           static_cast<double>(p2 - p1)));
    return static_cast<std::uint8_t>(from + step);
}
} // namespace

std::uint8_t PosOf(double value) {
    // Halves go to the even neighbour (127.5 -> 128): nearbyint in the default rounding mode.
    const long long rounded = std::llrint(255.0 * value);
    return static_cast<std::uint8_t>(rounded & 0xFF);
}

void BuildColorTable(ColorScale& scale, StepRounding rounding) {
    for (int k = 0; k + 1 < scale.LevelCount; ++k) {
        const ColorLevel& low = scale.ColorLevels[static_cast<std::size_t>(k)];
        const ColorLevel& high = scale.ColorLevels[static_cast<std::size_t>(k) + 1];
        const int p1 = low.Pos;
        const int p2 = high.Pos;
        if (p2 == p1) {
            // A segment of no width: the later level takes the entry.
            auto& entry = scale.ColorTable[static_cast<std::size_t>(p1)];
            entry.Red = Red(high.Color);
            entry.Green = Green(high.Color);
            entry.Blue = Blue(high.Color);
            continue;
        }
        for (int j = p1; j <= p2; ++j) {
            auto& entry = scale.ColorTable[static_cast<std::size_t>(j)];
            entry.Red = Step(Red(low.Color), Red(high.Color), j, p1, p2, rounding);
            entry.Green = Step(Green(low.Color), Green(high.Color), j, p1, p2, rounding);
            entry.Blue = Step(Blue(low.Color), Blue(high.Color), j, p1, p2, rounding);
        }
    }
    for (ColorTableEntry& entry : scale.ColorTable) {
        entry.Color = PackColor(entry.Red, entry.Green, entry.Blue);
    }
}

void CommitPalette(ColorScale& scale) {
    for (std::size_t k = 0; k < scale.ColorTable.size(); ++k) {
        scale.PlotPalette[k] = scale.ColorTable[k].Color;
    }
    scale.PlotPalette[kNoColorEntry] = scale.PlotPalette[255];
}

bool InsertLevel(ColorScale& scale, int at, ColorValue color) {
    if (at < 1 || at >= scale.LevelCount || scale.LevelCount >= kMaxColorLevels) {
        return false;
    }
    auto& levels = scale.ColorLevels;
    const auto index = static_cast<std::size_t>(at);
    const double low = levels[index - 1].Value;
    const double high = levels[index].Value;
    for (auto k = static_cast<std::size_t>(scale.LevelCount); k > index; --k) {
        levels[k] = levels[k - 1];
    }
    ++scale.LevelCount;
    levels[index].Value = low + (high - low) / 2;
    levels[index].Color = color;
    levels[index].Pos = PosOf(levels[index].Value);
    return true;
}

bool RemoveLevel(ColorScale& scale, int at) {
    if (scale.LevelCount <= 2 || at < 1 || at >= scale.LevelCount - 1) {
        return false;
    }
    auto& levels = scale.ColorLevels;
    for (auto k = static_cast<std::size_t>(at); k + 1 < static_cast<std::size_t>(scale.LevelCount);
         ++k) {
        levels[k] = levels[k + 1];
    }
    --scale.LevelCount;
    return true;
}

bool SetLevelValue(ColorScale& scale, int at, double value) {
    if (at < 1 || at >= scale.LevelCount) {
        return false;
    }
    const auto index = static_cast<std::size_t>(at);
    const bool last = at == scale.LevelCount - 1;
    const double ceiling = last ? 1.0 : scale.ColorLevels[index + 1].Value;
    const bool inside =
        value > scale.ColorLevels[index - 1].Value && (last ? value <= ceiling : value < ceiling);
    if (!inside) {
        return false;
    }
    scale.ColorLevels[index].Value = value;
    scale.ColorLevels[index].Pos = PosOf(value);
    return true;
}

ColorScale DefaultColorScale() {
    ColorScale scale;
    const ColorLevel levels[] = {
        {0x0000FF, 0.0, 0},     // red
        {0x00FFFF, 0.33333, 0}, // yellow
        {0x008000, 0.66666, 0}, // green, half intensity
        {0xFF0000, 1.0, 0},     // blue
    };
    for (const ColorLevel& level : levels) {
        ColorLevel& slot = scale.ColorLevels[static_cast<std::size_t>(scale.LevelCount++)];
        slot = level;
        slot.Pos = PosOf(level.Value);
    }
    BuildColorTable(scale, StepRounding::Truncate);
    CommitPalette(scale);
    return scale;
}

} // namespace velkaro
