#include "eei/WideKernels.h"

#include "eei/Bootstrap.h"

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
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kLargest = std::numeric_limits<double>::max();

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

// The bootstrap's sums of a group of resamples: for each resample, over the blocks, the times it
// drew a block by the block's sums. One running sum waits four cycles on its last fused
// multiply-add; the sums of this many angles (three each) do not wait on each other, so that both
// FMA units are fed every cycle, and each vector of weights loaded serves them all.
constexpr std::size_t kAnglesAtOnce = 4;

// What the resamples of a group share at every angle: the reciprocal of their pair counts, the
// target's sum and its sum of squares about its mean, and whether it varies in each (all ones in
// the lanes where it does; a bit per lane on AVX-512). A lane of a group with fewer members has
// n = 0, and NaN follows from 1 / n through every sum about a mean.
struct TargetLanes4 {
    __m256d invN, sy, sTT, varies;
};
struct TargetLanes8 {
    __m512d invN, sy, sTT;
    __mmask8 varies;
};

// Each resample's largest finite |r| so far, and the first angle it was found at.
struct Strongest4 {
    __m256d size;
    __m256i angle;
};
struct Strongest8 {
    __m512d size;
    __m512i angle;
};

// r = (Suy - Su Sy / n) / sqrt((Suu - Su^2 / n) (Syy - Sy^2 / n)), the mean of u taken once and
// each difference a fused multiply-add; NaN where EEI or the target does not vary. A larger
// finite |r| (strictly, so that the first angle keeps a tie) becomes the strongest.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline void
TakeCorrelation4(__m256d su, __m256d suu, __m256d suy, const TargetLanes4& y, std::size_t angle,
                 double* r, Strongest4& strongest) {
    const __m256d meanU = _mm256_mul_pd(su, y.invN);
    const __m256d sxx = _mm256_fnmadd_pd(su, meanU, suu);
    const __m256d sxy = _mm256_fnmadd_pd(meanU, y.sy, suy);
    const __m256d varies =
        _mm256_and_pd(y.varies, _mm256_cmp_pd(sxx, _mm256_setzero_pd(), _CMP_GT_OQ));
    const __m256d value =
        _mm256_blendv_pd(_mm256_set1_pd(kNaN),
                         _mm256_div_pd(sxy, _mm256_sqrt_pd(_mm256_mul_pd(sxx, y.sTT))), varies);
    _mm256_storeu_pd(r + angle * kResampleGroup, value);
    const __m256d size = _mm256_andnot_pd(_mm256_set1_pd(-0.0), value);
    const __m256d stronger =
        _mm256_and_pd(_mm256_cmp_pd(size, strongest.size, _CMP_GT_OQ),
                      _mm256_cmp_pd(size, _mm256_set1_pd(kLargest), _CMP_LE_OQ));
    strongest.size = _mm256_blendv_pd(strongest.size, size, stronger);
    strongest.angle = _mm256_castpd_si256(_mm256_blendv_pd(
        _mm256_castsi256_pd(strongest.angle),
        _mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<long long>(angle))), stronger));
}

