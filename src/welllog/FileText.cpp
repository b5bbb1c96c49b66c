#include "welllog/FileText.h"

#include "welllog/Errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace velkaro {

namespace {
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void Fail(const std::string& path, int error) {
    throw IoError("Cannot read \"" + path + "\": " + std::strerror(error) + ".");
}
} // namespace

std::string ReadFileText(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        Fail(path, errno);
    }
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0) {
        Fail(path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        throw IoError("Cannot read \"" + path + "\": it is not a file.");
    }
    // One allocation of the file's size; well logs run to hundreds of megabytes.
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        Fail(path, errno);
    }
    const long size = std::ftell(file.get());
    if (size < 0) {
        Fail(path, errno);
    }
    std::rewind(file.get());
    std::string text(static_cast<std::size_t>(size), '\0');
    const std::size_t read = std::fread(text.data(), 1, text.size(), file.get());
    if (read != text.size() && std::ferror(file.get())) {
        Fail(path, errno);
    }
    text.resize(read);
    return text;
}

} // namespace velkaro
