#include "cli/CliRun.h"
#include "cli/TempFolder.h"

#include "support/HostileFiles.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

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

// A file cut short keeps the header of the whole: data that stop more than a step short of the
// STOP it declares are analysed with a warning naming both depths, in whichever direction the
// well was logged; a file that ends within a step of it, or declares no STOP, gets none.
TEST(DamagedFileCli, DataEndingShortOfTheirStopAreWarnedAbout) {
    const std::string sound = SoundLas();
    const std::string upwards = Replaced(
        Replaced(Replaced(sound, " STRT.M 1500.0 :", " STRT.M 1502.5 :"), " STOP.M 1502.5 :",
                 " STOP.M 1500.0 :"),
        " STEP.M 0.5 :", " STEP.M -0.5 :");
    std::string reversedData = upwards.substr(0, upwards.find("~A\n") + 3);
    for (const char* line : {"1502.5 3050 1600 2.28 0.21", "1502.0 3100 1550 2.31 0.17",
                             "1501.5 3300 1800 2.20 0.14", "1501.0 2900 1400 2.35 0.25"}) {
        reversedData += std::string(line) + "\n";
    }
    struct Case {
        const char* name;
        std::string content;
        std::string warning; // empty: none about the data's end
    };
    const Case cases[] = {
        {"cut short", Replaced(sound, "1502.0 3100 1550 2.31 0.17\n1502.5 3050 1600 2.28 0.21\n", ""),
         "The data end at depth 1501.5, short of the STOP depth 1502.5 the header declares: the "
         "file may have been cut short."},
        {"logged upwards, cut short", reversedData,
         "The data end at depth 1501, short of the STOP depth 1500 the header declares"},
        {"one step short", Replaced(sound, "1502.5 3050 1600 2.28 0.21\n", ""), ""},
        {"whole", sound, ""},
        {"no STOP", Replaced(sound, " STOP.M 1502.5 :\n", ""), ""},
    };
    const TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.FilePath("cut.las");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        const CliRun run = RunWith(
            {path, "--vp", "1", "--vs", "2", "--den", "3", "--target", "4", "--json"});
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.out << run.err;
        std::string aboutTheEnd;
        const nlohmann::json report = ParseJson(run.out);
        for (const auto& warning : report.at(0).at("warnings")) {
            if (warning.get<std::string>().find("The data end") != std::string::npos) {
                aboutTheEnd = warning.get<std::string>();
            }
        }
        if (c.warning.empty()) {
            EXPECT_EQ(aboutTheEnd, "") << c.name;
        } else {
            EXPECT_NE(aboutTheEnd.find(c.warning), std::string::npos) << c.name << ": " << aboutTheEnd;
        }
    }
}

// A FIFO waits for a writer that may never come: as a well or as the tops file it is refused at
// once, the well in its own row, the tops before any well is read.
TEST(DamagedFileCli, AFifoIsRefusedAtOnce) {
    const TempFolder folder;
    const std::string fifo = folder.FilePath("fifo.las");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string refusal =
        "Cannot read \"" + fifo + "\": it is not a regular file (a FIFO, a socket or a device).";
    const CliRun asWell = RunWith(Args({fifo, kSampleWell}, {"--json"}));
    EXPECT_EQ(asWell.status, 1);
    const nlohmann::json rows = ParseJson(asWell.out);
    ASSERT_EQ(rows.size(), 2u) << asWell.out;
    EXPECT_EQ(rows[0].value("error", ""), refusal);
    EXPECT_EQ(rows[1].value("samples", 0), 4266) << "the well after it is analysed";
    const CliRun asTops = RunWith(Args({kSampleWell}, {"--tops", fifo}));
    EXPECT_EQ(asTops.status, 2);
    EXPECT_EQ(asTops.err, "velkaro-cli: " + refusal + "\n");
}

} // namespace
} // namespace velkaro
