#pragma once

#include "welllog/DataReader.h"
#include "welllog/Errors.h"
#include "welllog/LogFile.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// Logs that arrive as arrays of numbers (a notebook's columns) rather than as a file: made into
// the header and data a LAS file of those curves would give, so that they are analysed, reported
// and written exactly as that file would be.

namespace velkaro {

// One curve given as an array: its samples, in the order of the depths, NaN where a sample is
// absent; and the mnemonic and unit a LAS curve line would give it.
struct LogArray {
    std::span<const double> Values;
    std::string Name;
    std::string Unit;
};

// The arrays as a LAS file would hold them: `File` describes the curves (a curve line for each
// array, a null marker none of the values takes, the depth range), `Data` holds them.
struct ArrayLog {
    OpenedLogFile File;
    LogData Data;
};

// Makes arrays, the depth first, into the log a LAS file of them would give. The depths must be
// numbers running one way without repeats; decreasing depths are turned round, as the reader
// turns round a log recorded upwards. A NaN sample is absent; an infinite one is refused, as the
// reader refuses one in a file. Throws SettingsError for arrays that are no log (none, lengths
// that differ, a name or unit no curve line can carry) and AnalysisError for their values.
ArrayLog LogOfArrays(std::span<const LogArray> arrays);

// The refusal of arrays that are not each one log of the depth's length (`depthSamples`), in
// the words a front end that holds arrays of more dimensions uses too.
SettingsError ArrayShapeError(std::size_t depthSamples);

} // namespace velkaro
