#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

// Whether a text can name a file: the system reads a name up to its first null character, so
// a name holding one would open or write another file than the one named ("a\0b" is "a").
bool CanNameFile(std::string_view path);

// The whole content of a file, mapped into memory read-only rather than copied: a well log can
// run to hundreds of megabytes, and a copy costs more than the reading itself. The text stays
// valid while the object lives. Throws IoError naming the file and the reason, and for a name
// no file can have (see CanNameFile).
class FileText {
public:
    // Whole: the file is read in at once, for a reader that walks all of it. OnDemand: only the
    // parts looked at are read, for a header scan of a file that may be gigabytes long.
    enum class Access { Whole, OnDemand };
    explicit FileText(const std::string& path, Access access = Access::OnDemand);
    ~FileText();
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;

    std::string_view View() const { return {data_, size_}; }
    // Gives back the memory of a part of the text that will not be read again (a part of View();
    // anything else is ignored). The text stays readable: a page read again is read from the
    // file again.
    void Release(std::string_view part) const;
    // Copies a part of the text (a part of View()) into `into` by reading the file, without
    // touching the mapped pages: on a virtual machine, a page of a mapping touched for the first
    // time costs several times more than reading it from the file. False for anything else.
    bool CopyOut(std::string_view part, char* into) const;

private:
    // Whether `part` lies inside the mapped text.
    bool Maps(std::string_view part) const;

    const char* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;
    int descriptor_ = -1; // kept open for CopyOut
};

// The memory the system can give the program now (MemAvailable), 0 when it cannot be told.
std::uint64_t FreeMemoryBytes();

// Writes a whole file so that it is either written completely or not at all: the text goes to
// a new file beside the target, which replaces the target only once every byte is on disk. A
// failure leaves an earlier file of that name as it was. Throws IoError naming the file and the
// reason, and for a name no file can have (see CanNameFile).
void WriteWholeFile(const std::string& path, std::string_view text);

// Refuses, with an IoError, a result file name that names one of the well-log files being
// read: writing the result would replace the data it came from.
void RefuseToReplaceInput(const std::string& target, const std::vector<std::string>& inputs);

} // namespace velkaro
