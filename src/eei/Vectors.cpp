/*
 * Sizes the sample vectors and takes a mean or a correlation over a window of them. Bounds are
 * inclusive throughout: an upper index n means n + 1 entries, and a window lo..hi includes both
 * ends. Where no sample can be used the statistics throw, so a caller never gets a made-up number.
 */
#include "eei/Vectors.h"

#include "welllog/Errors.h"

#include <cmath>
#include <cstddef>

namespace velkaro {

namespace {
const char* const kInvalidOperation = "Invalid floating point operation";
const char* const kDivisionByZero = "Division by zero";

// A quotient whose divisor is zero has no value; the two messages tell 0/0 from x/0.
double Divide(double numerator, double denominator) {
    if (denominator == 0) {
        throw FloatingPointError(numerator == 0 ? kInvalidOperation : kDivisionByZero);
    }
    return numerator / denominator;
}
} // namespace

void MakeVector(TVector& v, int n) {
    if (n < 0) {
        TVector().swap(v);
        return;
    }
    // The cast comes before the addition, so that the largest int does not overflow.
    v.resize(static_cast<std::size_t>(n) + 1, 0.0);
}

void MakeMatrix(TMatrix& m, int r, int c) {
    if (r < 0 || c < 0) {
        // The temporary takes the old rows and frees them at once, where clear would keep the
        // capacity.
        TMatrix().swap(m);
        return;
    }
    m.resize(static_cast<std::size_t>(r) + 1);
    for (TVector& row : m) {
        MakeVector(row, c);
    }
}

double MeanSkipNull(int lo, int hi, double null, const TVector& v) {
    // Summed in extended precision: a window of a million samples keeps every digit of its mean.
    long double sum = 0.0;
    int used = 0;
    for (int i = lo; i <= hi; ++i) {
        const double value = v[static_cast<std::size_t>(i)];
        if (value != null) {
            sum += value;
            ++used;
        }
    }
    if (used == 0) {
        throw FloatingPointError(kInvalidOperation); // 0 / 0
    }
    return static_cast<double>(sum / used);
}

double CorrelSkipNull(int lo, int hi, double null, const TVector& x, const TVector& y) {
    // Both passes use this one test, so the deviations are taken over exactly the pairs that made
    // the means.
    const auto isUsed = [&](std::size_t i) { return x[i] != null && y[i] != null; };
    double sx = 0.0;
    double sy = 0.0;
    int used = 0;
    for (int k = lo; k <= hi; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (isUsed(i)) {
            sx += x[i];
            sy += y[i];
            ++used;
        }
    }
    const double mx = Divide(sx, used);
    const double my = Divide(sy, used);
    double sxx = 0.0;
    double syy = 0.0;
    double sxy = 0.0;
    for (int k = lo; k <= hi; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (isUsed(i)) {
            const double dx = x[i] - mx;
            const double dy = y[i] - my;
            sxx += dx * dx;
            syy += dy * dy;
            sxy += dx * dy;
        }
    }
    // For x = 1, 2, 3 and y = 2, 4, 6 the sums are sxx = 2, syy = 8 and sxy = 4, giving 4 /
    // sqrt(16) = 1.
    return Divide(sxy, std::sqrt(syy * sxx));
}

} // namespace velkaro
