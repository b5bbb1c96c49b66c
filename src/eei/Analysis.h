#pragma once

#include "eei/ChiScan.h"
#include "welllog/DataReader.h"
#include "welllog/NumberText.h"

#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

// One analysis of a well-log file: which curves play which part, the depth window and the unit
// codes. Curve indices count the file's columns from 0 (the depth); Color -1 means none.
struct AnalysisRequest {
    LogFileFormat Format = LogFileFormat::Las;
    int CurveCount = 0;
    bool WrapMode = false;
    double NullValue = 0.0;
    int Vp = -1, Vs = -1, Den = -1, Target = -1, Color = -1;
    double Top = 0.0, Bottom = 0.0;
    int VpUnit = 7, VsUnit = 7;
    NumberFormat MessageFormat; // depths quoted in messages
};

struct AnalysisOutcome {
    LogData Data;
    DepthWindow Window;
    WindowAnalysis Result;
};

// Reads the file's data, finds the depth window and scans the chi angles over it. Throws the
// reader's, the window search's or the scan's error; nothing is returned half done.
AnalysisOutcome AnalyseLogText(std::string_view text, const AnalysisRequest& request);

// The normalisation constants of EEI, as the parameters report shows them:
// "EEI parameters:", then "avg Vp:", "avg Vs:" and "avg Den:" each with a tab and the mean.
std::vector<std::string> ParametersReport(const WindowAnalysis& result, const NumberFormat& format);

// The angle of the highest and of the lowest correlation (the first one on ties).
int BestChi(const WindowAnalysis& result);
int LowestChi(const WindowAnalysis& result);

} // namespace velkaro
