// Read throughput of the well-log data reader on a large LAS file.
//
//   build/bench/velkaro-read-bench [FILE]
//
// Without FILE, a LAS file of about 100 MB (1,030,000 depth samples, 7 curves, one record per
// line) is generated once under /tmp by a child process, so that the memory figure below is the
// reader's own. Each round reads the file from disk (page cache warm after the first) and parses
// every value, as an analysis does; the header scan is timed on its own. Prints MB/s per round,
// the median, and the peak resident memory as a multiple of the file size.

#include "welllog/DataReader.h"
#include "welllog/FileText.h"
#include "welllog/HeaderScan.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kSamples = 1030000;
constexpr int kCurves = 7;

void AppendFixed(std::string& out, double value, int width) {
    char buffer[32];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    (void)ec;
    const auto length = static_cast<int>(end - buffer);
    out.append(static_cast<std::size_t>(std::max(0, width - length)), ' ');
    out.append(buffer, end);
}

int Generate(const std::string& path) {
    std::string text =
        "~VERSION INFORMATION\n VERS.   2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0\n"
        " WRAP.   NO  : One line per depth step\n~WELL INFORMATION\n"
        " STRT.M   1000.0000 : START DEPTH\n STOP.M   157499.8500 : STOP DEPTH\n"
        " STEP.M   0.1500 : STEP\n NULL.   -999.2500 : NULL VALUE\n~CURVE INFORMATION\n"
        " DEPT.M    : Depth\n DT  .US/F : Sonic\n DTS .US/F : Shear sonic\n"
        " RHOB.G/C3 : Density\n SW  .V/V  : Water saturation\n GR  .GAPI : Gamma ray\n"
        " NPHI.V/V  : Neutron porosity\n~A\n";
    text.reserve(static_cast<std::size_t>(kSamples) * 100);
    unsigned state = 12345;
    const auto noise = [&] {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) % 10000) / 10000.0;
    };
    for (int i = 0; i < kSamples; ++i) {
        AppendFixed(text, 1000.0 + 0.15 * i, 12);
        AppendFixed(text, 70.0 + 40.0 * noise(), 14);
        AppendFixed(text, 120.0 + 80.0 * noise(), 14);
        AppendFixed(text, 2.1 + 0.5 * noise(), 14);
        AppendFixed(text, noise(), 14);
        AppendFixed(text, 20.0 + 120.0 * noise(), 14);
        AppendFixed(text, 0.4 * noise(), 14);
        text += '\n';
    }
    std::ofstream(path, std::ios::binary) << text;
    return 0;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::string(argv[1]) == "--generate") {
        return Generate(argv[2]);
    }
    std::string path = argc > 1 ? argv[1] : "/tmp/velkaro-read-bench-100MB.las";
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (argc > 1) {
            std::fprintf(stderr, "no such file: %s\n", path.c_str());
            return 2;
        }
        std::printf("generating %s ...\n", path.c_str());
        const pid_t child = fork();
        if (child == 0) {
            execl("/proc/self/exe", argv[0], "--generate", path.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (stat(path.c_str(), &info) != 0) {
            std::fprintf(stderr, "generation failed\n");
            return 1;
        }
    }
    const double megabytes = static_cast<double>(info.st_size) / 1e6;

    using Clock = std::chrono::steady_clock;
    std::vector<double> rates;
    std::size_t samples = 0;
    double headerSeconds = 0;
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        const velkaro::FileText file(path, velkaro::FileText::Access::Whole);
        const std::string_view text = file.View();
        const auto headerStart = Clock::now();
        const velkaro::LogFileHeader header = velkaro::ScanLasHeader(text);
        const auto headerEnd = Clock::now();
        // As an analysis reads a file: from copies read out of it, any mapped text given back.
        velkaro::ReadChoices choices;
        choices.DoneWith = [&file](std::string_view part) { file.Release(part); };
        choices.CopyOut = [&file](std::string_view part, char* into) {
            return file.CopyOut(part, into);
        };
        const velkaro::LogData data = velkaro::ReadLogData(
            text, velkaro::LogFileFormat::Las, static_cast<int>(header.CurveLines.size()),
            {.WrapMode = header.WrapMode.value_or(false),
             .Delimiter = header.Delimiter,
             .Version3 = header.Version3},
            nullptr, choices);
        const auto end = Clock::now();
        const double seconds = Seconds(end - start) - Seconds(headerEnd - headerStart);
        headerSeconds = Seconds(headerEnd - headerStart);
        samples = data.Curves[0].size();
        rates.push_back(megabytes / seconds);
        std::printf("round %d: read and parsed %.1f MB in %.3f s (file %.3f s, values %.3f s): "
                    "%.0f MB/s\n",
                    round + 1, megabytes, seconds, Seconds(headerStart - start),
                    Seconds(end - headerEnd), megabytes / seconds);
    }
    std::sort(rates.begin(), rates.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::printf("file: %s, %.1f MB, %zu samples x %d curves\n", path.c_str(), megabytes, samples,
                kCurves);
    std::printf("median: %.0f MB/s (%.3f s for the file; goal: 150 MB/s or better)\n", rates[2],
                megabytes / rates[2]);
    std::printf("header scan alone: %.6f s\n", headerSeconds);
    std::printf("peak resident memory: %.0f MB = %.2f x file size (goal: under 3)\n", peakMegabytes,
                peakMegabytes / megabytes);
    return 0;
}
