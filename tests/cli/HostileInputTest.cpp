#include "cli/CliRun.h"
#include "cli/TempFolder.h"

#include "support/HostileFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace velkaro {
namespace {

class HostileInputCli : public ::testing::TestWithParam<HostileFile> {};

// The command line answers every file with words on standard error and status 1, or with the
// analysis and status 0; it never crashes.
TEST_P(HostileInputCli, AnswersInWords) {
    const HostileFile& file = GetParam();
    if (file.beforeCalc) {
        GTEST_SKIP() << "a change between opening and analysing concerns the window";
    }
    const TempFolder folder;
    const std::string path = folder.FilePath("hostile") + file.extension;
    std::ofstream(path, std::ios::binary) << file.content;
    const CliRun run = RunWith({path, "--vp", "1", "--vs", "2", "--den", "3", "--target", "4"});
    if (file.outcome == HostileFile::Outcome::Analysed) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(file.words), std::string::npos) << run.out;
    } else {
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.err.find(file.words), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileInputCli, ::testing::ValuesIn(HostileFiles()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace velkaro
