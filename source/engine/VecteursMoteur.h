#pragma once

// The engine's functions over the vector vocabulary: the exponential of its
// gains and the logarithm of its levels, in V4 lanes. Internal linkage, as the
// vocabulary's: each copy of the block path keeps its own.

#include "engine/MoteurInterne.h"
#include "vecteurs/Vecteurs.h"

#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace tambrel::vecteurs
{
namespace
{

// c0 + c1 x + c2 x^2 + ..., by Estrin's scheme: pairs c0 + c1 x, c2 + c3 x
// ..., then pairs of those with x^2, then with x^4, and so on. Its chain of
// dependent steps grows with the logarithm of the degree, where Horner's
// grows with the degree: the processor overlaps the polynomials of
// successive vectors instead of waiting on one. The levels by recursion,
// each level's loop unrolled: left as a loop, it would reload the
// coefficients from memory at every call.
template <std::size_t N>
inline V4 estrinPaires (V4 x2, const V4 (&t)[N]) noexcept
{
    if constexpr (N == 1)
        return t[0];
    else
    {
        V4 u[(N + 1) / 2];
#pragma GCC unroll 16
        for (std::size_t i = 0; i < N / 2; ++i)
            u[i] = fusionner (t[2 * i + 1], x2, t[2 * i]);
        if constexpr (N % 2 == 1)
            u[N / 2] = t[N - 1];
        return estrinPaires (x2 * x2, u);
    }
}

template <typename... C>
inline V4 estrin (V4 x, C... c) noexcept
{
    constexpr std::size_t N = sizeof...(C);
    const double coefs[N + 1] = { static_cast<double> (c)..., 0.0 };
    V4 t[(N + 1) / 2];
#pragma GCC unroll 16
    for (std::size_t i = 0; i < (N + 1) / 2; ++i)
        t[i] = fusionner (v4 (coefs[2 * i + 1]), x, v4 (coefs[2 * i]));
    return estrinPaires (x * x, t);
}

// ln 2 in two parts: k times the high part is exact for every integer k below
// 2000 in magnitude (all that decibels uses), and the low part carries the
// rest.
constexpr double LN2_HAUT = 6.93147180369123816490e-01;
constexpr double LN2_BAS = 1.90821492927058770002e-10;
constexpr double VINGT_SUR_LN10 = 8.685889638065035; // 20 log10 (m) = ln (m) × this
// 1.5 × 2^52: added to a double of magnitude below 2^51, it leaves that
// number rounded to an integer in the low bits of the sum.
constexpr double DECALAGE_ENTIER = 0x1.8p52;

// 2^(j/64) for j = 0 ... 63, each the nearest double.
constexpr double DEUX_PUISSANCE_J_SUR_64[64] = {
    0x1.0000000000000p+0, 0x1.02c9a3e778061p+0, 0x1.059b0d3158574p+0, 0x1.0874518759bc8p+0, 0x1.0b5586cf9890fp+0,
    0x1.0e3ec32d3d1a2p+0, 0x1.11301d0125b51p+0, 0x1.1429aaea92de0p+0, 0x1.172b83c7d517bp+0, 0x1.1a35beb6fcb75p+0,
    0x1.1d4873168b9aap+0, 0x1.2063b88628cd6p+0, 0x1.2387a6e756238p+0, 0x1.26b4565e27cddp+0, 0x1.29e9df51fdee1p+0,
    0x1.2d285a6e4030bp+0, 0x1.306fe0a31b715p+0, 0x1.33c08b26416ffp+0, 0x1.371a7373aa9cbp+0, 0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0, 0x1.4160a21f72e2ap+0, 0x1.44e086061892dp+0, 0x1.486a2b5c13cd0p+0, 0x1.4bfdad5362a27p+0,
    0x1.4f9b2769d2ca7p+0, 0x1.5342b569d4f82p+0, 0x1.56f4736b527dap+0, 0x1.5ab07dd485429p+0, 0x1.5e76f15ad2148p+0,
    0x1.6247eb03a5585p+0, 0x1.6623882552225p+0, 0x1.6a09e667f3bcdp+0, 0x1.6dfb23c651a2fp+0, 0x1.71f75e8ec5f74p+0,
    0x1.75feb564267c9p+0, 0x1.7a11473eb0187p+0, 0x1.7e2f336cf4e62p+0, 0x1.82589994cce13p+0, 0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0, 0x1.8f1ae99157736p+0, 0x1.93737b0cdc5e5p+0, 0x1.97d829fde4e50p+0, 0x1.9c49182a3f090p+0,
    0x1.a0c667b5de565p+0, 0x1.a5503b23e255dp+0, 0x1.a9e6b5579fdbfp+0, 0x1.ae89f995ad3adp+0, 0x1.b33a2b84f15fbp+0,
    0x1.b7f76f2fb5e47p+0, 0x1.bcc1e904bc1d2p+0, 0x1.c199bdd85529cp+0, 0x1.c67f12e57d14bp+0, 0x1.cb720dcef9069p+0,
    0x1.d072d4a07897cp+0, 0x1.d5818dcfba487p+0, 0x1.da9e603db3285p+0, 0x1.dfc97337b9b5fp+0, 0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0, 0x1.efa1bee615a27p+0, 0x1.f50765b6e4540p+0, 0x1.fa7c1819e90d8p+0,
};
// ln 2 / 64 in two parts, as LN2_HAUT and LN2_BAS: the high part has 36
// significant bits, so that k times it is exact for |k| < 2^17.
constexpr double LN2_64_HAUT = 0x1.62e42fefa0000p-7;
constexpr double LN2_64_BAS = 0x1.cf79abc9e3b3ap-46;
constexpr double SOIXANTE_QUATRE_SUR_LN2 = 0x1.71547652b82fep+6;

// table[j] lane by lane. (AVX2's gather is no faster here.)
TAMBREL_EN_LIGNE V4 lireTable (const double* table, U4 j) noexcept
{
    return V4 { table[j[0]], table[j[1]], table[j[2]], table[j[3]] };
}

// exp(a), within two ulps of std::exp, for |a| <= 700 (the engine's gains
// need |a| <= 2; beyond 700 the result is wrong). a = (k / 64) ln 2 + r with
// k an integer and |r| <= ln 2 / 128, the reduction exact (ln 2 / 64 in two
// parts); e^a = 2^floor(k / 64) x 2^((k mod 64) / 64) x e^r, the middle
// factor from the table and e^r - 1 by its Taylor polynomial to r^5, whose
// remainder is below 2^-54 on that interval.
inline V4 exponentielle (V4 a) noexcept
{
    const V4 decalage = v4 (DECALAGE_ENTIER);
    const V4 t = fusionner (a, v4 (SOIXANTE_QUATRE_SUR_LN2), decalage);
    const V4 k = t - decalage;
    const V4 r = fusionner (-k, v4 (LN2_64_BAS), a - k * v4 (LN2_64_HAUT));

    const V4 r2 = r * r;
    const V4 q = fusionner (
        r2, fusionner (r2, fusionner (r, v4 (1.0 / 120.0), v4 (1.0 / 24.0)), fusionner (r, v4 (1.0 / 6.0), v4 (0.5))), r);

    // k sits in the low bits of t, in two's complement: its low six bits
    // index the table, the rest is added to the exponent.
    const U4 m = (U4)t - (U4)decalage;
    const U4 j = m & u4 (63);
    const V4 deux = lireTable (DEUX_PUISSANCE_J_SUR_64, j);
    const V4 p = fusionner (deux, q, deux);
    return (V4)((U4)p + ((m - j) << 46));
}

// A window maximum in dB, as the engine reads levels: m is a level, 0 or a
// positive finite double (never NaN, at most interne::NIVEAU_MAX). Above
// interne::NIVEAU_SILENCE, 20 log10(m) within a few ulps of the scalar
// formula; at or below it, interne::SILENCE_DB. m = 2^e f with f in
// [sqrt(1/2), sqrt(2)); ln f from the odd series of atanh in
// s = (f - 1) / (f + 1), |s| <= 0.1716, to s^21.
inline V4 decibels (V4 m) noexcept
{
    const U4 bits = (U4)m;
    V4 f = (V4)((bits & u4 (0x000fffffffffffffull)) | u4 (0x3ff0000000000000ull)); // [1, 2)
    // The exponent as a double: its integer value dropped into the shift.
    const U4 decalage = (U4)v4 (DECALAGE_ENTIER);
    V4 e = (V4)(decalage + (bits >> 52) - u4 (1023)) - v4 (DECALAGE_ENTIER);
    const M4 haut = f > v4 (interne::RACINE_DEUX);
    f = choisir (haut, f * v4 (0.5), f);
    e = choisir (haut, e + v4 (1.0), e);

    const V4 s = (f - v4 (1.0)) / (f + v4 (1.0));
    const V4 z = s * s;
    const V4 p = estrin (z, 2.0, 2.0 / 3.0, 2.0 / 5.0, 2.0 / 7.0, 2.0 / 9.0, 2.0 / 11.0, 2.0 / 13.0, 2.0 / 15.0, 2.0 / 17.0,
                         2.0 / 19.0, 2.0 / 21.0);
    const V4 lnf = s * p;
    const V4 ln = fusionner (e, v4 (LN2_HAUT), fusionner (e, v4 (LN2_BAS), lnf));
    return choisir (m > v4 (interne::NIVEAU_SILENCE), ln * v4 (VINGT_SUR_LN10), v4 (interne::SILENCE_DB));
}

} // namespace
} // namespace tambrel::vecteurs

#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic pop
#endif
