#pragma once

#include "seismic/Segy.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The EEI angle taken to the seismic: in the plane of the AVO intercept P and gradient G, EEI
// reflectivity at chi is the projection R(chi) = P cos chi + G sin chi, sample by sample
// (Whitcombe et al., 2002). The intercept and gradient come as volumes, or from angle stacks
// fitted by least squares to R(theta) = A + B sin^2 theta.

namespace velkaro {

// R(chi) of each sample, chi in degrees: each product and sum in double, rounded once to the
// samples' type.
void ProjectSamples(std::span<const float> intercept, std::span<const float> gradient, double chi,
                    std::span<float> out);
void ProjectSamples(std::span<const double> intercept, std::span<const double> gradient,
                    double chi, std::span<double> out);

// The intercept A and gradient B of each sample of angle stacks (two or more, as long as each
// other), `angles` their mean incidence angles in degrees: the least-squares line through
// (sin^2 theta_k, R_k). Throws SettingsError for fewer than two stacks or angles whose sin^2 do
// not differ.
void FitInterceptGradient(std::span<const std::span<const float>> stacks,
                          std::span<const double> angles, std::span<float> intercept,
                          std::span<float> gradient);
void FitInterceptGradient(std::span<const std::span<const double>> stacks,
                          std::span<const double> angles, std::span<double> intercept,
                          std::span<double> gradient);

// What differs between two volumes that a projection needs to be the same, in words naming both
// files: the number of traces, the samples per trace, the sample interval, or the inline and
// crossline of a trace from `first` to `last` (the first that differs; no trace with first past
// last). None where they match.
std::optional<std::string> GeometryDifference(SegyReader& a, SegyReader& b,
                                              std::uint64_t first = 0,
                                              std::uint64_t last = UINT64_MAX);

// The words for the first trace of two blocks of trace headers side by side (of volumes `a` and
// `b`, trace `from` on) that lies at different places in the two; none where all agree.
std::optional<std::string> PlacesDifference(const std::string& a, const std::string& b,
                                            std::uint64_t from,
                                            std::span<const unsigned char> inA,
                                            std::span<const unsigned char> inB);

} // namespace velkaro