[[gnu::target("avx512f,avx2,fma"), gnu::always_inline]] inline void
TakeCorrelation8(__m512d su, __m512d suu, __m512d suy, const TargetLanes8& y, std::size_t angle,
                 double* r, Strongest8& strongest) {
    const __m512d meanU = _mm512_mul_pd(su, y.invN);
    const __m512d sxx = _mm512_fnmadd_pd(su, meanU, suu);
    const __m512d sxy = _mm512_fnmadd_pd(meanU, y.sy, suy);
    const __mmask8 varies = _mm512_mask_cmp_pd_mask(y.varies, sxx, _mm512_setzero_pd(), _CMP_GT_OQ);
    // With a block or two per angle, the divider and the square-root unit would hold each
    // vector longer than its sums took. 1 / sqrt(t) instead from the 14-bit estimate and two
    // Newton steps, each squaring the relative error (2^-14, 2^-28, 2^-56) and rounding once or
    // twice: r within 3 ulp of the quotient. That holds while t, the product of the two spreads,
    // is a normal double (1e-308 to 1e308, far beyond any well's); at 0 or infinity the steps
    // make r NaN, and the resample's peak is looked for among the other angles.
    const __m512d t = _mm512_mul_pd(sxx, y.sTT);
    const __m512d half = _mm512_set1_pd(0.5);
    const __m512d halfT = _mm512_mul_pd(t, half);
    __m512d root = _mm512_rsqrt14_pd(t);
    for (int step = 0; step < 2; ++step) {
        const __m512d e = _mm512_fnmadd_pd(_mm512_mul_pd(halfT, root), root, half);
        root = _mm512_fmadd_pd(root, e, root);
    }
    const __m512d value = _mm512_mask_mul_pd(_mm512_set1_pd(kNaN), varies, sxy, root);
    _mm512_storeu_pd(r + angle * kResampleGroup, value);
    const __m512d size = _mm512_abs_pd(value);
    const __mmask8 stronger = _mm512_cmp_pd_mask(size, strongest.size, _CMP_GT_OQ) &
                              _mm512_cmp_pd_mask(size, _mm512_set1_pd(kLargest), _CMP_LE_OQ);
    strongest.size = _mm512_mask_mov_pd(strongest.size, stronger, size);
    strongest.angle = _mm512_mask_mov_epi64(strongest.angle, stronger,
                                            _mm512_set1_epi64(static_cast<long long>(angle)));
}

// K angles from `angle` on, for the four resamples whose weights start at `weight` (a row of the
// group's eight per block).
template <std::size_t K>
[[gnu::target("avx2,fma"), gnu::always_inline]] inline void
CorrelateAngles4(const BlockSumTable& t, const double* weight, std::size_t angle,
                 const TargetLanes4& y, double* r, Strongest4& strongest) {
    const std::size_t blocks = t.Blocks;
    const double* u = &t.U[angle * blocks];
    const double* uu = &t.UU[angle * blocks];
    const double* uy = &t.UDy[angle * blocks];
    __m256d su[K], suu[K], suy[K];
    for (std::size_t k = 0; k < K; ++k) {
        su[k] = suu[k] = suy[k] = _mm256_setzero_pd();
    }
    for (std::size_t b = 0; b < blocks; ++b) {
        const __m256d w = _mm256_loadu_pd(weight + b * kResampleGroup);
        // The K angles' sums of this block lie `blocks` apart: three pointers and the
        // distances, where twelve pointers would not fit in the registers.
#pragma GCC unroll 4
        for (std::size_t k = 0; k < K; ++k) {
            su[k] = _mm256_fmadd_pd(w, _mm256_set1_pd(u[k * blocks]), su[k]);
            suu[k] = _mm256_fmadd_pd(w, _mm256_set1_pd(uu[k * blocks]), suu[k]);
            suy[k] = _mm256_fmadd_pd(w, _mm256_set1_pd(uy[k * blocks]), suy[k]);
        }
        ++u;
        ++uu;
        ++uy;
    }
    for (std::size_t k = 0; k < K; ++k) {
        TakeCorrelation4(su[k], suu[k], suy[k], y, angle + k, r, strongest);
    }
}

