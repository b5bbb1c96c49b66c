#pragma once

#include "eei/ChiScan.h"
#include "welllog/NumberText.h"

#include <string>

namespace velkaro {

// The EEI range the crossplot's X axis spans: that of the selected angle (local) or that of all
// angles (global).
enum class AxisMode { Global, Local };

struct AxisRange {
    double Min = 0;
    double Max = 0;
};
AxisRange EEIAxisRange(const WindowAnalysis& result, int chi, AxisMode mode);

// The texts of the plot labels, from one place for the window and the command line. A range
// with no value gives blank texts.
struct ScanLabelTexts {
    std::string Label8;  // EEI axis minimum
    std::string Label9;  // EEI axis maximum
    std::string Label10; // target minimum
    std::string Label11; // target maximum
    std::string Label16; // "Corr=" and the correlation at chi
    std::string Label20; // colour log name
    std::string Label21; // colour minimum
    std::string Label22; // colour maximum
    std::string Label23; // title
    std::string Label28; // rotation formula
};

// Texts written when an analysis completes, with the slider at chi.
ScanLabelTexts TextsAfterScan(const WindowAnalysis& result, int chi, AxisMode mode,
                              const std::string& targetName, const std::string& colorName,
                              const NumberFormat& format);

struct SliderLabelTexts {
    std::string GroupBox4; // "Set EEI Chi Angle (chi)"
    std::string Label16;   // "Corr=" with four decimals
    std::string Label17;   // chi
    std::string Label28;   // "R=" and the rotation formula
};

// Texts written when the slider moves (or the window is resized) after an analysis; the X-axis
// limits are written with the plots (DrawPlots).
SliderLabelTexts TextsAfterSlider(const WindowAnalysis& result, int chi,
                                  const NumberFormat& format);

// The direction of the chi ray in the P (horizontal) and G (vertical) directions with p
// significant digits: cos chi, then "P+" or "P-" and |sin chi|, then "G" ('0.71P+0.71G').
std::string RotationText(int chi, int p, const NumberFormat& format);

} // namespace velkaro
