#include "app/WindowChoices.h"

#include "eei/Analysis.h"

#include <cmath>
#include <utility>

namespace velkaro {

int ColorCurveOfEntry(int entry, int entryCount) {
    return entry < 0 || entry == entryCount - 1 ? -1 : entry;
}

std::optional<std::string> MissingCurveMessage(const AnalysisSettings& choices) {
    const std::pair<const CurveChoice*, const char*> required[] = {
        {&choices.Vp, "Choose Log for P-wave!"},
        {&choices.Vs, "Choose Log for S-wave!"},
        {&choices.Den, "Choose Log for Density!"},
        {&choices.Target, "Choose Log for Target!"},
    };
    for (const auto& [choice, message] : required) {
        if (!choice->IsChosen() && !(choice == &choices.Vs && choices.VsFrom)) {
            return message;
        }
    }
    return std::nullopt;
}

std::vector<VsEstimateEntry> VsEstimateEntries(const std::vector<CurveItem>& curves) {
    const std::string prefix = "Estimate from Vp: ";
    const std::pair<VsRelation, const char*> single[] = {
        {VsRelation::Mudrock, "mudrock line"},
        {VsRelation::GcSandstone, "Greenberg-Castagna sandstone"},
        {VsRelation::GcLimestone, "Greenberg-Castagna limestone"},
        {VsRelation::GcDolomite, "Greenberg-Castagna dolomite"},
        {VsRelation::GcShale, "Greenberg-Castagna shale"},
    };
    std::vector<VsEstimateEntry> entries;
    for (const auto& [relation, name] : single) {
        entries.push_back({prefix + name, VsRelationText(relation), {relation, {}}});
    }
    for (std::size_t column = 0; column < curves.size(); ++column) {
        const CurveItem& curve = curves[column];
        if (curve.Text || !IsShaleVolumeMnemonic(curve.Mnemonic)) {
            continue;
        }
        entries.push_back({prefix + "Greenberg-Castagna sand-shale mix by " + curve.Mnemonic,
                           VsRelationText(VsRelation::GcMix, curve.Mnemonic),
                           {VsRelation::GcMix, CurveChoice::AtColumn(static_cast<int>(column))}});
    }
    return entries;
}

LogFileFormat FormatOfFilterIndex(int filterIndex) {
    return filterIndex == kExportFilterIndex ? LogFileFormat::Export : LogFileFormat::Las;
}

int FilterIndexOf(LogFileFormat format) {
    return format == LogFileFormat::Export ? kExportFilterIndex : kLasFilterIndex;
}

std::vector<std::string> AnswerReport(const WindowAnalysis& result, const NumberFormat& format) {
    // Short lines: the window's report is narrow, and its first lines must hold the answer.
    const PeakEstimate& peak = result.Peak;
    const auto r = [&](double value) {
        return std::isfinite(value) ? FixedText(value, 3, format) : std::string("none");
    };
    std::vector<std::string> lines = {"Strongest: chi " + IntegerText(peak.Chi) + " (finer " +
                                      FixedText(peak.FineChi, 2, format) + "), r " + r(peak.Corr)};
    if (peak.Resamples > 0 && std::isfinite(peak.ChiLow)) {
        lines.push_back("90 %: chi " + ChiIntervalText(peak, format) + ", r " + r(peak.CorrLow) +
                        " to " + r(peak.CorrHigh));
    }
    lines.push_back("Spearman at chi " + IntegerText(peak.Chi) + ": " + r(peak.Spearman));
    lines.push_back("Correlated: " + IntegerText(peak.Pairs) + " of " +
                    CountText(result.WindowLast + 1, "sample"));
    lines.push_back("K " + GeneralText(result.K, 4, format) + ", depth " +
                    GeneralText(result.FirstDepth, kEditableDigits, format) + " to " +
                    GeneralText(result.LastDepth, kEditableDigits, format));
    const int best = BestChi(result.ChiCorr);
    const int lowest = LowestChi(result.ChiCorr);
    lines.push_back("Highest: chi " + IntegerText(best) + ", r " +
                    r(result.ChiCorr[ChiIndex(best)]));
    lines.push_back("Lowest: chi " + IntegerText(lowest) + ", r " +
                    r(result.ChiCorr[ChiIndex(lowest)]));
    return lines;
}

} // namespace velkaro
