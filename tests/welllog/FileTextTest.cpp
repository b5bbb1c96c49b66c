#include "welllog/DataReader.h"
#include "welllog/Errors.h"
#include "welllog/FileText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The text of a file being read, when the file is not what a reader may take for granted: cut
// short by another program while it is read, or not a regular file at all.

// GCC says so with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef UNDER_ADDRESS_SANITIZER
#define UNDER_ADDRESS_SANITIZER 0
#endif

namespace velkaro {
namespace {

std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "velkaro-" + std::to_string(::getpid()) + "-" + name;
}

bool SaysChanged(const IoError& error) {
    return std::string(error.what()).find("The data changed while they were read") !=
           std::string::npos;
}

// A log of `records` lines of three values, each line 24 bytes long.
std::string Records(int records) {
    std::string text = "~A\n";
    char line[32];
    for (int i = 0; i < records; ++i) {
        std::snprintf(line, sizeof line, "%9d %6d %6d\n", 1000 + i, i % 997, 3 * i % 991);
        text += line;
    }
    return text;
}

// The pages of the lost end read as zeros rather than ending the process with a bus error, and
// whatever was read of them is refused.
TEST(FileTextCutShort, LostPagesReadAsZerosAndTheReadIsRefused) {
    const std::string path = TempPath("cut.las");
    WriteWholeFile(path, std::string(5 * 4096, 'x'));
    const FileText file(path, FileText::Access::Whole);
    EXPECT_NO_THROW(file.RequireIntact());
    ASSERT_EQ(truncate(path.c_str(), 100), 0);
    const std::string_view text = file.View();
    EXPECT_EQ(text[text.size() - 1], '\0') << "a page past the new end";
    try {
        file.WhileIntact([](std::string_view all) { return all.size(); });
        ADD_FAILURE() << "the cut file was taken";
    } catch (const IoError& error) {
        EXPECT_TRUE(SaysChanged(error)) << error.what();
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
    std::remove(path.c_str());
}

// Cut short between the count of its lines and their reading, as a program rewriting the file
// would: on one thread and on two, the reader's own complaint about what it found gives way to
// the refusal of changed data.
TEST(FileTextCutShort, BetweenCountAndReadOnOneAndTwoThreads) {
    const std::string text = Records(200000); // 4.8 MB: two parts on two threads
    for (const unsigned threads : {1u, 2u}) {
        const std::string path = TempPath("cut-" + std::to_string(threads) + ".las");
        WriteWholeFile(path, text);
        const FileText file(path, FileText::Access::Whole);
        ReadChoices choices;
        choices.Threads = threads;
        std::atomic<int> copies{0};
        std::atomic<bool> cut{false};
        choices.CopyOut = [&](std::string_view part, char* into) {
            // The count copies the first megabyte of each part first.
            if (++copies > static_cast<int>(threads) && !cut.exchange(true)) {
                EXPECT_EQ(truncate(path.c_str(), 1 << 20), 0);
            }
            return file.CopyOut(part, into);
        };
        try {
            file.WhileIntact([&](std::string_view all) {
                return ReadLogData(all, LogFileFormat::Las, 3, {}, nullptr, choices);
            });
            ADD_FAILURE() << threads << " threads: the cut file was taken";
        } catch (const IoError& error) {
            EXPECT_TRUE(SaysChanged(error)) << threads << " threads: " << error.what();
        }
        EXPECT_TRUE(cut) << threads << " threads";
        std::remove(path.c_str());
    }
}

// Whether reading a page of a mapping past the end of its file, cut short, ends a process with a
// bus error here. An emulator (qemu-user, which runs the arm64 tests) may read zeros instead.
bool CutMappingsRaiseBusErrors(const std::string& path) {
    WriteWholeFile(path, std::string(8192, 'y'));
    const pid_t child = fork();
    if (child == 0) {
        const int descriptor = open(path.c_str(), O_RDONLY);
        const auto* mapped = static_cast<const volatile char*>(
            mmap(nullptr, 8192, PROT_READ, MAP_PRIVATE, descriptor, 0));
        if (truncate(path.c_str(), 0) == 0 && mapped[4096] == 0) {
            _exit(0);
        }
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS;
}

// A bus error elsewhere is no business of the guard: the process ends as it would without it.
TEST(FileTextCutShortDeathTest, ABusErrorOutsideTheFilesReadStillEndsTheProcess) {
#if UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer ends a process on a bus error with its own report";
#endif
    // Forked as it stands: a test program run by an emulator cannot be started again by path.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string read = TempPath("read.las");
    const std::string other = TempPath("other.bin");
    WriteWholeFile(read, std::string(8192, 'x'));
    EXPECT_EXIT(
        {
            const FileText file(read, FileText::Access::Whole);
            std::raise(SIGBUS);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGBUS), "");
    if (CutMappingsRaiseBusErrors(other)) {
        WriteWholeFile(other, std::string(8192, 'y'));
        EXPECT_EXIT(
            {
                const FileText file(read, FileText::Access::Whole);
                const int descriptor = open(other.c_str(), O_RDONLY);
                const auto* mapped = static_cast<const volatile char*>(
                    mmap(nullptr, 8192, PROT_READ, MAP_PRIVATE, descriptor, 0));
                if (truncate(other.c_str(), 0) == 0) {
                    std::printf("%d", mapped[4096]);
                }
                std::exit(0);
            },
            ::testing::KilledBySignal(SIGBUS), "");
    } else {
        std::printf("a cut mapping raises no bus error on this system: that case is not tried\n");
    }
    std::remove(read.c_str());
    std::remove(other.c_str());
}

// Opening a FIFO waits for a writer that may never come; opening a device may never end. Each
// is refused at once, naming what it is.
TEST(FileTextOpening, OnlyARegularFileIsOpened) {
    const std::string fifo = TempPath("fifo.las");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = TempPath("folder.las");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {fifo, "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {folder, "it is a folder"},
    };
    for (const Case& c : cases) {
        for (const auto access : {FileText::Access::Whole, FileText::Access::OnDemand}) {
            try {
                const FileText file(c.path, access);
                ADD_FAILURE() << c.path << " was opened";
            } catch (const IoError& error) {
                EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos)
                    << error.what();
            }
        }
    }
    std::remove(fifo.c_str());
    rmdir(folder.c_str());
}

} // namespace
} // namespace velkaro
