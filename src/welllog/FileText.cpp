#include "welllog/FileText.h"

#include "welllog/Errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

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
[[noreturn]] void FailWrite(const std::string& path, const std::string& reason) {
    throw IoError("Cannot write \"" + path + "\": " + reason + ".");
}

// A file name for a message: a null character in it shown as \0, where it would end the text.
std::string ShownName(const std::string& path) {
    std::string shown;
    for (const char c : path) {
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    }
    return shown;
}

constexpr const char* kNullInName = "a file name cannot hold a null character";

} // namespace

bool CanNameFile(std::string_view path) {
    return path.find('\0') == std::string_view::npos;
}

void WriteWholeFile(const std::string& path, std::string_view text) {
    if (!CanNameFile(path)) {
        FailWrite(ShownName(path), kNullInName);
    }
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string temporary =
        (slash == std::string::npos ? std::string() : folder) + ".velkaro-XXXXXX";
    const Descriptor file{mkstemp(temporary.data())};
    if (file.fd < 0) {
        FailWrite(path, std::strerror(errno));
    }
    const auto abandon = [&](int error) {
        unlink(temporary.c_str());
        FailWrite(path, std::strerror(error));
    };
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = write(file.fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            abandon(errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // A new file is made readable as any other file the user creates would be.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(file.fd, 0666 & ~mask) != 0 || fsync(file.fd) != 0) {
        abandon(errno);
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        abandon(errno);
    }
}

void RefuseToReplaceInput(const std::string& target, const std::vector<std::string>& inputs) {
    if (!CanNameFile(target)) {
        FailWrite(ShownName(target), kNullInName); // the system would compare another file
    }
    std::error_code ignored;
    for (const std::string& input : inputs) {
        if (!input.empty() && std::filesystem::equivalent(target, input, ignored)) {
            throw IoError("Cannot write \"" + target + "\": it is the well-log file \"" + input +
                          "\" that the result comes from. Choose another name.");
        }
    }
}

std::uint64_t FreeMemoryBytes() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit) {
        if (key == "MemAvailable:") {
            return kilobytes * 1024;
        }
    }
    return 0;
}

FileText::FileText(const std::string& path, Access access) {
    if (!CanNameFile(path)) {
        Fail(ShownName(path), kNullInName);
    }
    Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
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
    mapping_ = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, file.fd, 0);
    if (mapping_ == MAP_FAILED) {
        mapping_ = nullptr;
        Fail(path, std::strerror(errno));
    }
    data_ = static_cast<const char*>(mapping_);
    if (access == Access::Whole) {
        // Read ahead into the system's cache, front to back; the pages come into this program's
        // memory as they are read, and Release gives them back.
        madvise(mapping_, size_, MADV_SEQUENTIAL);
        madvise(mapping_, size_, MADV_WILLNEED);
        descriptor_ = file.fd;
        file.fd = -1;
    }
}

bool FileText::Maps(std::string_view part) const {
    const auto begin = reinterpret_cast<std::uintptr_t>(part.data());
    const auto start = reinterpret_cast<std::uintptr_t>(data_);
    return mapping_ != nullptr && begin >= start && begin + part.size() <= start + size_;
}

void FileText::Release(std::string_view part) const {
    if (!Maps(part)) {
        return; // not this file's text, such as a decoded copy of it
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(part.data());
    const auto end = begin + part.size();
    const auto start = reinterpret_cast<std::uintptr_t>(data_);
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // Whole pages inside the part only: the pages at its ends may hold text still to be read.
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last =
        end == start + size_ ? (end + page - 1) / page * page : end / page * page;
    if (first < last) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
}

bool FileText::CopyOut(std::string_view part, char* into) const {
    if (descriptor_ < 0 || !Maps(part)) {
        return false;
    }
    const auto offset = static_cast<std::size_t>(part.data() - data_);
    std::size_t done = 0;
    while (done < part.size()) {
        const ssize_t got =
            pread(descriptor_, into + done, part.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false; // the caller reads the mapped text, which reports its own failure
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

FileText::~FileText() {
    if (mapping_ != nullptr) {
        munmap(mapping_, size_);
    }
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

} // namespace velkaro
