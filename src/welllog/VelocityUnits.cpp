#include "welllog/VelocityUnits.h"

#include "welllog/Errors.h"
#include "welllog/NumberText.h"

#include <string>

namespace velkaro {

namespace {
// One foot is exactly 0.3048 m; 3.28084 ft per metre is the conventional rounded inverse that
// the converter uses for m/s -> ft/s.
constexpr long double kMetresPerFoot = 0.3048L;
constexpr long double kFeetPerMetre = 3.28084L;
constexpr long double kMicrosecondsPerSecond = 1000000.0L;
} // namespace

int UnitCodeFor(int from, int to) {
    static constexpr int kCodes[5][2] = {{0, 1}, {2, 8}, {5, 7}, {3, 4}, {7, 6}};
    if (from < 0 || from > 4 || to < 0 || to > 1) {
        return -1;
    }
    return kCodes[from][to];
}

double ConvertVelocity(int code, double value) {
    const long double x = value;
    long double result = 0;
    switch (code) {
    case 0: // us/ft -> m/s: 1e6 us/s / x us/ft * 0.3048 m/ft
        result = 1.0L / x * 304800.0L;
        break;
    case 1: // us/ft -> ft/s
        result = 1.0L / x * kMicrosecondsPerSecond;
        break;
    case 2: // us/m -> m/s
        result = 1.0L / x * kMicrosecondsPerSecond;
        break;
    case 3: // km/s -> m/s
        result = x * 1000.0L;
        break;
    case 4: // km/s -> ft/s
        result = x * (1000.0L * kFeetPerMetre);
        break;
    case 5: // ft/s -> m/s
        result = x * kMetresPerFoot;
        break;
    case 6: // m/s -> ft/s
        result = x * kFeetPerMetre;
        break;
    case kVelocityUnchanged:
        result = x;
        break;
    case 8: // us/m -> ft/s
        result = 1.0L / x * kMicrosecondsPerSecond * kFeetPerMetre;
        break;
    default:
        throw AnalysisError("Unknown velocity unit code " + IntegerText(code) +
                            ": choose the units again in the unit converter.");
    }
    return static_cast<double>(result);
}

} // namespace velkaro
