#include "eei/WideKernels.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include <immintrin.h>

// GCC 12's AVX-512 headers start vectors from a deliberately undefined value, which its own
// flow analysis then reports once the intrinsics are inlined here.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// glibc's 4-lane AVX2 exp, for the rare vector with an argument beyond +-708: overflow,
// underflow to subnormals, infinities and NaN are its own business.
extern "C" __attribute__((target("avx2"))) __m256d LibraryExp4(__m256d) __asm__("_ZGVdN4v_exp");

namespace velkaro::wide {

namespace {

// exp(x) = 2^(N/1024) (1 + poly(r)), N = round(x 1024 / ln 2), r = x - N ln2/1024, the table
// holding 2^(j/1024) for the low ten bits of N and the rest of N going into the exponent. These
// are the constants of glibc's vector exp (its data table is exactly the correctly rounded
// powers below), so the results match it bit for bit.
constexpr double kInvLn2Scaled = 0x1.71547652b82fep+10; // 1024 / ln 2
constexpr double kShifter = 0x1.8p+52;                  // rounds to an integer in the low bits
constexpr double kLn2HighScaled = 0x1.62e42fecp-11;     // ln 2 / 1024, high part
constexpr double kLn2LowScaled = 0x1.d1cf79abc9e3bp-42; // and the rest
constexpr double kPoly3 = 0x1.5555555555556p-3;         // ~1/6
constexpr double kPoly2 = 0x1.0000001ebfbe0p-1;         // ~1/2
// |x| from which the fast path no longer holds, as the high 32 bits of the double.
constexpr std::int32_t kLimitHighWord = 0x4086232a; // 708.39...
constexpr std::int64_t kIndexMask = 0x3ff;

// 2^(j/1024), taken in extended precision and rounded once to double: glibc's table holds the
// correctly rounded powers, and these agree with every one of them (the exponential's tests
// compare it with glibc's bit for bit). Made while the program loads, in some 50 microseconds.
std::array<double, 1024> PowersOfTwo() {
    std::array<double, 1024> powers{};
    for (std::size_t j = 0; j < powers.size(); ++j) {
        powers[j] = static_cast<double>(std::exp2l(static_cast<long double>(j) / 1024.0L));
    }
    return powers;
}
alignas(64) const std::array<double, 1024> kPowers = PowersOfTwo();

constexpr double kInfinity = std::numeric_limits<double>::infinity();

[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256d Exp4(__m256d x) {
    const __m256d shifter = _mm256_set1_pd(kShifter);
    const __m256d shifted = _mm256_fmadd_pd(x, _mm256_set1_pd(kInvLn2Scaled), shifter);
    const __m128 highWords = _mm_shuffle_ps(_mm_castpd_ps(_mm256_castpd256_pd128(x)),
                                            _mm_castpd_ps(_mm256_extractf128_pd(x, 1)), 0xdd);
    const __m128i absHigh = _mm_and_si128(_mm_castps_si128(highWords), _mm_set1_epi32(0x7fffffff));
    if (_mm_movemask_ps(
            _mm_castsi128_ps(_mm_cmpgt_epi32(absHigh, _mm_set1_epi32(kLimitHighWord)))) != 0) {
        return LibraryExp4(x);
    }
    const __m256d n = _mm256_sub_pd(shifted, shifter);
    __m256d r = _mm256_fnmadd_pd(n, _mm256_set1_pd(kLn2HighScaled), x);
    r = _mm256_fnmadd_pd(n, _mm256_set1_pd(kLn2LowScaled), r);
    __m256d poly = _mm256_fmadd_pd(r, _mm256_set1_pd(kPoly3), _mm256_set1_pd(kPoly2));
    poly = _mm256_fmadd_pd(r, poly, _mm256_set1_pd(1.0));
    poly = _mm256_fmadd_pd(r, poly, _mm256_set1_pd(1.0));
    const __m256i bits = _mm256_castpd_si256(shifted);
    const __m256i mask = _mm256_set1_epi64x(kIndexMask);
    const __m256i index = _mm256_and_si256(bits, mask);
    // Four loads beat the gather instruction on the CPUs measured.
    const __m128i low = _mm256_castsi256_si128(index);
    const __m128i high = _mm256_extracti128_si256(index, 1);
    const auto at = [](long long j) { return &kPowers[static_cast<std::size_t>(j)]; };
    const __m128d powersLow =
        _mm_loadh_pd(_mm_load_sd(at(_mm_cvtsi128_si64(low))), at(_mm_extract_epi64(low, 1)));
    const __m128d powersHigh =
        _mm_loadh_pd(_mm_load_sd(at(_mm_cvtsi128_si64(high))), at(_mm_extract_epi64(high, 1)));
    const __m256d powers = _mm256_insertf128_pd(_mm256_castpd128_pd256(powersLow), powersHigh, 1);
    const __m256i exponent = _mm256_slli_epi64(_mm256_andnot_si256(mask, bits), 42);
    return _mm256_castsi256_pd(
        _mm256_add_epi64(_mm256_castpd_si256(_mm256_mul_pd(powers, poly)), exponent));
}

[[gnu::target("avx512f,avx2,fma"), gnu::always_inline]] inline __m512d Exp8(__m512d x) {
    const __m512d shifter = _mm512_set1_pd(kShifter);
    const __m512d shifted = _mm512_fmadd_pd(x, _mm512_set1_pd(kInvLn2Scaled), shifter);
    const __m512i absHigh =
        _mm512_and_si512(_mm512_castpd_si512(x), _mm512_set1_epi64(std::int64_t{0x7fffffff} << 32));
    const std::int64_t limit = (std::int64_t{kLimitHighWord} << 32) | 0xffffffff;
    if (_mm512_cmpgt_epi64_mask(absHigh, _mm512_set1_epi64(limit)) != 0) {
        const __m256d low = LibraryExp4(_mm512_castpd512_pd256(x));
        const __m256d high = LibraryExp4(_mm512_extractf64x4_pd(x, 1));
        return _mm512_insertf64x4(_mm512_castpd256_pd512(low), high, 1);
    }
    const __m512d n = _mm512_sub_pd(shifted, shifter);
    __m512d r = _mm512_fnmadd_pd(n, _mm512_set1_pd(kLn2HighScaled), x);
    r = _mm512_fnmadd_pd(n, _mm512_set1_pd(kLn2LowScaled), r);
    __m512d poly = _mm512_fmadd_pd(r, _mm512_set1_pd(kPoly3), _mm512_set1_pd(kPoly2));
    poly = _mm512_fmadd_pd(r, poly, _mm512_set1_pd(1.0));
    poly = _mm512_fmadd_pd(r, poly, _mm512_set1_pd(1.0));
    const __m512i bits = _mm512_castpd_si512(shifted);
    const __m512i mask = _mm512_set1_epi64(kIndexMask);
    const __m512d powers = _mm512_i64gather_pd(_mm512_and_si512(bits, mask), kPowers.data(), 8);
    const __m512i exponent = _mm512_slli_epi64(_mm512_andnot_si512(mask, bits), 42);
    return _mm512_castsi512_pd(
        _mm512_add_epi64(_mm512_castpd_si512(_mm512_mul_pd(powers, poly)), exponent));
}

// The argument of the exponential, in the order of operations the vectorised loop used:
// r c + (p a + q b), each + a fused multiply-add.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256d
Argument4(const double* a, const double* b, const double* c, std::size_t j, __m256d p, __m256d q,
          __m256d r) {
    __m256d x = _mm256_mul_pd(q, _mm256_loadu_pd(b + j));
    x = _mm256_fmadd_pd(p, _mm256_loadu_pd(a + j), x);
    return _mm256_fmadd_pd(r, _mm256_loadu_pd(c + j), x);
}

[[gnu::target("avx512f,avx2,fma"), gnu::always_inline]] inline __m512d
Argument8(const double* a, const double* b, const double* c, std::size_t j, __m512d p, __m512d q,
          __m512d r) {
    __m512d x = _mm512_mul_pd(q, _mm512_loadu_pd(b + j));
    x = _mm512_fmadd_pd(p, _mm512_loadu_pd(a + j), x);
    return _mm512_fmadd_pd(r, _mm512_loadu_pd(c + j), x);
}

// Four running sums, sample j going into lane j % 4.
struct Lanes {
    __m256d sumU, sumUU, sumUDy, min, max;
};

[[gnu::target("avx2,fma"), gnu::always_inline]] inline void
Accumulate(Lanes& lanes, __m256d eei, const double* dy, const double* weight, __m256d shift) {
    const __m256d w = _mm256_loadu_pd(weight);
    const __m256d u = _mm256_mul_pd(_mm256_sub_pd(eei, shift), w);
    lanes.sumU = _mm256_add_pd(lanes.sumU, u);
    lanes.sumUU = _mm256_fmadd_pd(u, u, lanes.sumUU);
    lanes.sumUDy = _mm256_fmadd_pd(u, _mm256_loadu_pd(dy), lanes.sumUDy);
    const __m256d paired = _mm256_cmp_pd(_mm256_set1_pd(0.5), w, _CMP_LT_OQ);
    lanes.min = _mm256_min_pd(_mm256_blendv_pd(_mm256_set1_pd(kInfinity), eei, paired), lanes.min);
    lanes.max = _mm256_max_pd(_mm256_blendv_pd(_mm256_set1_pd(-kInfinity), eei, paired), lanes.max);
}

// The four lanes of a sum added up from the first, as the vectorised loop did.
inline double AddLanes(const std::array<double, 4>& lane) {
    return (((0.0 + lane[0]) + lane[1]) + lane[2]) + lane[3];
}

// The samples after the last whole four go into lane 0 one by one, with the scalar exp; then
// the lanes are added up from the first.
[[gnu::target("avx2,fma")]] EEIBlockSums Finish(const Lanes& lanes, const double* a,
                                                const double* b, const double* c, const double* dy,
                                                const double* weight, std::size_t from,
                                                std::size_t n, double p, double q, double r,
                                                double scale, double shift, double* row) {
    alignas(32) std::array<double, 4> sumU, sumUU, sumUDy, min, max;
    _mm256_store_pd(sumU.data(), lanes.sumU);
    _mm256_store_pd(sumUU.data(), lanes.sumUU);
    _mm256_store_pd(sumUDy.data(), lanes.sumUDy);
    _mm256_store_pd(min.data(), lanes.min);
    _mm256_store_pd(max.data(), lanes.max);
    for (std::size_t j = from; j < n; ++j) {
        const double e = scale * std::exp(std::fma(r, c[j], std::fma(p, a[j], q * b[j])));
        if (row != nullptr) {
            row[j] = e;
        }
        const double u = (e - shift) * weight[j];
        sumU[0] += u;
        sumUU[0] = std::fma(u, u, sumUU[0]);
        sumUDy[0] = std::fma(u, dy[j], sumUDy[0]);
        if (weight[j] > 0.5) {
            min[0] = e < min[0] ? e : min[0];
            max[0] = e > max[0] ? e : max[0];
        }
    }
    double low = kInfinity;
    double high = -kInfinity;
    for (std::size_t lane = 0; lane < 4; ++lane) {
        low = min[lane] < low ? min[lane] : low;
        high = max[lane] > high ? max[lane] : high;
    }
    return {AddLanes(sumU), AddLanes(sumUU), AddLanes(sumUDy), low, high};
}

[[gnu::target("avx2,fma"), gnu::always_inline]] inline Lanes NoLanes() {
    return {_mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd(),
            _mm256_set1_pd(kInfinity), _mm256_set1_pd(-kInfinity)};
}

// The sums of K further targets over one block, side by side: each target's running sums depend
// on their own last value only, so K targets keep the adder busy where one would wait on it.
// Sample j goes into lane j % 4 of its target's sums, the last few into lane 0, as in the
// vectorised loop this replaces.
template <int K>
[[gnu::target("avx2,fma")]] void SumDeviationGroup(const double* eei, std::size_t n,
                                                   const TargetBlock* targets, EEIBlockSums* sums) {
    __m256d sumU[K], sumUU[K], sumUDy[K], shift[K];
    for (int k = 0; k < K; ++k) {
        sumU[k] = sumUU[k] = sumUDy[k] = _mm256_setzero_pd();
        shift[k] = _mm256_set1_pd(targets[k].shift);
    }
    std::size_t j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m256d e = _mm256_loadu_pd(eei + j);
        for (int k = 0; k < K; ++k) {
            const __m256d u =
                _mm256_mul_pd(_mm256_sub_pd(e, shift[k]), _mm256_loadu_pd(targets[k].weight + j));
            sumU[k] = _mm256_add_pd(sumU[k], u);
            sumUU[k] = _mm256_fmadd_pd(u, u, sumUU[k]);
            sumUDy[k] = _mm256_fmadd_pd(u, _mm256_loadu_pd(targets[k].dy + j), sumUDy[k]);
        }
    }
    for (int k = 0; k < K; ++k) {
        alignas(32) std::array<double, 4> u, uu, udy;
        _mm256_store_pd(u.data(), sumU[k]);
        _mm256_store_pd(uu.data(), sumUU[k]);
        _mm256_store_pd(udy.data(), sumUDy[k]);
        for (std::size_t i = j; i < n; ++i) {
            const double v = (eei[i] - targets[k].shift) * targets[k].weight[i];
            u[0] += v;
            uu[0] = std::fma(v, v, uu[0]);
            udy[0] = std::fma(v, targets[k].dy[i], udy[0]);
        }
        sums[k] = {AddLanes(u), AddLanes(uu), AddLanes(udy), 0, 0};
    }
}

} // namespace

bool CpuHasAvx2() {
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

bool CpuHasAvx512() {
    return CpuHasAvx2() && __builtin_cpu_supports("avx512f");
}

[[gnu::target("avx2,fma")]] EEIBlockSums SumEEIBlockAvx2(const double* a, const double* b,
                                                         const double* c, const double* dy,
                                                         const double* weight, std::size_t n,
                                                         double p, double q, double r, double scale,
                                                         double shift, double* row) {
    const __m256d vp = _mm256_set1_pd(p), vq = _mm256_set1_pd(q), vr = _mm256_set1_pd(r);
    const __m256d vscale = _mm256_set1_pd(scale), vshift = _mm256_set1_pd(shift);
    Lanes lanes = NoLanes();
    std::size_t j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m256d e = _mm256_mul_pd(vscale, Exp4(Argument4(a, b, c, j, vp, vq, vr)));
        if (row != nullptr) {
            _mm256_storeu_pd(row + j, e);
        }
        Accumulate(lanes, e, dy + j, weight + j, vshift);
    }
    return Finish(lanes, a, b, c, dy, weight, j, n, p, q, r, scale, shift, row);
}

[[gnu::target("avx512f,avx2,fma")]] EEIBlockSums
SumEEIBlockAvx512(const double* a, const double* b, const double* c, const double* dy,
                  const double* weight, std::size_t n, double p, double q, double r, double scale,
                  double shift, double* row) {
    const __m512d vp = _mm512_set1_pd(p), vq = _mm512_set1_pd(q), vr = _mm512_set1_pd(r);
    const __m512d vscale = _mm512_set1_pd(scale);
    const __m256d vshift = _mm256_set1_pd(shift);
    Lanes lanes = NoLanes();
    std::size_t j = 0;
    for (; j + 8 <= n; j += 8) {
        const __m512d e = _mm512_mul_pd(vscale, Exp8(Argument8(a, b, c, j, vp, vq, vr)));
        if (row != nullptr) {
            _mm512_storeu_pd(row + j, e);
        }
        // The first four samples, then the next four: the order of the four-lane sums.
        Accumulate(lanes, _mm512_castpd512_pd256(e), dy + j, weight + j, vshift);
        Accumulate(lanes, _mm512_extractf64x4_pd(e, 1), dy + j + 4, weight + j + 4, vshift);
    }
    if (j + 4 <= n) {
        const __m256d e =
            _mm256_mul_pd(_mm512_castpd512_pd256(vscale),
                          Exp4(Argument4(a, b, c, j, _mm512_castpd512_pd256(vp),
                                         _mm512_castpd512_pd256(vq), _mm512_castpd512_pd256(vr))));
        if (row != nullptr) {
            _mm256_storeu_pd(row + j, e);
        }
        Accumulate(lanes, e, dy + j, weight + j, vshift);
        j += 4;
    }
    return Finish(lanes, a, b, c, dy, weight, j, n, p, q, r, scale, shift, row);
}

[[gnu::target("avx2,fma")]] void SumDeviationBlocksAvx2(const double* eei, std::size_t n,
                                                        const TargetBlock* targets,
                                                        std::size_t count, EEIBlockSums* sums) {
    std::size_t t = 0;
    for (; t + 3 <= count; t += 3) {
        SumDeviationGroup<3>(eei, n, targets + t, sums + t);
    }
    if (count - t == 2) {
        SumDeviationGroup<2>(eei, n, targets + t, sums + t);
    } else if (count - t == 1) {
        SumDeviationGroup<1>(eei, n, targets + t, sums + t);
    }
}

[[gnu::target("avx2,fma")]] void EEIRowAvx2(const double* a, const double* b, const double* c,
                                            std::size_t n, double p, double q, double r,
                                            double scale, double* out) {
    const __m256d vp = _mm256_set1_pd(p), vq = _mm256_set1_pd(q), vr = _mm256_set1_pd(r);
    const __m256d vscale = _mm256_set1_pd(scale);
    for (std::size_t j = 0; j + 4 <= n; j += 4) {
        _mm256_storeu_pd(out + j, _mm256_mul_pd(vscale, Exp4(Argument4(a, b, c, j, vp, vq, vr))));
    }
}

[[gnu::target("avx512f,avx2,fma")]] void EEIRowAvx512(const double* a, const double* b,
                                                      const double* c, std::size_t n, double p,
                                                      double q, double r, double scale,
                                                      double* out) {
    const __m512d vp = _mm512_set1_pd(p), vq = _mm512_set1_pd(q), vr = _mm512_set1_pd(r);
    const __m512d vscale = _mm512_set1_pd(scale);
    std::size_t j = 0;
    for (; j + 8 <= n; j += 8) {
        _mm512_storeu_pd(out + j, _mm512_mul_pd(vscale, Exp8(Argument8(a, b, c, j, vp, vq, vr))));
    }
    if (j + 4 <= n) {
        EEIRowAvx2(a + j, b + j, c + j, 4, p, q, r, scale, out + j);
    }
}

} // namespace velkaro::wide
