#include "display/PlotLabels.h"

#include <cmath>

namespace velkaro {

namespace {
std::string TitleText(int chi, const std::string& targetName) {
    return "EEI(" + IntegerText(chi) + ") vs. " + targetName;
}

std::string AxisText(double value, bool present, const NumberFormat& format) {
    return present ? ExponentText(value, 4, 1, format) : std::string();
}
} // namespace

AxisRange EEIAxisRange(const WindowAnalysis& result, int chi, AxisMode mode) {
    if (mode == AxisMode::Local) {
        if (result.EEIMinByChi.empty()) {
            return {1, 0}; // no analysis yet: no range
        }
        return {result.EEIMinByChi[ChiIndex(chi)], result.EEIMaxByChi[ChiIndex(chi)]};
    }
    return {result.EEIMin, result.EEIMax};
}

std::string RotationText(int chi, int p, const NumberFormat& format) {
    const long double angle = ChiRadians(chi);
    const long double sine = std::sin(angle);
    const std::string cosine = GeneralText(std::cos(angle), p, format);
    if (sine > 0) {
        return cosine + "P+" + GeneralText(sine, p, format) + "G";
    }
    return cosine + "P-" + GeneralText(std::fabs(sine), p, format) + "G";
}

const std::string* TextOf(const LabelTexts& texts, int label) {
    for (const LabelText& text : texts) {
        if (text.Label == label) {
            return &text.Text;
        }
    }
    return nullptr;
}

LabelTexts AxisLabelTexts(const WindowAnalysis& result, int chi, AxisMode mode,
                          const NumberFormat& format) {
    const AxisRange axis = EEIAxisRange(result, chi, mode);
    const bool hasAxis = HasRange(axis.Min, axis.Max);
    return {{8, AxisText(axis.Min, hasAxis, format)}, {9, AxisText(axis.Max, hasAxis, format)}};
}

LabelTexts TextsAfterScan(const WindowAnalysis& result, int chi, AxisMode mode,
                          const std::string& targetName, const std::string& colorName,
                          const NumberFormat& format) {
    const bool hasTarget = HasRange(result.TargetMin, result.TargetMax);
    const bool hasColor = HasRange(result.ColorMin, result.ColorMax);
    LabelTexts texts = AxisLabelTexts(result, chi, mode, format);
    const LabelTexts rest = {
        {10, AxisText(result.TargetMin, hasTarget, format)},
        {11, AxisText(result.TargetMax, hasTarget, format)},
        {16, "Corr=" + FixedText(result.ChiCorr[ChiIndex(chi)], 3, format)},
        {20, colorName},
        {21, hasColor ? GeneralText(result.ColorMin, 3, format) : std::string()},
        {22, hasColor ? GeneralText(result.ColorMax, 3, format) : std::string()},
        {23, TitleText(chi, targetName)},
        {28, RotationText(chi, 4, format)},
    };
    texts.insert(texts.end(), rest.begin(), rest.end());
    return texts;
}

SliderLabelTexts TextsAfterSlider(const WindowAnalysis& result, int chi,
                                  const std::string& targetName, const NumberFormat& format) {
    SliderLabelTexts texts;
    texts.GroupBox4 = "Set EEI Chi Angle (" + IntegerText(chi) + ")";
    texts.Labels = {
        {16, "Corr=" + FixedText(result.ChiCorr[ChiIndex(chi)], 4, format)},
        {17, IntegerText(chi)},
        {23, TitleText(chi, targetName)},
        {28, "R=" + RotationText(chi, 2, format)},
    };
    return texts;
}

} // namespace velkaro
