#pragma once

#include "eei/Settings.h"
#include "welllog/DataReader.h"
#include "welllog/HeaderScan.h"
#include "welllog/NumberText.h"

#include <optional>
#include <string>
#include <vector>

// What the window itself words and numbers: the colour selector's entry for no colour log, the
// messages for a curve not chosen, the open dialog's filters, and the answer at the head of the
// report.

namespace velkaro {

// The colour curve an entry of the colour selector stands for: -1 for "No Color Log" (the last
// of `entryCount` entries) and for no selection.
int ColorCurveOfEntry(int entry, int entryCount);

// The message for the first of Vp, Vs, density and target that is not chosen, in that order
// ("Choose Log for P-wave!"); empty when all four are. Vs estimated from Vp needs no curve.
std::optional<std::string> MissingCurveMessage(const AnalysisSettings& choices);

// An entry of the Vs selector after the file's curves: Vs estimated from Vp, for a well logged
// without a shear sonic. `Text` is the entry as the selector shows it, `Hint` the relation with
// its reference.
struct VsEstimateEntry {
    std::string Text;
    std::string Hint;
    VsFromVp From;
};
// The estimates the Vs selector offers for a file of these curves, in this order: the mudrock
// line, the four Greenberg-Castagna lithologies, then the sand-shale mix once for each curve of
// shale or clay volume, in the file's order.
std::vector<VsEstimateEntry> VsEstimateEntries(const std::vector<CurveItem>& curves);

// The open dialog's file filters, numbered from 1 as the dialog counts them: the filter the user
// picks decides how the file is read, whatever its extension.
constexpr int kLasFilterIndex = 1;    // "LAS file (*.las)"
constexpr int kExportFilterIndex = 2; // "OpendTect Log Export file (*.dat)"
LogFileFormat FormatOfFilterIndex(int filterIndex);
int FilterIndexOf(LogFileFormat format);

// The answer of an analysis in a few short lines, as the window's memo begins: the strongest
// angle with its finer value and its r, the 90 % intervals of both (where there are some),
// Spearman's correlation there, and the highest and the lowest correlation.
std::vector<std::string> AnswerReport(const WindowAnalysis& result, const NumberFormat& format);

} // namespace velkaro
