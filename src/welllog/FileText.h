#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

// Whether a text can name a file: the system reads a name up to its first null character, so
// a name holding one would open or write another file than the one named ("a\0b" is "a").
bool CanNameFile(std::string_view path);

// The whole content of a file, mapped into memory read-only rather than copied: a well log can
// run to hundreds of megabytes, and a copy costs more than the reading itself. The text stays
// valid while the object lives. Only a regular file is opened: a FIFO or a device would block
// the opening or never end. Throws IoError naming the file and the reason, and for a name no
// file can have (see CanNameFile).
//
// A file that another program cuts short while it is mapped would end the process with a bus
// error where its lost pages are read. Those pages read as zeros instead, and the read that met
// them is refused through WhileIntact.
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
    // Runs `read` over the text and gives back what it returns. When the file became shorter
    // while it was read, what `read` made of the zeros in place of its lost end, or what it
    // threw, gives way to an IoError saying that the data changed.
    template <typename Read> auto WhileIntact(Read&& read) const -> decltype(read(View())) {
        try {
            auto result = read(View());
            RequireIntact();
            return result;
        } catch (...) {
            RequireIntact();
            throw;
        }
    }
    // Throws the IoError of WhileIntact when the file became shorter since it was opened.
    void RequireIntact() const;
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
    std::string path_;
    std::string copy_; // the text, where it is read into memory rather than mapped
    mutable std::atomic<bool> shortRead_{false};
    int guardSlot_ = -1; // where the bus-error guard knows the mapping; -1 without one
};

// The memory the system can give the program now (MemAvailable), 0 when it cannot be told.
std::uint64_t FreeMemoryBytes();

// Writes a whole file so that it is either written completely or not at all: the text goes to
// a new file beside the target, which replaces the target only once every byte is on disk. A
// failure leaves an earlier file of that name as it was. Throws IoError naming the file and the
// reason, and for a name no file can have (see CanNameFile).
void WriteWholeFile(const std::string& path, std::string_view text);

// A file written a piece at a time (a seismic volume, too large to hold whole) that takes its
// name only once whole: the pieces go to a new file beside the target, which replaces the target
// in Commit, once every byte is on disk. Until then, and if Commit is never reached (an error, a
// full disk), an earlier file of that name stays as it was and the new one is removed when this
// object ends. Throws IoError naming the file and the reason.
class FileInTheWriting {
public:
    explicit FileInTheWriting(const std::string& path);
    ~FileInTheWriting();
    FileInTheWriting(const FileInTheWriting&) = delete;
    FileInTheWriting& operator=(const FileInTheWriting&) = delete;

    // Writes `size` bytes at `offset` (pieces may come in any order, from several threads).
    void WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    // Makes the file `size` bytes long, zeros where nothing is written yet.
    void SetSize(std::uint64_t size);
    // Gives the file its name: readable as any file the user makes, on disk, then renamed.
    void Commit();

private:
    struct Writing;
    std::unique_ptr<Writing> writing_;
};

// An existing file written over in place, a piece at a time (a volume laid out beforehand that
// several processes fill, each its own range): no temporary file, so that what is written
// stays. Throws IoError naming the file and the reason.
class FileInPlace {
public:
    explicit FileInPlace(const std::string& path);
    ~FileInPlace();
    FileInPlace(const FileInPlace&) = delete;
    FileInPlace& operator=(const FileInPlace&) = delete;

    std::uint64_t Size() const { return size_; }
    // As FileInTheWriting::WriteAt.
    void WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    // Puts what was written on disk.
    void Finish();

private:
    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// How the temporary file of a write in progress is named, in the folder of the file it will
// become (a hidden file, then a random part): a file so named that is not being written is
// what a process that was killed outright left behind, and may be deleted.
inline constexpr const char* kUnfinishedPrefix = ".velkaro-unfinished-";

// Has SIGINT, SIGTERM and SIGHUP, where the process leaves them to their default, remove the
// temporary files of writes in progress before the process ends as it would have. A program
// that writes results calls this once at its start.
void RemoveTemporaryFilesOnSignals();

// The files a run reads (well logs, a tops table), known by the file each is (its device and
// inode) as well as by name, so that no result is written over one of them under another name:
// a hard link, a symbolic link, or the same path spelt otherwise.
class InputFiles {
public:
    // `kind` says what the files are in a refusal: "well-log file", "tops file".
    void Add(const std::string& path, const char* kind);
    void Add(const std::vector<std::string>& paths, const char* kind);
    // Refuses, with an IoError, a result file name that is one of the inputs: writing the
    // result would replace the data it came from.
    void RefuseToReplace(const std::string& target) const;

private:
    struct Input {
        std::uint64_t device;
        std::uint64_t inode;
        std::string path;
        const char* kind;
    };
    std::vector<Input> inputs_; // ordered by device and inode
};

// Refuses, with an IoError, a result file name that names one of the well-log files being
// read: writing the result would replace the data it came from.
void RefuseToReplaceInput(const std::string& target, const std::vector<std::string>& inputs);

} // namespace velkaro
