#include "welllog/FileText.h"

#include "welllog/Errors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <signal.h>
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
// The bus-error guard. The handler looks up the faulting address among the mappings of the files
// being read; it touches nothing but these atomics and one system call, as a signal handler must.
// A slot is taken while `taken` is set and known to the handler while `start` is not 0.
struct GuardedMapping {
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> start{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> cut{false};
};
constexpr int kGuardSlots = 256;
GuardedMapping guarded[kGuardSlots];
std::uintptr_t guardPageSize = 4096;
struct sigaction otherBusHandler {}; // what the process did on a bus error before the guard
std::mutex guardInstalling;

void OnBusError(int number, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardedMapping& mapping : guarded) {
        const std::uintptr_t start = mapping.start.load(std::memory_order_acquire);
        const std::uintptr_t end = mapping.end.load(std::memory_order_acquire);
        if (start == 0 || address < start || address >= end) {
            continue;
        }
        // Zeros in place of the file's pages from the one faulted on to the end of the
        // mapping: the read goes on to its end, and its result is then refused.
        const std::uintptr_t page = address / guardPageSize * guardPageSize;
        if (mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            mapping.cut.store(true, std::memory_order_release);
            return;
        }
        break;
    }
    // Not a file being read here: the fault is handled as it was before the guard.
    const struct sigaction& other = otherBusHandler;
    if ((other.sa_flags & SA_SIGINFO) != 0 && other.sa_sigaction != nullptr) {
        other.sa_sigaction(number, info, context);
    } else if (other.sa_handler != SIG_DFL && other.sa_handler != SIG_IGN) {
        other.sa_handler(number);
    } else {
        // A fault repeats on return and ends the process, as it would have; a signal sent by a
        // program is sent again.
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        sigaction(SIGBUS, &standard, nullptr);
        if (info->si_code <= 0) {
            raise(number);
        }
    }
}

// Puts the guard in place of whatever handles bus errors now, keeping that for other faults.
// Done at every mapping: a library loaded since (Python's faulthandler) may have put its own.
void InstallGuard() {
    const std::lock_guard lock(guardInstalling);
    struct sigaction current {};
    sigaction(SIGBUS, nullptr, &current);
    if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnBusError) {
        return;
    }
    guardPageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    otherBusHandler = current;
    struct sigaction ours {};
    ours.sa_sigaction = OnBusError;
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&ours.sa_mask);
    sigaction(SIGBUS, &ours, nullptr);
}

// The slot the mapping is known by, -1 when every slot is taken.
int Guard(const void* mapping, std::size_t length) {
    InstallGuard();
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    const std::uintptr_t end = (start + length + guardPageSize - 1) / guardPageSize * guardPageSize;
    for (int k = 0; k < kGuardSlots; ++k) {
        bool free = false;
        if (guarded[k].taken.compare_exchange_strong(free, true)) {
            guarded[k].cut.store(false);
            guarded[k].end.store(end, std::memory_order_release);
            guarded[k].start.store(start, std::memory_order_release);
            return k;
        }
    }
    return -1;
}

void Unguard(int slot) {
    guarded[slot].start.store(0, std::memory_order_release);
    guarded[slot].end.store(0, std::memory_order_release);
    guarded[slot].taken.store(false, std::memory_order_release);
}

