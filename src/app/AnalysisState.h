#pragma once

#include "display/Plots.h"
#include "eei/AnalysisOutcome.h"
#include "welllog/VelocityUnits.h"

#include <utility>

namespace velkaro {

// What the main window keeps between its analyses: the choices for the next one that live
// outside its controls, and the last completed analysis, which a new one replaces only once it
// has completed. The open file's own settings are those of the window's opened file.
struct AnalysisState {
    // Conversions of the velocity logs for the next analysis (see ConvertVelocity); FromHeader
    // while each is the one its curve's header unit calls for. The last analysis's own are in
    // Last.Result.
    VelocityConversion VpUnit = VelocityConversion::Unchanged;
    VelocityConversion VsUnit = VelocityConversion::Unchanged;
    // The last completed analysis; empty before the first.
    AnalysisOutcome Last;
    // The interfaces of its window, as its rotation plot shows them.
    InterfaceCloud Interfaces;
};

// Puts a complete analysis into the state: the file's data, the window and every result.
inline void CommitAnalysis(AnalysisState& state, AnalysisOutcome&& outcome) {
    state.Last = std::move(outcome);
    state.Interfaces = InterfaceCloudOf(state.Last.Result);
}

} // namespace velkaro
