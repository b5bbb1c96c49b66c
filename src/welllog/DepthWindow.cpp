/*
 * Cuts an analysis window out of a depth curve by binary search, after refusing limits that would
 * leave it empty. The refusals come first because the index arithmetic relies on them, and the
 * curve must already be increasing, as ReadLogData leaves it.
 */
#include "welllog/DataReader.h"

#include "welllog/Errors.h"
#include "welllog/NumberText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velkaro {

DepthWindow FindDepthWindow(std::span<const double> depth, double top, double bottom,
                            const NumberFormat& format) {
    const std::size_t n = depth.size();
    if (n < 2) {
        throw AnalysisError("The file holds " +
                            CountText(static_cast<std::int64_t>(n), "depth sample") +
                            "; a window needs at least two.");
    }
    const std::string window = "The window Top " + GeneralText(top, kEditableDigits, format) +
                               " / Bottom " + GeneralText(bottom, kEditableDigits, format);
    // NaN compares false with every depth and would cut a window that ends above its top.
    if (std::isnan(top) || std::isnan(bottom)) {
        throw AnalysisError(window + " is no window: Top and Bottom must be numbers.");
    }
    if (top > bottom) {
        throw AnalysisError(window + " is empty: Top must be above Bottom.");
    }
    if (top >= depth[n - 1]) {
        throw AnalysisError(window + " lies below the log: Top must be above the last depth, " +
                            GeneralText(depth[n - 1], kEditableDigits, format) + ".");
    }
    if (bottom < depth[0]) {
        throw AnalysisError(window +
                            " lies above the log: Bottom must be at or below the first "
                            "depth, " +
                            GeneralText(depth[0], kEditableDigits, format) + ".");
    }
    // The last sample at or above a depth: one before the first sample below it.
    const auto lastAtOrAbove = [&](double d) {
        // For depths 100, 101, 102 and d = 101.5 the first deeper sample is index 2, so the result
        // is 1. A depth above the first sample would give -1.
        return static_cast<int>(std::upper_bound(depth.begin(), depth.end(), d) - depth.begin()) -
               1;
    };
    DepthWindow result;
    // A Top above the log starts at sample 0, which keeps that -1 out.
    result.TopIndex = top <= depth[0] ? 0 : lastAtOrAbove(top);
    // With depths 100, 101, 102, a Bottom of 101 already takes in index 2.
    result.BottomIndex = bottom >= depth[n - 2] ? static_cast<int>(n) - 1 : lastAtOrAbove(bottom);
    return result;
}

} // namespace velkaro
