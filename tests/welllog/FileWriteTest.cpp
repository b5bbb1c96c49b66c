#include "welllog/Errors.h"
#include "welllog/FileText.h"

#include "TestFiles.h"
#include "support/FileSizeLimit.h"
#include "support/Refusal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <csignal>
#include <cstring>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace velkaro {
namespace {

namespace fs = std::filesystem;

class FileWriteTest : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("velkaro-write-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }
    std::string Path(const char* name) { return (folder / name).string(); }
    std::size_t FilesInFolder() {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
    }
};

TEST_F(FileWriteTest, WritesTheWholeTextAndReplacesAnEarlierFile) {
    const std::string path = Path("out.las");
    WriteWholeFile(path, "first\r\n");
    WriteWholeFile(path, std::string(100000, 'x') + "\r\n");
    EXPECT_EQ(ReadWholeFile(path), std::string(100000, 'x') + "\r\n");
    EXPECT_EQ(FilesInFolder(), 1u) << "nothing left beside it";
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_read, fs::perms::owner_read);
}

TEST_F(FileWriteTest, RegressionFailureHalfWayLeavesTheEarlierFileIntact) {
    const std::string path = Path("out.las");
    WriteWholeFile(path, "the earlier result\r\n");
    {
        const FileSizeLimit limit(4096);
        ExpectRefusal<IoError>([&] { WriteWholeFile(path, std::string(100000, 'x')); },
                               "Cannot write \"" + path + "\": File too large.");
    }
    EXPECT_EQ(ReadWholeFile(path), "the earlier result\r\n");
    EXPECT_EQ(FilesInFolder(), 1u) << "the unfinished file is removed";
}

TEST_F(FileWriteTest, MissingFolderIsNamed) {
    const std::string path = Path("no-such-folder/out.las");
    ExpectRefusal<IoError>([&] { WriteWholeFile(path, "x"); },
                           "Cannot write \"" + path + "\": No such file or directory.");
}

TEST_F(FileWriteTest, AResultNeverReplacesItsWellLog) {
    const std::string well = Path("well.las");
    WriteWholeFile(well, "~V\r\n");
    const std::string sameFile = (folder / "." / "well.las").string();
    ExpectRefusal<IoError>(
        [&] {
            RefuseToReplaceInput(sameFile, {Path("elsewhere.las"), well});
        },
        "Cannot write \"" + sameFile + "\": it is the well-log file \"" + well +
            "\" that the result comes from. Choose another name.");
    RefuseToReplaceInput(Path("result.las"), {well}); // another name is fine
}

// A run ended by a signal while it writes a large file leaves no temporary file behind, and the
// earlier file of that name as it was. The signal comes from outside, as a batch system's or a
// terminal's does, once the temporary file is there.
TEST_F(FileWriteTest, ASignalInTheMiddleOfAWriteLeavesNoTemporaryFile) {
    const std::string path = Path("large.las");
    WriteWholeFile(path, "the earlier result\r\n");
    const auto unfinished = [&] {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind(kUnfinishedPrefix, 0) == 0) {
                return true;
            }
        }
        return false;
    };
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        const pid_t writer = fork();
        if (writer == 0) {
            // As a program started from a terminal has them: a test run in the background of a
            // script (or under nohup) inherits SIGINT (or SIGHUP) ignored, and an ignored signal
            // is left ignored.
            for (const int ending : {SIGINT, SIGTERM, SIGHUP}) {
                signal(ending, SIG_DFL);
            }
            RemoveTemporaryFilesOnSignals();
            const std::string large(std::size_t{256} << 20, 'x');
            for (int round = 0; round < 20; ++round) {
                WriteWholeFile(path, large);
            }
            _exit(0);
        }
        ASSERT_GT(writer, 0);
        while (!unfinished()) {
        }
        kill(writer, number);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << strsignal(number);
        EXPECT_FALSE(unfinished()) << strsignal(number);
        EXPECT_EQ(ReadWholeFile(path), "the earlier result\r\n") << strsignal(number);
    }
}

// The system reads a name up to a null character: "out.las\0x" would be "out.las", and
// "well.las\0x" the well itself.
TEST_F(FileWriteTest, RegressionANameHoldingANullCharacterNamesNoFile) {
    const std::string well = Path("well.las");
    WriteWholeFile(well, "~V\r\n");
    const std::string written = Path("out.las") + std::string(1, '\0') + "x";
    const std::string read = well + std::string(1, '\0') + ".las";
    const std::string shownWritten = Path("out.las") + "\\0x";
    const std::string shownRead = well + "\\0.las";
    const std::string why = "a file name cannot hold a null character.";
    ExpectRefusal<IoError>([&] { WriteWholeFile(written, "x"); },
                           "Cannot write \"" + shownWritten + "\": " + why);
    ExpectRefusal<IoError>([&] { RefuseToReplaceInput(written, {well}); },
                           "Cannot write \"" + shownWritten + "\": " + why);
    ExpectRefusal<IoError>([&] { FileText text(read); },
                           "Cannot read \"" + shownRead + "\": " + why);
    EXPECT_EQ(FilesInFolder(), 1u) << "nothing written beside the well";
    EXPECT_FALSE(CanNameFile(written));
    EXPECT_TRUE(CanNameFile(well));
}

} // namespace
} // namespace velkaro
