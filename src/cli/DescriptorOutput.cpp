#include "cli/DescriptorOutput.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        held_.push_back(traits_type::to_char_type(c));
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorOutput::xsputn(const char* s, std::streamsize n) {
    held_.append(s, static_cast<std::size_t>(n));
    return n;
}

int DescriptorOutput::sync() {
    if (held_.empty()) {
        return failure_.empty() ? 0 : -1;
    }
    // Where the row starts, to cut a part of it off again; -1 on a pipe or a terminal. A file
    // opened to append (>>) is written at its end, wherever its offset stands.
    struct stat info {};
    off_t start = -1;
    if (fstat(descriptor_, &info) == 0 && S_ISREG(info.st_mode)) {
        const int flags = fcntl(descriptor_, F_GETFL);
        start = flags >= 0 && (flags & O_APPEND) != 0 ? info.st_size
                                                      : lseek(descriptor_, 0, SEEK_CUR);
    }
    const char* data = held_.data();
    std::size_t left = held_.size();
    while (left > 0) {
        const ssize_t written = write(descriptor_, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            failure_ = written < 0 ? std::strerror(errno) : "nothing more could be written";
            if (start >= 0 && left < held_.size() && ftruncate(descriptor_, start) == 0) {
                lseek(descriptor_, start, SEEK_SET);
            }
            held_.clear();
            return -1;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    held_.clear();
    return 0;
}

} // namespace velkaro