template <std::size_t K>
[[gnu::target("avx512f,avx2,fma"), gnu::always_inline]] inline void
CorrelateAngles8(const BlockSumTable& t, const double* weight, std::size_t angle,
                 const TargetLanes8& y, double* r, Strongest8& strongest) {
    const std::size_t blocks = t.Blocks;
    const double* u = &t.U[angle * blocks];
    const double* uu = &t.UU[angle * blocks];
    const double* uy = &t.UDy[angle * blocks];
    __m512d su[K], suu[K], suy[K];
    for (std::size_t k = 0; k < K; ++k) {
        su[k] = suu[k] = suy[k] = _mm512_setzero_pd();
    }
    for (std::size_t b = 0; b < blocks; ++b) {
        const __m512d w = _mm512_loadu_pd(weight + b * kResampleGroup);
        // The K angles' sums of this block lie `blocks` apart: three pointers and the
        // distances, where twelve pointers would not fit in the registers.
#pragma GCC unroll 4
        for (std::size_t k = 0; k < K; ++k) {
            su[k] = _mm512_fmadd_pd(w, _mm512_set1_pd(u[k * blocks]), su[k]);
            suu[k] = _mm512_fmadd_pd(w, _mm512_set1_pd(uu[k * blocks]), suu[k]);
            suy[k] = _mm512_fmadd_pd(w, _mm512_set1_pd(uy[k * blocks]), suy[k]);
        }
        ++u;
        ++uu;
        ++uy;
    }
    for (std::size_t k = 0; k < K; ++k) {
        TakeCorrelation8(su[k], suu[k], suy[k], y, angle + k, r, strongest);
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

[[gnu::target("avx2,fma")]] void CorrelateResamplesAvx2(const BlockSumTable& t,
                                                        const double* weight, double* r,
                                                        std::size_t* strongest) {
    // Resamples 0 to 3, then 4 to 7: twelve running sums of four lanes fill the sixteen
    // registers with the weights and a block's sum.
    for (std::size_t half = 0; half < kResampleGroup; half += 4) {
        __m256d n = _mm256_setzero_pd(), sy = n, syy = n;
        for (std::size_t b = 0; b < t.Blocks; ++b) {
            const __m256d w = _mm256_loadu_pd(weight + b * kResampleGroup + half);
            n = _mm256_fmadd_pd(w, _mm256_set1_pd(t.Pairs[b]), n);
            sy = _mm256_fmadd_pd(w, _mm256_set1_pd(t.Dy[b]), sy);
            syy = _mm256_fmadd_pd(w, _mm256_set1_pd(t.DyDy[b]), syy);
        }
        TargetLanes4 y;
        y.invN = _mm256_div_pd(_mm256_set1_pd(1.0), n);
        y.sy = sy;
        y.sTT = _mm256_fnmadd_pd(sy, _mm256_mul_pd(sy, y.invN), syy);
        y.varies = _mm256_cmp_pd(y.sTT, _mm256_setzero_pd(), _CMP_GT_OQ);
        Strongest4 best{_mm256_set1_pd(-1.0), _mm256_set1_epi64x(static_cast<long long>(t.Angles))};
        std::size_t a = 0;
        for (; a + kAnglesAtOnce <= t.Angles; a += kAnglesAtOnce) {
            CorrelateAngles4<kAnglesAtOnce>(t, weight + half, a, y, r + half, best);
        }
        for (; a < t.Angles; ++a) {
            CorrelateAngles4<1>(t, weight + half, a, y, r + half, best);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(strongest + half), best.angle);
    }
}

[[gnu::target("avx512f,avx2,fma")]] void CorrelateResamplesAvx512(const BlockSumTable& t,
                                                                  const double* weight, double* r,
                                                                  std::size_t* strongest) {
    __m512d n = _mm512_setzero_pd(), sy = n, syy = n;
    for (std::size_t b = 0; b < t.Blocks; ++b) {
        const __m512d w = _mm512_loadu_pd(weight + b * kResampleGroup);
        n = _mm512_fmadd_pd(w, _mm512_set1_pd(t.Pairs[b]), n);
        sy = _mm512_fmadd_pd(w, _mm512_set1_pd(t.Dy[b]), sy);
        syy = _mm512_fmadd_pd(w, _mm512_set1_pd(t.DyDy[b]), syy);
    }
    TargetLanes8 y;
    y.invN = _mm512_div_pd(_mm512_set1_pd(1.0), n);
    y.sy = sy;
    y.sTT = _mm512_fnmadd_pd(sy, _mm512_mul_pd(sy, y.invN), syy);
    y.varies = _mm512_cmp_pd_mask(y.sTT, _mm512_setzero_pd(), _CMP_GT_OQ);
    Strongest8 best{_mm512_set1_pd(-1.0), _mm512_set1_epi64(static_cast<long long>(t.Angles))};
    std::size_t a = 0;
    for (; a + kAnglesAtOnce <= t.Angles; a += kAnglesAtOnce) {
        CorrelateAngles8<kAnglesAtOnce>(t, weight, a, y, r, best);
    }
    for (; a < t.Angles; ++a) {
        CorrelateAngles8<1>(t, weight, a, y, r, best);
    }
    _mm512_storeu_si512(strongest, best.angle);
}

} // namespace velkaro::wide
