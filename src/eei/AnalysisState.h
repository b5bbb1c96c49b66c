#pragma once

#include "eei/ChiScan.h"
#include "eei/Vectors.h"
#include "welllog/DataReader.h"
#include "welllog/VelocityUnits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velkaro {

// The file an analysis read, as it was then. Opening another file replaces the open file's
// settings in the state, not what the loaded data and the results were made of: a LAS file
// written from them takes its curves, null marker and step from here.
struct AnalysedFile {
    std::string Path;
    LogFileFormat Format = LogFileFormat::Las;
    std::vector<std::string> CurveLines;
    double DeclaredDepthStep = 0.0; // as the header declares it, in the direction it was logged
    double NullValue = 0.0;
    // The file's other ~Well items, as written: a LAS file written from the analysis keeps them,
    // so that it still says which well it is from.
    std::vector<std::string> WellItems;
};

// Everything the main window's analysis works on: the settings of the open file, its data, the
// depth window, and what the last completed analysis computed over that window (the windowed
// logs, their statistics and the 181 EEI results). One instance lives in the main window for the
// whole run; a new analysis is committed to it only once it has completed.
struct AnalysisState : WindowAnalysis {
    // Settings of the open file, from its header.
    double NullValue = 0.0;              // absent-sample marker; also written into EEI logs
    bool WrapMode = false;               // LAS records spread over several lines
    double DepthStep = 0.0;              // depth increment, positive when depth increases
    std::vector<std::string> CurveLines; // curve lines of a LAS header, or export column names

    // Unit codes of the velocity logs (see ConvertVelocity).
    std::int32_t VpUnit = 0;
    std::int32_t VsUnit = 0;

    // Loaded data, [curve][sample], curve 0 the depth; the window's first and last sample.
    std::vector<TVector> LogData;
    std::int32_t TopIndex = 0;
    std::int32_t BottomIndex = 0;
    // The file LogData and the results come from.
    AnalysedFile Analysed;
};

} // namespace velkaro
