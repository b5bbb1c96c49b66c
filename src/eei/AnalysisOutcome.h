#pragma once

#include "eei/ChiScan.h"
#include "eei/Vectors.h"
#include "welllog/DataReader.h"
#include "welllog/HeaderScan.h"
#include "welllog/VelocityUnits.h"

#include <string>
#include <vector>

namespace velkaro {

// The file an analysis read, as it was then. Opening another file replaces the open file's
// settings in the state, not what the loaded data and the results were made of: a LAS file
// written from them takes its curves, null marker and step from here.
struct AnalysedFile {
    std::string Path;
    LogFileFormat Format = LogFileFormat::Las;
    std::vector<CurveItem> CurveLines; // as opening the file split them
    double DeclaredDepthStep = 0.0; // as the header declares it, in the direction it was logged
    // The file's other ~Well items, as written: a LAS file written from the analysis keeps them,
    // so that it still says which well it is from.
    std::vector<std::string> WellItems;
    // What else the file's header said of the well (LAS files only), which a LAS file written
    // from the analysis carries on too.
    LasExtras Extras;
};

// One completed analysis of a file: the file as it was then, its data, the depth window, and
// what the scan computed over that window (the windowed logs, their statistics, the 181 EEI
// results). The same value for every front end: the window keeps the last one, the command line
// each well's, and a LAS file is written from it.
struct AnalysisOutcome {
    AnalysedFile Source;
    LogData Data;
    DepthWindow Window;
    // The header's depth step, its sign turned when the log was recorded upwards and its data
    // have been turned round to run down the hole.
    double DepthStep = 0.0;
    // What reading the data found that the user should know (data ending short of the header's
    // STOP); carried into the notes of every window scanned from them.
    std::vector<std::string> ReadNotes;
    // The scan's results; their null marker (WindowNullValue) is the one of every value here.
    WindowAnalysis Result;
};

} // namespace velkaro
