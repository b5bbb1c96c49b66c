#pragma once

#include <span>
#include <vector>

// The well's own reflections in the plane of the AVO intercept and gradient: at each interface
// between two neighbouring samples, the two-term Aki-Richards (Shuey) intercept
//   A = 1/2 (dVp/Vp + dDen/Den)
// and gradient
//   B = 1/2 dVp/Vp - 2K (2 dVs/Vs + dDen/Den),
// each difference taken from the sample above to the one below and each log at the mean of the
// two, K the analysis's (Vs/Vp)^2. The line of chi through the plane projects them onto
// R(chi) = A cos chi + B sin chi, which for small contrasts is 1/2 dln EEI(chi): the rotation
// plot shows which angle sets the target's high and low values apart at the well.

namespace velkaro {

struct InterfacePoint {
    double Depth = 0;     // halfway between the two samples
    double Intercept = 0; // A
    double Gradient = 0;  // B
    double Color = 0;     // the colour log's mean over the two samples; `null` without one
};

// The interfaces of logs (converted velocities, density, depth increasing) where both samples
// have all three logs above 0; the colour log, where given, as long as the others.
std::vector<InterfacePoint> InterfacePoints(std::span<const double> depth,
                                            std::span<const double> vp,
                                            std::span<const double> vs,
                                            std::span<const double> den,
                                            std::span<const double> color, double k, double null);

} // namespace velkaro
