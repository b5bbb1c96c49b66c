#include "cli/Project.h"
#include "seismic/Segy.h"

#include "TestFiles.h"
#include "cli/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace velkaro {
namespace {

// The fixtures' samples (tools/make-segy-fixtures.py): trace t, sample i.
double FixtureValue(int t, int i) {
    return (t / 4) * 1000 + (t % 4) * 10 + i * 0.5 - 7.25;
}

const std::string kIeee = TestFilePath("segy/ieee.sgy");
const std::string kIbm = TestFilePath("segy/ibm.sgy");

struct Outcome {
    int status;
    std::string err;
};

Outcome Project(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"velkaro-project"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out, err;
    const int status = RunProject(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, err.str()};
}

std::vector<float> SamplesOf(const std::string& path) {
    SegyReader reader(path);
    std::vector<float> samples(reader.Layout().TraceCount * 50);
    reader.Read(0, reader.Layout().TraceCount, {}, samples);
    return samples;
}

// Bytes of a file but its trace samples: the headers, which every output takes from the
// intercept's volume.
std::string HeadersOf(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    std::string headers = bytes.substr(0, 3600);
    for (std::size_t t = 0; 3600 + t * 440 < bytes.size(); ++t) {
        headers += bytes.substr(3600 + t * 440, 240);
    }
    return headers;
}

// Two angles in one pass over the intercept (IEEE samples) and the gradient (the same values as
// IBM samples): each output holds P cos chi + G sin chi, worked out here in double and rounded
// once to float as numpy's float32(P64 cos + G64 sin) would, under the intercept's headers.
TEST(ProjectCases, TwoAnglesInOnePass) {
    TempFolder folder;
    ASSERT_TRUE(folder.IsValid()) << folder.ErrorString();
    const std::string a = folder.FilePath("eei18.sgy"), b = folder.FilePath("eei-30.sgy");
    const Outcome run = Project({"--intercept", kIeee, "--gradient", kIbm, "--chi", "18", "--chi",
                             "-30", "--out", a, "--out", b});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const auto& [path, chi] : {std::pair{a, 18.0}, std::pair{b, -30.0}}) {
        const std::vector<float> samples = SamplesOf(path);
        const double radians = chi * std::numbers::pi / 180;
        for (int t = 0; t < 20; ++t) {
            for (int i = 0; i < 50; ++i) {
                const double v = FixtureValue(t, i);
                ASSERT_EQ(samples[static_cast<std::size_t>(t * 50 + i)],
                          static_cast<float>(v * std::cos(radians) + v * std::sin(radians)))
                    << path << " trace " << t << " sample " << i;
            }
        }
        EXPECT_EQ(HeadersOf(path), HeadersOf(kIeee));
    }
    // The angle of a velkaro-cli --json result writes the same volume as that angle given.
    const std::string json = folder.FilePath("result.json");
    std::ofstream(json) << R"([{"file":"w.las","chi":18,"peak_chi":18,"peak_chi_fine":18.0}])";
    const std::string c = folder.FilePath("from-json.sgy");
    ASSERT_EQ(Project({"--intercept", kIeee, "--gradient", kIbm, "--chi-from", json, "--out", c})
                  .status,
              0);
    EXPECT_EQ(ReadWholeFile(c), ReadWholeFile(a));
}

// Volumes of different geometry are refused before anything is written, naming both files; a
// volume that fills the file size limit halfway (as a full disk does) fails and leaves the
// earlier output whole, with no temporary file beside it.
TEST(ProjectCases, RefusalsAndFailuresLeaveTheEarlierOutputWhole) {
    TempFolder folder;
    ASSERT_TRUE(folder.IsValid()) << folder.ErrorString();
    const std::string out = folder.FilePath("eei.sgy");
    std::ofstream(out) << "the earlier volume\n";
    std::string moved = ReadWholeFile(kIeee);
    moved[3600 + 7 * 440 + 188 + 3] = 99; // trace 7's inline, 101, becomes 99
    const std::string other = folder.FilePath("moved.sgy");
    std::ofstream(other, std::ios::binary) << moved;
    const Outcome refused =
        Project({"--intercept", kIeee, "--gradient", other, "--chi", "10", "--out", out});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "velkaro-project: \"" + kIeee + "\" and \"" + other +
                               "\" differ at trace 7: inline 101, crossline 23 against inline "
                               "99, crossline 23. A projection takes volumes of one geometry.\n");
    EXPECT_EQ(ReadWholeFile(out), "the earlier volume\n");

    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 6000; // the volume takes 12,400 bytes
    setrlimit(RLIMIT_FSIZE, &small);
    const Outcome full =
        Project({"--intercept", kIeee, "--gradient", kIbm, "--chi", "10", "--out", out});
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "velkaro-project: Cannot write \"" + out + "\": File too large.\n");
    EXPECT_EQ(ReadWholeFile(out), "the earlier volume\n");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"eei.sgy", "moved.sgy"}));
}

// The recipe for many nodes, run here in four parts: the output laid out once, then each part's
// traces written into it, is the output of one process, byte for byte.
TEST(ProjectCases, FourPartsMakeTheVolumeOfOneProcess) {
    TempFolder folder;
    ASSERT_TRUE(folder.IsValid()) << folder.ErrorString();
    const std::string whole = folder.FilePath("whole.sgy"), parts = folder.FilePath("parts.sgy");
    const std::vector<std::string> inputs = {"--intercept", kIeee, "--gradient", kIbm, "--chi",
                                             "25"};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = inputs;
        args.insert(args.end(), more.begin(), more.end());
        return Project(args);
    };
    ASSERT_EQ(with({"--out", whole}).status, 0);
    ASSERT_EQ(with({"--out", parts, "--layout-only"}).status, 0);
    EXPECT_EQ(std::filesystem::file_size(parts), 12400u);
    for (const char* range : {"15:19", "0:4", "10:14", "5:9"}) {
        const Outcome part = with({"--out", parts, "--traces", range});
        ASSERT_EQ(part.status, 0) << range << ": " << part.err;
    }
    EXPECT_EQ(ReadWholeFile(parts), ReadWholeFile(whole));
    const Outcome beyond = with({"--out", parts, "--traces", "18:20"});
    EXPECT_EQ(beyond.status, 2);
    EXPECT_EQ(beyond.err, "velkaro-project: Traces 18 to 20 are not within the volume's 20 "
                          "traces (0 to 19).\n");
}

// Command lines that cannot be run are refused in words, status 2, nothing written; a trace
// number past 64 bits once ended the program with an uncaught exception.
TEST(ProjectCases, CommandLinesThatCannotBeRunAreRefusedInWords) {
    TempFolder folder;
    ASSERT_TRUE(folder.IsValid()) << folder.ErrorString();
    const std::string out = folder.FilePath("eei.sgy");
    const std::string usage = "\nRun with --help for usage.\n";
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--traces", "99999999999999999999:1"},
         "--traces 99999999999999999999: expected a whole number (FROM:TO, trace numbers counted "
         "from 0)"},
        {{"--traces", "5"}, "--traces 5: expected FROM:TO, two trace numbers counted from 0"},
        {{"--chi", "abc"}, "--chi: \"abc\" is not a number."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--intercept", kIeee, "--gradient", kIbm, "--out", out};
        if (c.args.front() != "--chi") {
            args.insert(args.end(), {"--chi", "10"});
        }
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = Project(args);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_EQ(run.err, "velkaro-project: " + c.says + usage);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

} // namespace
} // namespace velkaro
