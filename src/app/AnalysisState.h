#pragma once

#include "eei/AnalysisOutcome.h"

#include <cstdint>
#include <utility>

namespace velkaro {

// What the main window keeps between its analyses: the choices for the next one that live
// outside its controls, and the last completed analysis, which a new one replaces only once it
// has completed. The open file's own settings are those of the window's opened file.
struct AnalysisState {
    // Unit codes of the velocity logs for the next analysis (see ConvertVelocity); the last
    // analysis's own are in Last.Result.
    std::int32_t VpUnit = 0;
    std::int32_t VsUnit = 0;
    // The last completed analysis; empty before the first.
    AnalysisOutcome Last;
};

// Puts a complete analysis into the state: the file's data, the window and every result.
inline void CommitAnalysis(AnalysisState& state, AnalysisOutcome&& outcome) {
    state.Last = std::move(outcome);
}

} // namespace velkaro
