#include "welllog/Progress.h"
#include "eei/Analysis.h"
#include "welllog/DataReader.h"
#include "welllog/Errors.h"

#include "SyntheticWell.h"
#include "support/Refusal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <string>

namespace velkaro {
namespace {

// A LAS data section of `lines` records of depth and one curve.
std::string LongLog(int lines) {
    std::string text = "~A\n";
    for (int i = 0; i < lines; ++i) {
        text += std::to_string(1000 + i) + " 2.5\n";
    }
    return text;
}

TEST(ProgressReports, ReadingAndScanningReachTheirEnd) {
    Progress progress;
    const LogData data = ReadLogData(LongLog(200000), LogFileFormat::Las, 2, {}, &progress);
    EXPECT_EQ(data.Curves[0].size(), 200000u);
    EXPECT_EQ(progress.CurrentPhase(), Progress::Phase::Reading);
    EXPECT_GT(progress.Fraction(), 0.6) << "reported at the last checkpoint, line 196608";

    const Well well = MakeWell(3000, 21, 0.0);
    ScanInput input = ScanInputOf(well);
    input.ProgressReport = &progress;
    input.Settings.Threads = 2;
    ScanChiAngles(input);
    EXPECT_EQ(progress.CurrentPhase(), Progress::Phase::Scanning);
    EXPECT_EQ(progress.Fraction(), 1.0) << "all 181 angles";
}

TEST(ProgressReports, AStoppedReadOrScanEndsWithCancelledError) {
    Progress progress;
    progress.Cancel();
    ExpectRefusal<CancelledError>(
        [&] { ReadLogData(LongLog(70000), LogFileFormat::Las, 2, {}, &progress); },
        "The analysis was stopped.");
    const Well well = MakeWell(500, 22, 0.0);
    ScanInput input = ScanInputOf(well);
    input.ProgressReport = &progress;
    ExpectRefusal<CancelledError>([&] { ScanChiAngles(input); }, "The analysis was stopped.");
}

// After the last angle the scan still finds the finer angle, ranks the samples and resamples
// them: a stop asked for then is honoured too, not overtaken by a result.
TEST(ProgressReports, AStopAfterTheLastAngleEndsWithCancelledError) {
    Progress progress;
    const Well well = MakeWell(200000, 23, 0.0);
    ScanInput input = ScanInputOf(well);
    input.ProgressReport = &progress;
    input.Settings.Resamples = 1000;
    std::atomic<bool> done{false};
    std::thread user([&] {
        while (!done && !(progress.CurrentPhase() == Progress::Phase::Scanning &&
                          progress.Fraction() == 1.0)) {
            std::this_thread::yield();
        }
        progress.Cancel();
    });
    try {
        ScanChiAngles(input);
        done = true;
        user.join();
        ADD_FAILURE() << "a stop asked for after the last angle was overtaken by a result";
    } catch (const CancelledError&) {
        done = true;
        user.join();
    }
}

// A file whose data would not fit into the free memory is refused before it is read, with the
// figures the user needs: 100,000 records of 7 curves take 8 x (7 + 12) bytes each, 15.2 MB.
TEST(MemoryNeed, RefusedBeforeReadingWhenItExceedsTheFreeMemory) {
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        text += "1000.0000 1 2 3 4 5 6\n"; // 22 bytes a record
    }
    RequireMemoryFor(text, 7, 16000000);
    RequireMemoryFor(text, 7, 0); // free memory unknown: no refusal
    ExpectRefusal<AnalysisError>(
        [&] { RequireMemoryFor(text, 7, 10000000); },
        "The file holds about 1E5 samples of 7 curves, which need about 0.015 GB of memory to "
        "analyse; 0.01 GB are free. Analyse a part of the file, or free memory first.");
}

} // namespace
} // namespace velkaro
