#pragma once

#include "eei/Vectors.h"
#include "welllog/VelocityUnits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velkaro {

// Everything one analysis of one well works on: the settings of the open file, its data, the
// depth window, the windowed logs with their statistics, and the 181 EEI results (chi = -90..90,
// chi at index chi + 90). One instance lives in the main window for the whole run; the window's
// handlers move results into it once they are complete.
struct AnalysisState {
    // Settings of the open file, from its header.
    double NullValue = 0.0;              // absent-sample marker; also written into EEI logs
    bool WrapMode = false;               // LAS records spread over several lines
    double DepthStep = 0.0;              // declared depth increment
    std::vector<std::string> CurveLines; // curve lines of a LAS header, or export column names

    // Unit codes of the velocity logs (see ConvertVelocity).
    std::int32_t VpUnit = 0;
    std::int32_t VsUnit = 0;

    // Loaded data, [curve][sample], curve 0 the depth; the window's first and last sample.
    std::vector<TVector> LogData;
    std::int32_t TopIndex = 0;
    std::int32_t BottomIndex = 0;

    // Windowed logs, WindowLast + 1 entries each, and their statistics.
    std::int32_t WindowLast = 0;
    TVector DepthWin, VpWin, VsWin, DenWin, TargetWin, ColorWin;
    double FirstDepth = 0.0, LastDepth = 0.0;
    double AvgVp = 0.0, AvgVs = 0.0, AvgDen = 0.0;
    double TargetMin = 0.0, TargetMax = 0.0;
    double ColorMin = 0.0, ColorMax = 0.0;

    // EEI results per chi angle.
    TMatrix EEIMatrix;
    TVector EEIMinByChi, EEIMaxByChi;
    double EEIMin = 0.0, EEIMax = 0.0;
    TVector ChiCorr;
};

// Number of whole chi angles from -90 to +90; per-angle arrays hold chi at index chi + 90.
constexpr int kChiCount = 181;
constexpr int kChiMin = -90;
constexpr int kChiMax = 90;

} // namespace velkaro
