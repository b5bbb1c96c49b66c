#pragma once

#include "welllog/DataReader.h"
#include "welllog/SampleVector.h"

#include <cstddef>
#include <string_view>
#include <vector>

// The stretches of a file's text the reader works on: copied out of the file a megabyte at a
// time, so that the file's own pages need not come into this program, counted for their lines,
// and cut into parts for the reader's threads.

namespace velkaro::reading {

// Bytes of a file's text copied out at a time to be counted or read: the copy stays in the
// core's cache.
constexpr std::size_t kCopyStep = std::size_t{1} << 20;

// A thread's buffer for the stretches it copies out of a file: made on first use, by the thread
// that fills it, never cleared (every byte used is copied in first), and in huge pages: on a
// virtual machine, faulting in a megabyte 4 KB at a time costs more than copying it.
class CopyBuffer {
public:
    char* Bytes() {
        if (bytes_.empty()) {
            bytes_.resize(kCopyStep);
        }
        return bytes_.data();
    }

private:
    std::vector<char, BigBufferAllocator<char>> bytes_;
};

// The next stretch of whole lines to read from `rest`, the part of the text still to be read:
// up to kCopyStep bytes copied out of the file, ending at a line feed, or where copying is not
// possible (text not in a file, a line longer than that, lines ended by CR alone) the rest of
// the text itself.
std::string_view NextStretch(std::string_view rest, const ReadChoices& choices, CopyBuffer& copy);

// The lines of a text, as TextLines walks them: a line ends at LF, CR or CR LF. A file's text is
// counted from copies read out of the file a stretch at a time, without mapping its pages into
// this program: on a virtual machine, each page touched for the first time costs more than
// counting it, and the reading touches it again anyway. Other text is counted where it is.
std::size_t LineCount(std::string_view text, const ReadChoices& choices, CopyBuffer& copy);

// Cuts the data section into `parts` pieces of about equal length, each starting at a line.
std::vector<std::string_view> SplitAtLines(std::string_view data, std::size_t parts);

} // namespace velkaro::reading
