// The inputs the fuzz targets once broke the program with, replayed through the same checks:
// tests/data/fuzz/<target>-<what it showed>.

#include "Checks.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace velkaro {
namespace {

// Walks the fuzz data directory and lets the start of each file name pick the check its contents
// go to, so a new input needs only a file with a known prefix.
TEST(FuzzRegressions, EveryInputFoundOnceNowPasses) {
    int replayed = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VELKARO_TEST_DATA_DIR) + "/fuzz")) {
        const std::string name = entry.path().filename().string();
        const std::string input = ReadWholeFile(entry.path().string());
        // Points into input, so it holds only while that string lives unchanged.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
        // FAIL() returns from the function it stands in; inside this lambda it ends one file's
        // check, and the loop goes on.
        const auto check = [&] {
            if (name.starts_with("open_file-")) {
                fuzz::CheckOpenFile(input);
            } else if (name.starts_with("numbers-")) {
                fuzz::CheckNumbers(input);
            } else if (name.starts_with("analysis-")) {
                fuzz::CheckAnalysis(bytes, input.size());
            } else if (name.starts_with("writer-")) {
                fuzz::CheckWriter(bytes, input.size());
            } else if (name.starts_with("tops-")) {
                fuzz::CheckTops(input);
            } else if (name.starts_with("arrays-")) {
                fuzz::CheckArrays(bytes, input.size());
            } else {
                FAIL() << name << " names no fuzz target";
            }
        };
        EXPECT_NO_THROW(check()) << name;
        ++replayed;
    }
    // Without this an empty directory would pass with nothing checked.
    EXPECT_GT(replayed, 0);
}

} // namespace
} // namespace velkaro
