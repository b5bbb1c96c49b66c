#pragma once

#include "eei/ChiScan.h"
#include "welllog/NumberText.h"

#include <string>
#include <vector>

namespace velkaro {

// The colour selector lists the curves and then this entry, which stands for no colour log; the
// legend of a plot without one names it so too.
inline constexpr const char* kNoColorLog = "No Color Log";

// The EEI range the crossplot's X axis spans: that of the selected angle (local) or that of all
// angles (global).
enum class AxisMode { Global, Local };

struct AxisRange {
    double Min = 0;
    double Max = 0;
};
AxisRange EEIAxisRange(const WindowAnalysis& result, int chi, AxisMode mode);

// The text of one plot label, Label8 to Label28, by its number: which text goes on which label is
// decided here alone, for the window and for pictures written by the command line.
struct LabelText {
    int Label = 0;
    std::string Text;
    bool operator==(const LabelText&) const = default;
};
using LabelTexts = std::vector<LabelText>;

// The text given to label n, or nullptr when the texts do not write it.
const std::string* TextOf(const LabelTexts& texts, int label);

// The crossplot's X-axis limits (Label8, Label9), written with every drawing of the plots; blank
// for an empty range.
LabelTexts AxisLabelTexts(const WindowAnalysis& result, int chi, AxisMode mode,
                          const NumberFormat& format);

// Texts written when an analysis completes, with the slider at chi: the axis limits, the target
// range (Label10, Label11), the correlation (Label16), the colour log's name and range (Label20
// to Label22), the title (Label23) and the rotation formula (Label28). A range with no value
// gives blank texts.
LabelTexts TextsAfterScan(const WindowAnalysis& result, int chi, AxisMode mode,
                          const std::string& targetName, const std::string& colorName,
                          const NumberFormat& format);

struct SliderLabelTexts {
    std::string GroupBox4; // "Set EEI Chi Angle (chi)"
    // The correlation (Label16), chi (Label17), the title (Label23) and the rotation (Label28).
    LabelTexts Labels;
};

// Texts written when the slider moves (or the window is resized) after an analysis of the
// target named `targetName`; the X-axis limits are written with the plots (DrawPlots). The
// title follows the slider, so that it always names the angle the crossplot shows.
SliderLabelTexts TextsAfterSlider(const WindowAnalysis& result, int chi,
                                  const std::string& targetName, const NumberFormat& format);

// The direction of the chi ray in the P (horizontal) and G (vertical) directions with p
// significant digits: cos chi, then "P+" or "P-" and |sin chi|, then "G" ('0.71P+0.71G').
std::string RotationText(int chi, int p, const NumberFormat& format);

} // namespace velkaro
