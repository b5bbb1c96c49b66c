#include "display/PlotLabels.h"

#include <cmath>

namespace velkaro {

namespace {
std::size_t Index(int chi) {
    return static_cast<std::size_t>(chi - kChiMin);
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
        return {result.EEIMinByChi[Index(chi)], result.EEIMaxByChi[Index(chi)]};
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

ScanLabelTexts TextsAfterScan(const WindowAnalysis& result, int chi, AxisMode mode,
                              const std::string& targetName, const std::string& colorName,
                              const NumberFormat& format) {
    const AxisRange axis = EEIAxisRange(result, chi, mode);
    const bool hasAxis = HasRange(axis.Min, axis.Max);
    const bool hasTarget = HasRange(result.TargetMin, result.TargetMax);
    const bool hasColor = HasRange(result.ColorMin, result.ColorMax);
    ScanLabelTexts texts;
    texts.Label8 = AxisText(axis.Min, hasAxis, format);
    texts.Label9 = AxisText(axis.Max, hasAxis, format);
    texts.Label10 = AxisText(result.TargetMin, hasTarget, format);
    texts.Label11 = AxisText(result.TargetMax, hasTarget, format);
    texts.Label16 = "Corr=" + FixedText(result.ChiCorr[Index(chi)], 3, format);
    texts.Label20 = colorName;
    texts.Label21 = hasColor ? GeneralText(result.ColorMin, 3, format) : std::string();
    texts.Label22 = hasColor ? GeneralText(result.ColorMax, 3, format) : std::string();
    texts.Label23 = "EEI(" + IntegerText(chi) + ") vs. " + targetName;
    texts.Label28 = RotationText(chi, 4, format);
    return texts;
}

SliderLabelTexts TextsAfterSlider(const WindowAnalysis& result, int chi,
                                  const NumberFormat& format) {
    SliderLabelTexts texts;
    texts.GroupBox4 = "Set EEI Chi Angle (" + IntegerText(chi) + ")";
    texts.Label16 = "Corr=" + FixedText(result.ChiCorr[Index(chi)], 4, format);
    texts.Label17 = IntegerText(chi);
    texts.Label28 = "R=" + RotationText(chi, 2, format);
    return texts;
}

} // namespace velkaro
