#pragma once

#include "eei/AnalysisOutcome.h"

#include <string>

namespace velkaro {

// The LAS 2.0 file of a completed analysis: the depths of the analysis window, every input curve
// of the analysed file over that window and one more curve, EEI at `chi`. Lines end in CR LF;
// every number is written with "." so that any LAS reader takes the file, whatever the user's
// regional settings. Curve definitions are those of the analysed file, never renamed ones.
// The text is returned whole; writing it is the caller's.
std::string LasFileText(const AnalysisOutcome& analysis, int chi);

// The unit of the written depths: a LAS depth curve's own unit ("M" when it has none), or for an
// export column name "FT" when it holds "(ft)", else "M".
std::string DepthUnit(const AnalysedFile& file);

} // namespace velkaro
