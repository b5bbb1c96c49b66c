// Speed of one slider step: the EEI row of a new angle, all four pictures at the window's design
// size, and the label texts.
//
//   build/bench/velkaro-redraw-bench
//
// For windows of 32,768 and 1,000,000 samples of the synthetic well of the tests, scans once,
// then moves through 60 angles (each new to the row cache, as a slider drag is) and prints the
// median time of one redraw against its goal.

#include "display/PlotArea.h"
#include "display/PlotLabels.h"
#include "display/Plots.h"

#include "SyntheticWell.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main() {
    using namespace velkaro;
    const ColorScale scale = DefaultColorScale();
    const PlotAreaLayout layout = LayoutPlotArea(QSize(kDesignClientWidth, kDesignClientHeight));
    struct Case {
        std::size_t samples;
        double goalSeconds;
    };
    for (const Case c : {Case{32768, 0.015}, Case{1000000, 0.150}}) {
        const Well well = MakeWell(c.samples, 7, 0.0025);
        const WindowAnalysis result = ScanChiAngles(ScanInputOf(well));

        PlotRequest request = PlotRequestFor(layout);
        request.Result = &result;
        request.HasColorLog = true;
        const InterfaceCloud interfaces = InterfaceCloudOf(result);
        request.Interfaces = &interfaces;
        PictureCache legends;
        std::vector<double> seconds;
        std::size_t sink = 0;
        for (int chi = -60; chi < 0; ++chi) {
            request.Chi = chi;
            const auto start = std::chrono::steady_clock::now();
            const PlotPictures pictures = DrawPlots(request, scale.PlotPalette, legends);
            const SliderLabelTexts texts = TextsAfterSlider(result, chi, "SW", {});
            const auto end = std::chrono::steady_clock::now();
            sink +=
                static_cast<std::size_t>(pictures.Crossplot.pixel(10, 10)) + texts.Labels.size();
            seconds.push_back(std::chrono::duration<double>(end - start).count());
        }
        std::sort(seconds.begin(), seconds.end());
        const double median = seconds[seconds.size() / 2];
        std::printf(
            "%7zu samples: one redraw %7.2f ms (goal %4.0f ms, %.2f of it), slowest %.2f ms%s\n",
            c.samples, median * 1e3, c.goalSeconds * 1e3, median / c.goalSeconds,
            seconds.back() * 1e3, sink == 1 ? " " : "");
    }
    return 0;
}
