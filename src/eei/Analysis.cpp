#include "eei/Analysis.h"

#include <algorithm>
#include <stdexcept>

namespace velkaro {

namespace {
std::span<const double> Cut(const SampleVector& curve, const DepthWindow& window) {
    return std::span<const double>(curve).subspan(
        static_cast<std::size_t>(window.TopIndex),
        static_cast<std::size_t>(window.BottomIndex - window.TopIndex + 1));
}
} // namespace

AnalysisOutcome AnalyseLogText(std::string_view text, const AnalysisRequest& request) {
    for (const int curve : {request.Vp, request.Vs, request.Den, request.Target}) {
        if (curve < 0 || curve >= request.CurveCount) {
            throw std::out_of_range("curve index outside the file's curves");
        }
    }
    if (request.Color >= request.CurveCount) {
        throw std::out_of_range("colour curve index outside the file's curves");
    }
    AnalysisOutcome outcome;
    outcome.Data = ReadLogData(text, request.Format, request.CurveCount, request.WrapMode);
    const auto& curves = outcome.Data.Curves;
    outcome.Window = FindDepthWindow(curves[0], request.Top, request.Bottom, request.MessageFormat);
    ScanInput input;
    const auto curve = [&](int index) {
        return Cut(curves[static_cast<std::size_t>(index)], outcome.Window);
    };
    input.Depth = curve(0);
    input.Vp = curve(request.Vp);
    input.Vs = curve(request.Vs);
    input.Den = curve(request.Den);
    input.Target = curve(request.Target);
    if (request.Color >= 0) {
        input.Color = curve(request.Color);
    }
    input.NullValue = request.NullValue;
    input.VpUnit = request.VpUnit;
    input.VsUnit = request.VsUnit;
    input.MessageFormat = request.MessageFormat;
    outcome.Result = ScanChiAngles(input);
    return outcome;
}

std::vector<std::string> ParametersReport(const WindowAnalysis& result,
                                          const NumberFormat& format) {
    return {"EEI parameters:", "avg Vp:\t" + GeneralText(result.AvgVp, 4, format),
            "avg Vs:\t" + GeneralText(result.AvgVs, 4, format),
            "avg Den:\t" + GeneralText(result.AvgDen, 4, format)};
}

int BestChi(const WindowAnalysis& result) {
    const auto best = std::max_element(result.ChiCorr.begin(), result.ChiCorr.end());
    return static_cast<int>(best - result.ChiCorr.begin()) + kChiMin;
}

int LowestChi(const WindowAnalysis& result) {
    const auto lowest = std::min_element(result.ChiCorr.begin(), result.ChiCorr.end());
    return static_cast<int>(lowest - result.ChiCorr.begin()) + kChiMin;
}

} // namespace velkaro