// Reads `length` bytes from `offset` into `into`; false when the file ends before.
bool ReadAt(int descriptor, char* into, std::size_t length, std::size_t offset) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got =
            pread(descriptor, into + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// The temporary files of writes in progress, for a signal that ends the process to remove
// first. A slot is known to the handler while `named` is set; the handler touches nothing else.
struct TemporarySlot {
    std::atomic<bool> taken{false};
    std::atomic<bool> named{false};
    char path[4096] = {};
};
constexpr int kTemporarySlots = 64;
TemporarySlot temporaries[kTemporarySlots];
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTemporariesAndEnd(int number) {
    for (TemporarySlot& slot : temporaries) {
        if (slot.named.load(std::memory_order_acquire)) {
            unlink(slot.path);
        }
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(number, &standard, nullptr);
    raise(number);
}

// A new temporary file, named from a pattern ending in XXXXXX, known to the signal handler while
// it lives. Its name is known to the handler before the file is made: a signal sent to the
// process may be taken by any of its threads, so that holding signals off in this one does not
// keep the handler from running between the file's making and its being known (a notebook's
// thread that sends SIGTERM as soon as it sees the file showed it).
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& pattern) {
        sigset_t ending, before;
        sigemptyset(&ending);
        for (const int number : kEndingSignals) {
            sigaddset(&ending, number);
        }
        pthread_sigmask(SIG_BLOCK, &ending, &before);
        std::random_device entropy;
        static constexpr char kLetters[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            path_ = pattern;
            for (std::size_t i = path_.size() - 6; i < path_.size(); ++i) {
                path_[i] = kLetters[entropy() % (sizeof kLetters - 1)];
            }
            Know();
            fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd_ < 0) {
                const int error = errno;
                Forget();
                errno = error;
                if (error != EEXIST) {
                    break;
                }
            }
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    ~TemporaryFile() {
        if (fd_ >= 0) {
            close(fd_);
        }
        Forget();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Descriptor() const { return fd_; }
    const std::string& Path() const { return path_; }

private:
    // Makes the name known to the signal handler, where a slot is free.
    void Know() {
        if (path_.size() >= sizeof(TemporarySlot::path)) {
            return;
        }
        for (int k = 0; k < kTemporarySlots; ++k) {
            bool free = false;
            if (temporaries[k].taken.compare_exchange_strong(free, true)) {
                std::memcpy(temporaries[k].path, path_.c_str(), path_.size() + 1);
                temporaries[k].named.store(true, std::memory_order_release);
                slot_ = k;
                return;
            }
        }
    }
    void Forget() {
        if (slot_ >= 0) {
            temporaries[slot_].named.store(false, std::memory_order_release);
            temporaries[slot_].taken.store(false, std::memory_order_release);
            slot_ = -1;
        }
    }

    std::string path_;
    int fd_ = -1;
    int slot_ = -1;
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

// Writes `size` bytes at `offset` of an open file, whole: a write cut short goes on from where it
// stopped, and a write that takes nothing is a full disk.
void WriteWholeAt(int fd, const std::string& path, std::uint64_t offset, const void* data,
                  std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = pwrite(fd, bytes, size, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            FailWrite(path, std::strerror(errno));
        }
        if (written == 0) {
            FailWrite(path, std::strerror(ENOSPC));
        }
        bytes += written;
        offset += static_cast<std::uint64_t>(written);
        size -= static_cast<std::size_t>(written);
    }
}

constexpr const char* kNullInName = "a file name cannot hold a null character";

} // namespace

void RemoveTemporaryFilesOnSignals() {
    for (const int number : kEndingSignals) {
        struct sigaction current {};
        if (sigaction(number, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
            current.sa_handler != SIG_DFL) {
            continue; // ignored (nohup) or handled by the program itself (Python's Ctrl+C)
        }
        struct sigaction ours {};
        ours.sa_handler = RemoveTemporariesAndEnd;
        sigemptyset(&ours.sa_mask);
        for (const int other : kEndingSignals) {
            sigaddset(&ours.sa_mask, other);
        }
        sigaction(number, &ours, nullptr);
    }
}

bool CanNameFile(std::string_view path) {
    return path.find('\0') == std::string_view::npos;
}

struct FileInTheWriting::Writing {
    explicit Writing(const std::string& target)
        : path(target), temporary(FolderOf(target) + kUnfinishedPrefix + "XXXXXX") {}
    static std::string FolderOf(const std::string& target) {
        const auto slash = target.rfind('/');
        return slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    }
    std::string path;
    TemporaryFile temporary;
    bool committed = false;
};

FileInTheWriting::FileInTheWriting(const std::string& path) {
    if (!CanNameFile(path)) {
        FailWrite(ShownName(path), kNullInName);
    }
    writing_ = std::make_unique<Writing>(path);
    if (writing_->temporary.Descriptor() < 0) {
        FailWrite(path, std::strerror(errno));
    }
}

FileInTheWriting::~FileInTheWriting() {
    if (writing_ && !writing_->committed && writing_->temporary.Descriptor() >= 0) {
        unlink(writing_->temporary.Path().c_str());
    }
}

void FileInTheWriting::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    WriteWholeAt(writing_->temporary.Descriptor(), writing_->path, offset, data, size);
}

void FileInTheWriting::SetSize(std::uint64_t size) {
    if (ftruncate(writing_->temporary.Descriptor(), static_cast<off_t>(size)) != 0) {
        FailWrite(writing_->path, std::strerror(errno));
    }
}

void FileInTheWriting::Commit() {
    const int fd = writing_->temporary.Descriptor();
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0 || fsync(fd) != 0 ||
        rename(writing_->temporary.Path().c_str(), writing_->path.c_str()) != 0) {
        FailWrite(writing_->path, std::strerror(errno));
    }
    writing_->committed = true;
}

FileInPlace::FileInPlace(const std::string& path) : path_(path) {
    if (!CanNameFile(path)) {
        FailWrite(ShownName(path), kNullInName);
    }
    fd_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    struct stat info {};
    if (fd_ < 0 || fstat(fd_, &info) != 0) {
        const int error = errno;
        if (fd_ >= 0) {
            close(fd_);
        }
        FailWrite(path, std::strerror(error));
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
}

FileInPlace::~FileInPlace() {
    close(fd_);
}

void FileInPlace::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    WriteWholeAt(fd_, path_, offset, data, size);
}

