#include "welllog/FileText.h"

#include "welllog/Errors.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {

namespace {
[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw IoError("Cannot read \"" + path + "\": " + reason + ".");
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) {
            close(fd);
        }
    }
};
} // namespace

FileText::FileText(const std::string& path) {
    const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        Fail(path, std::strerror(errno));
    }
    struct stat info {};
    if (fstat(file.fd, &info) != 0) {
        Fail(path, std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        Fail(path, "it is not a file");
    }
    size_ = static_cast<std::size_t>(info.st_size);
    if (size_ == 0) {
        data_ = "";
        return;
    }
    mapping_ = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.fd, 0);
    if (mapping_ == MAP_FAILED) {
        mapping_ = nullptr;
        Fail(path, std::strerror(errno));
    }
    data_ = static_cast<const char*>(mapping_);
}

FileText::~FileText() {
    if (mapping_ != nullptr) {
        munmap(mapping_, size_);
    }
}

} // namespace velkaro
