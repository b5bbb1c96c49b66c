#include "cli/Cli.h"

#include "support/HostileFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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
    QTemporaryDir folder;
    const std::string path =
        folder.filePath(QStringLiteral("hostile")).toStdString() + file.extension;
    std::ofstream(path, std::ios::binary) << file.content;
    const char* argv[] = {"velkaro-cli", path.c_str(), "--vp", "1",        "--vs",
                          "2",           "--den",      "3",    "--target", "4"};
    std::ostringstream out, err;
    const int status = RunCli(10, argv, out, err);
    if (file.outcome == HostileFile::Outcome::Analysed) {
        EXPECT_EQ(status, 0) << err.str();
        EXPECT_NE(out.str().find(file.words), std::string::npos) << out.str();
    } else {
        EXPECT_EQ(status, 1) << out.str();
        EXPECT_NE(err.str().find(file.words), std::string::npos) << err.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileInputCli, ::testing::ValuesIn(HostileFiles()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace velkaro
