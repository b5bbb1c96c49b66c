#pragma once

#include <string>
#include <streambuf>

namespace velkaro {

// The results' stream onto a file descriptor (standard output), written a row at a time: what
// is put in is held until the stream is flushed, then written whole. A write the system takes
// only in part (a full disk, a file size limit) or refuses (a closed descriptor, /dev/full) fails
// the flush; where the output is a regular file, the part of the row already written is cut off
// again, so that the file ends with the last whole row and a job that joins such outputs never
// reads half a row. A pipe cannot be cut back: there the reader sees the part that went out.
class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int descriptor) : descriptor_(descriptor) {}

    // Why the last flush failed, in words ("No space left on device"); empty while none has.
    const std::string& Failure() const { return failure_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    int descriptor_;
    std::string held_;
    std::string failure_;
};

} // namespace velkaro
