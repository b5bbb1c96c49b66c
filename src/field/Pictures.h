#pragma once

#include "eei/AnalysisOutcome.h"

#include <functional>
#include <string>
#include <vector>

// The pictures velkaro-cli writes (--image, --image-dir, --summary-image), as seen by the part of
// it that knows no Qt. Drawing them takes Qt and its GUI libraries, whose loading costs more than
// the analysis of a well; the program loads them only when a picture is asked for (a module
// beside the program), and the tests link the same drawing in. File names are the bytes the
// command line gave.

namespace velkaro {

// One panel of the field summary: one target's correlations over every well, in the order given.
struct SummaryPanel {
    std::string Target;
    std::vector<std::vector<double>> WellChiCorr; // per well 181 values, empty for a failed well
    // Per well, the 90 % interval of its strongest angle (low, high), where there is one.
    std::vector<std::optional<std::array<double, 2>>> WellChiInterval;
    // Per well, whether its Vs was estimated from Vp rather than measured.
    std::vector<bool> WellVsEstimated{};
    // The correlation of all the wells' samples analysed together as one well: 181 values, or
    // empty for none.
    std::vector<double> PooledChiCorr{};
};

class Pictures {
public:
    virtual ~Pictures() = default;

    // Refuses a name whose extension is not a picture format the program writes, before any
    // well is read: throws IoError with the words SavePlotArea and SaveFieldSummary would give.
    virtual void CheckPictureName(const std::string& path) = 0;

    // The plot area as the window shows it right after the analysis at its design size, with the
    // slider at `chi`. The curve lines are the texts the target and colour selectors show (the
    // colour line is not used without a colour log); `subject` names the well and zone, before
    // the title. Throws IoError when the picture cannot be written.
    virtual void SavePlotArea(const WindowAnalysis& analysis, int chi,
                              const std::string& targetLine, const std::string& colorLine,
                              bool hasColorLog, const std::string& subject,
                              const std::string& path) = 0;

    // Every well's correlation against chi, one panel per target. Throws IoError when the
    // picture cannot be written.
    virtual void SaveFieldSummary(const std::vector<SummaryPanel>& panels,
                                  const std::string& path) = 0;
};

// How a run gets its pictures: called at most once, only when a picture is asked for, before any
// well is read. Throws IoError when pictures cannot be made (the module is missing).
using PicturesSource = std::function<Pictures&()>;

} // namespace velkaro

// The one entry of the picture module: a new instance, which the caller deletes. The first call
// starts Qt's GUI on the off-screen platform when the process has no application yet.
extern "C" velkaro::Pictures* VelkaroCliPictures();
