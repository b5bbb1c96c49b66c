#pragma once

#include <string>
#include <string_view>

namespace velkaro {

// The whole content of a file, mapped into memory read-only rather than copied: a well log can
// run to hundreds of megabytes, and a copy costs more than the reading itself. The text stays
// valid while the object lives. Throws IoError naming the file and the reason.
class FileText {
public:
    explicit FileText(const std::string& path);
    ~FileText();
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;

    std::string_view View() const { return {data_, size_}; }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;
};

} // namespace velkaro
