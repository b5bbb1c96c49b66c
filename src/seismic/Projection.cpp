/*
 * Combines intercept and gradient samples at an angle chi, fits both from angle stacks, and checks
 * that two SEG-Y volumes line up trace by trace. The arithmetic sits in two templates, reached
 * through float and double overloads, which sum in double and keep no state between calls.
 * GeometryDifference compares the two layouts first, then reads the trace headers in blocks and
 * hands each pair of blocks to PlacesDifference. A mismatch comes back as text, while unusable fit
 * settings throw.
 */
#include "seismic/Projection.h"

#include "welllog/Errors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkaro {

namespace {

template <typename T>
void Project(std::span<const T> intercept, std::span<const T> gradient, double chi,
             std::span<T> out) {
    // Where long double is wider than double, the angle loses less to rounding before the cosine
    // is taken. At chi = 90 the cosine should be 0, and what is left of the intercept comes from
    // the error in pi/2.
    const long double radians = chi * std::numbers::pi_v<long double> / 180;
    const auto cosine = static_cast<double>(std::cos(radians));
    const auto sine = static_cast<double>(std::sin(radians));
    // The length of `out` sets the count, so both inputs must be at least as long. Each result
    // depends on its own index alone.
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<T>(static_cast<double>(intercept[i]) * cosine +
                                static_cast<double>(gradient[i]) * sine);
    }
}

template <typename T>
void Fit(std::span<const std::span<const T>> stacks, std::span<const double> angles,
         std::span<T> intercept, std::span<T> gradient) {
    const std::size_t k = stacks.size();
    if (k < 2 || angles.size() != k) {
        throw SettingsError("An intercept and gradient need two angle stacks or more, each with "
                            "its angle.");
    }
    std::vector<double> x(k);
    double meanX = 0;
    for (std::size_t s = 0; s < k; ++s) {
        const double sine = std::sin(angles[s] * std::numbers::pi / 180);
        x[s] = sine * sine;
        meanX += x[s] / static_cast<double>(k);
    }
    // The spread of x depends on the angles alone, so it is worked out once and shared by all
    // samples.
    double sxx = 0;
    for (const double v : x) {
        sxx += (v - meanX) * (v - meanX);
    }
    // Angles of -20 and 20 give the same x, so sxx is 0 and could not be divided by. Written as a
    // negation, the test also refuses a NaN angle, which `sxx <= 0` would let through.
    if (!(sxx > 0)) {
        throw SettingsError("The angle stacks' angles must differ: a gradient needs two sin^2 "
                            "theta apart.");
    }
    // Each stack and `gradient` must hold at least as many samples as `intercept`, whose length
    // sets the count.
    for (std::size_t i = 0; i < intercept.size(); ++i) {
        double meanR = 0;
        for (std::size_t s = 0; s < k; ++s) {
            meanR += static_cast<double>(stacks[s][i]) / static_cast<double>(k);
        }
        double sxy = 0;
        for (std::size_t s = 0; s < k; ++s) {
            sxy += (x[s] - meanX) * (static_cast<double>(stacks[s][i]) - meanR);
        }
        const double b = sxy / sxx;
        gradient[i] = static_cast<T>(b);
        // The fitted line passes through (meanX, meanR); following it back to x = 0 gives the
        // intercept.
        intercept[i] = static_cast<T>(meanR - b * meanX);
    }
}

} // namespace

void ProjectSamples(std::span<const float> intercept, std::span<const float> gradient, double chi,
                    std::span<float> out) {
    Project(intercept, gradient, chi, out);
}

void ProjectSamples(std::span<const double> intercept, std::span<const double> gradient,
                    double chi, std::span<double> out) {
    Project(intercept, gradient, chi, out);
}

void FitInterceptGradient(std::span<const std::span<const float>> stacks,
                          std::span<const double> angles, std::span<float> intercept,
                          std::span<float> gradient) {
    Fit(stacks, angles, intercept, gradient);
}

void FitInterceptGradient(std::span<const std::span<const double>> stacks,
                          std::span<const double> angles, std::span<double> intercept,
                          std::span<double> gradient) {
    Fit(stacks, angles, intercept, gradient);
}

std::optional<std::string> PlacesDifference(const std::string& a, const std::string& b,
                                            std::uint64_t from,
                                            std::span<const unsigned char> inA,
                                            std::span<const unsigned char> inB) {
    // The count comes from `inA` alone, so `inB` must be at least as long. `from` affects just the
    // trace number in the message.
    for (std::size_t t = 0; t < inA.size() / kSegyTraceHeaderBytes; ++t) {
        const TracePlace pa = PlaceOfTrace(inA, t);
        const TracePlace pb = PlaceOfTrace(inB, t);
        if (!(pa == pb)) {
            return "\"" + a + "\" and \"" + b + "\" differ at trace " + std::to_string(from + t) +
                   ": inline " + std::to_string(pa.Inline) + ", crossline " +
                   std::to_string(pa.Crossline) + " against inline " + std::to_string(pb.Inline) +
                   ", crossline " + std::to_string(pb.Crossline) + ".";
        }
    }
    return std::nullopt;
}

std::optional<std::string> GeometryDifference(SegyReader& a, SegyReader& b, std::uint64_t first,
                                              std::uint64_t last) {
    const SegyLayout& la = a.Layout();
    const SegyLayout& lb = b.Layout();
    const auto differ = [&](const std::string& what, std::uint64_t va, std::uint64_t vb) {
        return "\"" + a.Path() + "\" and \"" + b.Path() + "\" differ in " + what + ": " +
               std::to_string(va) + " and " + std::to_string(vb) + ".";
    };
    // Equal trace counts are settled first, because the bounds below are taken from `la` and used
    // to read both files.
    if (la.TraceCount != lb.TraceCount) {
        return differ("their number of traces", la.TraceCount, lb.TraceCount);
    }
    if (la.SamplesPerTrace != lb.SamplesPerTrace) {
        return differ("their samples per trace", static_cast<std::uint64_t>(la.SamplesPerTrace),
                      static_cast<std::uint64_t>(lb.SamplesPerTrace));
    }
    if (la.SampleIntervalMicroseconds != lb.SampleIntervalMicroseconds) {
        return differ("their sample interval in microseconds",
                      static_cast<std::uint64_t>(la.SampleIntervalMicroseconds),
                      static_cast<std::uint64_t>(lb.SampleIntervalMicroseconds));
    }
    // The default `last` is UINT64_MAX, and `last + 1` below would wrap to 0 without this limit.
    // An empty volume gets 0 here and is kept out of the loop by its own test.
    last = std::min(last, la.TraceCount == 0 ? 0 : la.TraceCount - 1);
    constexpr std::uint64_t kBlock = 4096;
    std::vector<unsigned char> ha, hb;
    for (std::uint64_t from = first; la.TraceCount > 0 && from <= last; from += kBlock) {
        // The final block may be short: 10000 traces go as 4096, 4096 and 1808.
        const std::uint64_t count = std::min(kBlock, last + 1 - from);
        ha.resize(count * kSegyTraceHeaderBytes);
        hb.resize(ha.size());
        a.ReadHeaders(from, count, ha);
        b.ReadHeaders(from, count, hb);
        if (auto difference = PlacesDifference(a.Path(), b.Path(), from, ha, hb)) {
            return difference;
        }
    }
    return std::nullopt;
}

} // namespace velkaro
