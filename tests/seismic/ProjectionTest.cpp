#include "seismic/Projection.h"
#include "seismic/Volumes.h"
#include "welllog/Errors.h"

#include "TestFiles.h"
#include "cli/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace velkaro {
namespace {

// Worked by hand: cos 45 = sin 45 = 0.70710678..., so 1 cos 45 + 1 sin 45 = sqrt 2; at -30,
// 2 cos(-30) + 4 sin(-30) = 1.7320508 - 2 = -0.26794919; at 90 the intercept drops out.
TEST(ProjectionCases, ProjectsOntoTheAngle) {
    struct Case {
        float p, g;
        double chi;
        float r;
    };
    for (const Case& c : {Case{1, 1, 45, 1.41421356f}, Case{2, 4, -30, -0.267949192f},
                          Case{3, -5, 90, -5}, Case{3, -5, 0, 3}, Case{3, -5, -90, 5}}) {
        float r = 0;
        ProjectSamples({&c.p, 1}, {&c.g, 1}, c.chi, {&r, 1});
        EXPECT_FLOAT_EQ(r, c.r) << c.chi;
    }
}

// Four stacks of noisy amplitudes against the least squares worked out here from its normal
// equations in long double: A and B solve [n, sum x; sum x, sum x^2] [A; B] = [sum R; sum x R]
// with x = sin^2 theta.
TEST(ProjectionCases, FitsInterceptAndGradientByLeastSquares) {
    const std::vector<double> angles = {8, 17, 26, 35};
    const std::size_t n = 500;
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    std::vector<std::vector<float>> stacks(angles.size(), std::vector<float>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const double a = std::sin(0.01 * static_cast<double>(i));
        const double b = -0.5 * a + 0.1;
        for (std::size_t s = 0; s < angles.size(); ++s) {
            const double x = std::pow(std::sin(angles[s] * std::numbers::pi / 180), 2);
            stacks[s][i] = static_cast<float>(a + b * x) + noise(random);
        }
    }
    std::vector<std::span<const float>> views(stacks.begin(), stacks.end());
    std::vector<float> intercept(n), gradient(n);
    FitInterceptGradient(views, angles, intercept, gradient);
    for (std::size_t i = 0; i < n; ++i) {
        long double sx = 0, sxx = 0, sr = 0, sxr = 0;
        for (std::size_t s = 0; s < angles.size(); ++s) {
            const long double x = std::pow(std::sin(angles[s] * 3.14159265358979323846L / 180), 2);
            sx += x;
            sxx += x * x;
            sr += stacks[s][i];
            sxr += x * stacks[s][i];
        }
        const long double k = static_cast<long double>(angles.size());
        const long double det = k * sxx - sx * sx;
        const long double a = (sxx * sr - sx * sxr) / det;
        const long double b = (k * sxr - sx * sr) / det;
        ASSERT_NEAR(intercept[i], static_cast<double>(a), 2e-6) << i;
        ASSERT_NEAR(gradient[i], static_cast<double>(b), 2e-5) << i;
    }
    const float one = 1;
    const std::vector<std::span<const float>> alone = {{&one, 1}};
    float ia = 0, ga = 0;
    EXPECT_THROW(FitInterceptGradient(alone, std::vector<double>{10}, {&ia, 1}, {&ga, 1}),
                 SettingsError);
    const std::vector<std::span<const float>> same = {{&one, 1}, {&one, 1}};
    EXPECT_THROW(FitInterceptGradient(same, std::vector<double>{20, -20}, {&ia, 1}, {&ga, 1}),
                 SettingsError)
        << "20 and -20 degrees have one sin^2";
}

// Volumes that do not lie on one grid are told apart by what differs, naming both files.
TEST(ProjectionCases, GeometryDifferencesAreNamed) {
    TempFolder folder;
    ASSERT_TRUE(folder.IsValid()) << folder.ErrorString();
    const std::string ieee = TestFilePath("segy/ieee.sgy");
    const std::string ibm = TestFilePath("segy/ibm.sgy");
    {
        SegyReader a(ieee), b(ibm);
        EXPECT_EQ(GeometryDifference(a, b), std::nullopt) << "one grid in two sample formats";
    }
    const std::string whole = ReadWholeFile(ieee);
    const std::size_t trace = 240 + 50 * 4;
    std::string moved = whole;
    moved[3600 + 7 * trace + 188 + 3] = 99; // trace 7's inline, 101, becomes 99
    std::string fewer = whole.substr(0, whole.size() - trace);
    std::string interval = whole;
    interval[3216] = 0x07;
    interval[3217] = static_cast<char>(0xD0); // 2000 microseconds
    // 49 samples per trace in the binary header and in every trace header, each trace one
    // sample shorter: as many traces, a grid of other times.
    std::string shorter = whole.substr(0, 3600);
    shorter[3221] = 49;
    for (std::size_t t = 0; t < 20; ++t) {
        std::string header = whole.substr(3600 + t * trace, 240);
        header[115] = 49;
        shorter += header + whole.substr(3600 + t * trace + 240, 49 * 4);
    }
    struct Case {
        const char* name;
        std::string bytes;
        std::string says;
    };
    for (const Case& c :
         {Case{"moved.sgy", moved, "differ at trace 7: inline 101, crossline 23 against inline 99, "
                                   "crossline 23."},
          Case{"fewer.sgy", fewer, "differ in their number of traces: 20 and 19."},
          Case{"shorter.sgy", shorter, "differ in their samples per trace: 50 and 49."},
          Case{"interval.sgy", interval,
               "differ in their sample interval in microseconds: 4000 and 2000."}}) {
        const std::string path = folder.FilePath(c.name);
        std::ofstream(path, std::ios::binary) << c.bytes;
        SegyReader a(ieee), b(path);
        EXPECT_EQ(GeometryDifference(a, b), "\"" + ieee + "\" and \"" + path + "\" " + c.says);
    }
}

// The stream reads, projects and writes blocks of traces on three threads: blocks of 1, 3 and 7
// traces (20, 7 and 3 blocks, the last short) make the volume one block makes, byte for byte, for
// a projection and for a fit of stacks with its intercept and gradient written.
TEST(ProjectionCases, BlocksOfAnySizeMakeOneVolume) {
    TempFolder folder;
    ASSERT_TRUE(folder.IsValid()) << folder.ErrorString();
    const std::string ieee = TestFilePath("segy/ieee.sgy");
    const std::string ibm = TestFilePath("segy/ibm.sgy");
    const auto run = [&](std::uint64_t block, const std::string& tag) {
        ProjectionJob projection;
        projection.Intercept = ieee;
        projection.Gradient = ibm;
        projection.Outputs = {{18, folder.FilePath(tag + "-18.sgy")},
                              {-40, folder.FilePath(tag + "-m40.sgy")}};
        projection.BlockTraces = block;
        RunProjection(projection);
        ProjectionJob fit;
        fit.Stacks = {{ieee, 10}, {ibm, 30}, {ieee, 20}};
        fit.Outputs = {{5, folder.FilePath(tag + "-fit5.sgy")}};
        fit.WriteIntercept = folder.FilePath(tag + "-a.sgy");
        fit.WriteGradient = folder.FilePath(tag + "-b.sgy");
        fit.BlockTraces = block;
        RunProjection(fit);
        std::string all;
        for (const char* name : {"-18.sgy", "-m40.sgy", "-fit5.sgy", "-a.sgy", "-b.sgy"}) {
            all += ReadWholeFile(folder.FilePath(tag + name));
        }
        return all;
    };
    const std::string one = run(1024, "one");
    for (const std::uint64_t block : {1u, 3u, 7u}) {
        std::string tag = "block";
        tag += std::to_string(block);
        EXPECT_EQ(run(block, tag), one) << block;
    }
    // Three stacks of one amplitude: the fitted intercept is that amplitude, the gradient 0.
    SegyReader a(folder.FilePath("one-a.sgy")), b(folder.FilePath("one-b.sgy")), p(ieee);
    std::vector<float> as(1000), bs(1000), ps(1000);
    a.Read(0, 20, {}, as);
    b.Read(0, 20, {}, bs);
    p.Read(0, 20, {}, ps);
    for (std::size_t i = 0; i < ps.size(); ++i) {
        ASSERT_NEAR(as[i], ps[i], 1e-3 + 1e-6 * std::fabs(ps[i])) << i;
        ASSERT_NEAR(bs[i], 0.0f, 1e-3) << i;
    }
}

} // namespace
} // namespace velkaro