void FileInPlace::Finish() {
    if (fsync(fd_) != 0) {
        FailWrite(path_, std::strerror(errno));
    }
}

void WriteWholeFile(const std::string& path, std::string_view text) {
    FileInTheWriting file(path);
    file.WriteAt(0, text.data(), text.size());
    file.Commit();
}

void InputFiles::Add(const std::string& path, const char* kind) {
    struct stat info {};
    if (path.empty() || !CanNameFile(path) || stat(path.c_str(), &info) != 0) {
        return; // a file that is not there cannot be written over
    }
    const Input input{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino), path, kind};
    const auto before = [](const Input& a, const Input& b) {
        return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
    };
    inputs_.insert(std::upper_bound(inputs_.begin(), inputs_.end(), input, before), input);
}

void InputFiles::Add(const std::vector<std::string>& paths, const char* kind) {
    for (const std::string& path : paths) {
        Add(path, kind);
    }
}

void InputFiles::RefuseToReplace(const std::string& target) const {
    if (!CanNameFile(target)) {
        FailWrite(ShownName(target), kNullInName); // the system would look at another file
    }
    struct stat info {};
    if (inputs_.empty() || stat(target.c_str(), &info) != 0) {
        return;
    }
    const auto device = static_cast<std::uint64_t>(info.st_dev);
    const auto inode = static_cast<std::uint64_t>(info.st_ino);
    const auto found = std::lower_bound(
        inputs_.begin(), inputs_.end(), std::make_pair(device, inode),
        [](const Input& a, const std::pair<std::uint64_t, std::uint64_t>& b) {
            return std::tie(a.device, a.inode) < std::tie(b.first, b.second);
        });
    if (found != inputs_.end() && found->device == device && found->inode == inode) {
        throw IoError("Cannot write \"" + target + "\": it is the " + found->kind + " \"" +
                      found->path + "\" that the result comes from. Choose another name.");
    }
}

void RefuseToReplaceInput(const std::string& target, const std::vector<std::string>& inputs) {
    InputFiles files;
    files.Add(inputs, "well-log file");
    files.RefuseToReplace(target);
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

FileText::FileText(const std::string& path, Access access) : path_(path) {
    if (!CanNameFile(path)) {
        Fail(ShownName(path), kNullInName);
    }
    // Opened without waiting: opening a FIFO waits for a program to write to it, which may
    // never come; it is refused below, as a device is.
    Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        Fail(path, std::strerror(errno));
    }
    struct stat info {};
    if (fstat(file.fd, &info) != 0) {
        Fail(path, std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        Fail(path, "it is a folder");
    }
    if (!S_ISREG(info.st_mode)) {
        Fail(path, "it is not a regular file (a FIFO, a socket or a device)");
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
    guardSlot_ = Guard(mapping_, size_);
    if (guardSlot_ < 0) {
        // Every slot of the guard taken by other files being read: this one is read whole
        // into memory instead, where nothing can cut it short.
        munmap(mapping_, size_);
        mapping_ = nullptr;
        copy_.resize(size_);
        if (!ReadAt(file.fd, copy_.data(), size_, 0)) {
            Fail(path, "it became shorter while it was read");
        }
        data_ = copy_.data();
        return;
    }
    data_ = static_cast<const char*>(mapping_);
    if (access == Access::Whole) {
        // Read ahead into the system's cache, front to back; the pages come into this program's
        // memory as they are read, and Release gives them back.
        madvise(mapping_, size_, MADV_SEQUENTIAL);
        madvise(mapping_, size_, MADV_WILLNEED);
    }
    // Kept open for CopyOut, and to tell whether the file became shorter.
    descriptor_ = file.fd;
    file.fd = -1;
}

void FileText::RequireIntact() const {
    struct stat info {};
    const bool shorter =
        shortRead_.load() ||
        (guardSlot_ >= 0 && guarded[guardSlot_].cut.load(std::memory_order_acquire)) ||
        (descriptor_ >= 0 && fstat(descriptor_, &info) == 0 &&
         static_cast<std::size_t>(info.st_size) < size_);
    if (shorter) {
        throw IoError("The data changed while they were read: the file \"" + path_ +
                      "\" became shorter. Open it again once nothing writes to it.");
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
    if (!ReadAt(descriptor_, into, part.size(), static_cast<std::size_t>(part.data() - data_))) {
        // The caller reads the mapped text instead, where the lost end reads as zeros.
        shortRead_.store(true);
        return false;
    }
    return true;
}

FileText::~FileText() {
    if (guardSlot_ >= 0) {
        Unguard(guardSlot_);
    }
    if (mapping_ != nullptr) {
        munmap(mapping_, size_);
    }
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

} // namespace velkaro
