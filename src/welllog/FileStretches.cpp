#include "welllog/FileStretches.h"

#include "welllog/TextLines.h"

#include <algorithm>

namespace velkaro::reading {

// The next stretch of whole lines to read from `rest`, the part of the text still to be read:
// up to kCopyStep bytes copied out of the file, ending at a line feed, or where copying is not
// possible (text not in a file, a line longer than that, lines ended by CR alone) the rest of
// the text itself.
std::string_view NextStretch(std::string_view rest, const ReadChoices& choices, CopyBuffer& copy) {
    if (!choices.CopyOut) {
        return rest;
    }
    const std::size_t length = std::min(kCopyStep, rest.size());
    if (!choices.CopyOut(rest.substr(0, length), copy.Bytes())) {
        return rest;
    }
    const std::string_view copied(copy.Bytes(), length);
    if (length == rest.size()) {
        return copied;
    }
    const std::size_t lastEnd = copied.rfind('\n');
    return lastEnd == std::string_view::npos ? rest : copied.substr(0, lastEnd + 1);
}

// The lines of a text, as TextLines walks them: a line ends at LF, CR or CR LF. A file's text is
// counted from copies read out of the file a stretch at a time, without mapping its pages into
// this program: on a virtual machine, each page touched for the first time costs more than
// counting it, and the reading touches it again anyway. Other text is counted where it is.
std::size_t LineCount(std::string_view text, const ReadChoices& choices, CopyBuffer& copy) {
    const std::size_t n = text.size();
    std::size_t ends = 0;
    for (std::size_t start = 0; start < n; start += kCopyStep) {
        const std::size_t length = std::min(kCopyStep, n - start);
        const std::string_view stretch = text.substr(start, length);
        const char* p = stretch.data();
        if (choices.CopyOut && choices.CopyOut(stretch, copy.Bytes())) {
            p = copy.Bytes();
        }
        ends += CountLineEnds(p, length, start + length < n ? text[start + length] : '\0');
    }
    return ends + 1;
}

// Cuts the data section into `parts` pieces of about equal length, each starting at a line.
std::vector<std::string_view> SplitAtLines(std::string_view data, std::size_t parts) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t k = 1; k < parts && start < data.size(); ++k) {
        const std::size_t target = std::max(start, data.size() * k / parts);
        const std::size_t newline = data.find('\n', target);
        if (newline == std::string_view::npos) {
            break;
        }
        pieces.push_back(data.substr(start, newline + 1 - start));
        start = newline + 1;
    }
    pieces.push_back(data.substr(start));
    return pieces;
}

} // namespace velkaro::reading
