#pragma once

// Four doubles side by side through the compiler's vector extension: one AVX
// register where the translation unit is built for it, two SSE2 (x86-64) or
// NEON (ARM64) registers otherwise. Every operation is the IEEE one lane by
// lane, so the same expression in the same order gives the same bits as the
// scalar code (the engine is built without multiply-add fusion).
//
// Everything here has internal linkage: the block path is compiled once per
// instruction set, and each copy must keep its own.

#include <cstdint>
#include <cstring>

namespace tambrel::vecteurs
{
namespace
{

using V4 = double __attribute__ ((vector_size (32)));
using M4 = decltype (V4 {} < V4 {}); // lane masks: all ones or all zeros
using U4 = std::uint64_t __attribute__ ((vector_size (32)));

inline V4 v4 (double a) noexcept { return V4 { a, a, a, a }; }
inline U4 u4 (std::uint64_t a) noexcept { return U4 { a, a, a, a }; }

inline V4 charger (const double* p) noexcept
{
    V4 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void ranger (double* p, V4 v) noexcept { std::memcpy (p, &v, sizeof v); }

inline V4 choisir (M4 masque, V4 si, V4 sinon) noexcept
{
#if defined(__GNUC__) && ! defined(__clang__)
    return masque ? si : sinon; // one blend where the instruction set has it
#else
    return (V4)(((M4)si & masque) | ((M4)sinon & ~masque));
#endif
}

inline V4 absolu (V4 a) noexcept { return (V4)((U4)a & u4 (0x7fffffffffffffffull)); }

// std::max and std::min lane by lane, ties and NaN alike: a unless b is larger
// (smaller). Written so that the compiler finds its max and min instructions,
// which have exactly these semantics on x86.
inline V4 plusGrand (V4 a, V4 b) noexcept
{
#if defined(__GNUC__) && ! defined(__clang__)
    return a < b ? b : a;
#else
    return choisir (a < b, b, a);
#endif
}

inline V4 plusPetit (V4 a, V4 b) noexcept
{
#if defined(__GNUC__) && ! defined(__clang__)
    return b < a ? b : a;
#else
    return choisir (b < a, b, a);
#endif
}

// exp(a), within two ulps of std::exp, for |a| <= 700 (clamped beyond). The
// range reduction is exact: a = k ln 2 + r with k an integer and |r| <= ln 2 / 2,
// ln 2 split so that k times its high part has no rounding; then a Taylor
// polynomial to r^13, whose remainder is below 2^-53 on that interval.
inline V4 exponentielle (V4 a) noexcept
{
    const V4 decalage = v4 (0x1.8p52); // adding it rounds to an integer
    a = plusPetit (plusGrand (a, v4 (-700.0)), v4 (700.0));
    const V4 t = a * v4 (1.4426950408889634) + decalage;
    const V4 k = t - decalage;
    const V4 r = (a - k * v4 (6.93147180369123816490e-01)) - k * v4 (1.90821492927058770002e-10);

    constexpr double inverses[] = { 1.0 / 6227020800.0,
                                    1.0 / 479001600.0,
                                    1.0 / 39916800.0,
                                    1.0 / 3628800.0,
                                    1.0 / 362880.0,
                                    1.0 / 40320.0,
                                    1.0 / 5040.0,
                                    1.0 / 720.0,
                                    1.0 / 120.0,
                                    1.0 / 24.0,
                                    1.0 / 6.0,
                                    0.5,
                                    1.0,
                                    1.0 };
    V4 p = v4 (inverses[0]);
    for (int i = 1; i < 14; ++i)
        p = p * r + v4 (inverses[i]);

    // 2^k: k sits in the low bits of t; add it to p's exponent.
    const U4 k2 = ((U4)t - (U4)decalage) << 52;
    return (V4)((U4)p + k2);
}

// 20 log10(m) for m > 1e-15, else -300 dB (silence), within a few ulps of the
// scalar formula. m = 2^e f with f in [sqrt(1/2), sqrt(2)); ln f from the odd
// series of atanh in s = (f - 1) / (f + 1), |s| <= 0.1716, to s^21.
inline V4 decibels (V4 m) noexcept
{
    const U4 bits = (U4)m;
    V4 f = (V4)((bits & u4 (0x000fffffffffffffull)) | u4 (0x3ff0000000000000ull)); // [1, 2)
    // The exponent as a double: its integer value dropped into 1.5 * 2^52.
    const U4 decalage = (U4)v4 (0x1.8p52);
    V4 e = (V4)(decalage + (bits >> 52) - u4 (1023)) - v4 (0x1.8p52);
    const M4 haut = f > v4 (1.4142135623730951);
    f = choisir (haut, f * v4 (0.5), f);
    e = choisir (haut, e + v4 (1.0), e);

    const V4 s = (f - v4 (1.0)) / (f + v4 (1.0));
    const V4 z = s * s;
    V4 p = v4 (2.0 / 21.0);
    for (int n = 19; n >= 1; n -= 2)
        p = p * z + v4 (2.0 / n);
    const V4 lnf = s * p;
    const V4 ln = e * v4 (6.93147180369123816490e-01) + (lnf + e * v4 (1.90821492927058770002e-10));
    return choisir (m > v4 (1e-15), ln * v4 (8.685889638065035), v4 (-300.0));
}

} // namespace
} // namespace tambrel::vecteurs
