#pragma once

#include "welllog/SampleVector.h"

#include <vector>

// Vectors of log samples and the statistics the EEI analysis takes over them. A sample is null
// when it equals the file's null marker exactly; nulls stay in the vectors and each statistic
// skips them.

namespace velkaro {

using TVector = SampleVector;
using TMatrix = std::vector<TVector>;

// Re-sizes v to upper index n (n + 1 entries). Entries that exist before and after keep their
// values, new ones are 0. A negative n empties v. Any size that memory allows is accepted: real
// logs sampled at 0.15 m over kilometres exceed 32768 samples in one window.
void MakeVector(TVector& v, int n);

// Re-sizes m to rows 0..r, each with entries 0..c, by the rule of MakeVector. A negative r or c
// empties m.
void MakeMatrix(TMatrix& m, int r, int c);

// Mean of the non-null entries lo..hi of v. Throws FloatingPointError ("Invalid floating point
// operation") when every entry is null.
double MeanSkipNull(int lo, int hi, double null, const TVector& v);

// Pearson correlation of x and y over the entries lo..hi where neither is null, in two passes
// (means first, then deviations). Throws FloatingPointError ("Invalid floating point
// operation") when no pair is used or either log does not vary over the used pairs.
double CorrelSkipNull(int lo, int hi, double null, const TVector& x, const TVector& y);

} // namespace velkaro
