#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Seismic volumes projected onto EEI angles, streamed a block of traces at a time: memory stays
// that of a block, whatever the volumes' size.

namespace velkaro {

// One volume to make: R(chi) at `Chi` degrees, written to `Path`.
struct ProjectedVolume {
    double Chi = 0;
    std::string Path;
};

struct ProjectionJob {
    // The intercept and gradient volumes, or (empty) angle stacks with their angles in degrees,
    // two or more, fitted sample by sample.
    std::string Intercept, Gradient;
    std::vector<std::pair<std::string, double>> Stacks;
    std::vector<ProjectedVolume> Outputs;
    // Where to write the fitted intercept and gradient of stacks (empty: not written).
    std::string WriteIntercept, WriteGradient;
    // Only traces First to Last (0-based, inclusive), written into outputs laid out before, so
    // that several processes fill one output; none: every trace, each output written whole.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> Traces;
    // Lay the outputs out only: their headers, at their full size.
    bool LayoutOnly = false;
    std::uint64_t BlockTraces = 1024;
};

// Runs a projection. Every input is checked against the first before anything is written: a
// volume of another geometry is refused, naming both files and what differs. Each output written
// whole goes to a new file that takes its name only when every output is complete; an earlier
// file of that name stays whole otherwise. Every output takes the first input's textual, binary
// and trace headers and sample format. Throws SettingsError, FileFormatError or IoError in
// words.
void RunProjection(const ProjectionJob& job);

} // namespace velkaro
