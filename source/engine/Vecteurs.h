#pragma once

// Numbers side by side through the compiler's vector extension: the vector
// vocabulary of the engine's block path and of the processor's passes over a
// block. V4 holds four doubles: one AVX register where the translation unit
// is built for it, two SSE2 (x86-64) or NEON (ARM64) registers otherwise. F4
// (four floats) and D2 (two doubles) fill one SSE2 or NEON register. Every
// operation is the IEEE one lane by lane, so the same expression in the same
// order gives the same bits as scalar code (the engine is built without
// multiply-add fusion), but for fusionner where the copy has FMA.
//
// Everything here has internal linkage: the block path is compiled once per
// instruction set, and each copy must keep its own. For the same reason the
// ABI of V4 without AVX does not matter; GCC's note about it is silenced here.

#include "MoteurInterne.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// For the steps of the block path's loops: each must become part of its loop,
// whose long chains of dependent steps the processor overlaps only there.
#if defined(__GNUC__)
#define TAMBREL_EN_LIGNE inline __attribute__ ((always_inline))
#else
#define TAMBREL_EN_LIGNE inline
#endif

namespace tambrel::vecteurs
{
namespace
{

using F4 = float __attribute__ ((vector_size (16)));
using MF4 = decltype (F4 {} < F4 {});
using UF4 = std::uint32_t __attribute__ ((vector_size (16)));
using D2 = double __attribute__ ((vector_size (16)));
using M2 = decltype (D2 {} < D2 {});
using F2 = float __attribute__ ((vector_size (8)));

#if defined(__AVX__)
using V4 = double __attribute__ ((vector_size (32)));
using M4 = decltype (V4 {} < V4 {}); // lane masks: all ones or all zeros
using U4 = std::uint64_t __attribute__ ((vector_size (32)));
using I4 = std::int64_t __attribute__ ((vector_size (32)));

// Lanes picked from a (0 ... 3) and b (4 ... 7).
template <int i0, int i1, int i2, int i3>
inline V4 melanger (V4 a, V4 b) noexcept
{
    return __builtin_shufflevector (a, b, i0, i1, i2, i3);
}

// The instruction itself: GCC's own conversion makes two narrow ones and
// an insert. nothrow rather than noexcept, as for fusionner below.
#if defined(__GNUC__) && ! defined(__clang__)
__attribute__ ((nothrow)) inline V4 enDoubles (F4 v) { return __builtin_ia32_cvtps2pd256 (v); }
#else
inline V4 enDoubles (F4 v) noexcept { return __builtin_convertvector(v, V4); }
#endif
inline F4 enFloats (V4 v) noexcept { return __builtin_convertvector(v, F4); }
#else
// Without AVX, four lanes are two halves of two lanes each, in two registers:
// GCC would keep a four-double vector type in memory there. The operations
// are those of the vector extension, half by half.
template <typename H>
struct Paire
{
    H bas, haut; // lanes 0 and 1, lanes 2 and 3
    using Element = std::remove_cv_t<std::remove_reference_t<decltype (H {}[0])>>; // clang says double&&

    Paire() = default;
    Paire (H b, H h) noexcept : bas (b), haut (h) {}
    Paire (Element a, Element b, Element c, Element d) noexcept : bas (H { a, b }), haut (H { c, d }) {}
    // The same bits as another kind of lane (as a cast between vector types).
    template <typename A>
    explicit Paire (Paire<A> p) noexcept : bas ((H)p.bas), haut ((H)p.haut)
    {
    }
    Element operator[] (std::size_t i) const noexcept { return i < 2 ? bas[i] : haut[i - 2]; }
    Element operator[] (int i) const noexcept { return i < 2 ? bas[i] : haut[i - 2]; }
};

#define TAMBREL_PAIRE_BINAIRE(op)                                                     \
    template <typename H>                                                             \
    inline auto operator op (Paire<H> a, Paire<H> b) noexcept                         \
    {                                                                                 \
        return Paire<decltype (a.bas op b.bas)> { a.bas op b.bas, a.haut op b.haut }; \
    }                                                                                 \
    template <typename H>                                                             \
    inline Paire<H>& operator op##= (Paire<H>& a, Paire<H> b) noexcept                \
    {                                                                                 \
        return a = Paire<H> { a.bas op b.bas, a.haut op b.haut };                     \
    }
TAMBREL_PAIRE_BINAIRE (+)
TAMBREL_PAIRE_BINAIRE (-)
TAMBREL_PAIRE_BINAIRE (*)
TAMBREL_PAIRE_BINAIRE (/)
TAMBREL_PAIRE_BINAIRE (&)
TAMBREL_PAIRE_BINAIRE (|)
TAMBREL_PAIRE_BINAIRE (^)
#undef TAMBREL_PAIRE_BINAIRE

#define TAMBREL_PAIRE_COMPARAISON(op)                                                 \
    template <typename H>                                                             \
    inline auto operator op (Paire<H> a, Paire<H> b) noexcept                         \
    {                                                                                 \
        return Paire<decltype (a.bas op b.bas)> { a.bas op b.bas, a.haut op b.haut }; \
    }
TAMBREL_PAIRE_COMPARAISON (<)
TAMBREL_PAIRE_COMPARAISON (>)
TAMBREL_PAIRE_COMPARAISON (<=)
TAMBREL_PAIRE_COMPARAISON (>=)
TAMBREL_PAIRE_COMPARAISON (==)
TAMBREL_PAIRE_COMPARAISON (!=)
#undef TAMBREL_PAIRE_COMPARAISON

template <typename H>
inline Paire<H> operator- (Paire<H> a) noexcept
{
    return { -a.bas, -a.haut };
}
template <typename H>
inline Paire<H> operator~(Paire<H> a) noexcept
{
    return { ~a.bas, ~a.haut };
}
template <typename H>
inline Paire<H> operator<< (Paire<H> a, int n) noexcept
{
    return { a.bas << n, a.haut << n };
}
template <typename H>
inline Paire<H> operator>> (Paire<H> a, int n) noexcept
{
    return { a.bas >> n, a.haut >> n };
}

using V4 = Paire<D2>;
using M4 = Paire<M2>;
using U4 = Paire<std::uint64_t __attribute__ ((vector_size (16)))>;
using I4 = Paire<std::int64_t __attribute__ ((vector_size (16)))>;

template <int i0, int i1>
inline D2 moitie (V4 a, V4 b) noexcept
{
    // The halves that hold lanes i0 and i1, then one shuffle of the two.
    const auto source = [&] (int i) { return i < 4 ? (i < 2 ? a.bas : a.haut) : (i < 6 ? b.bas : b.haut); };
    return __builtin_shufflevector (source (i0), source (i1), i0 % 2, 2 + i1 % 2);
}

template <int i0, int i1, int i2, int i3>
inline V4 melanger (V4 a, V4 b) noexcept
{
    return { moitie<i0, i1> (a, b), moitie<i2, i3> (a, b) };
}

inline V4 enDoubles (F4 v) noexcept
{
    return { __builtin_convertvector(__builtin_shufflevector (v, v, 0, 1), D2),
             __builtin_convertvector(__builtin_shufflevector (v, v, 2, 3), D2) };
}
inline F4 enFloats (V4 v) noexcept
{
    return __builtin_shufflevector (__builtin_convertvector(v.bas, F2), __builtin_convertvector(v.haut, F2), 0, 1, 2, 3);
}
#endif

// The smaller of two sizes.
inline std::size_t moindre (std::size_t a, std::size_t b) noexcept { return b < a ? b : a; }

inline V4 v4 (double a) noexcept { return V4 { a, a, a, a }; }
inline U4 u4 (std::uint64_t a) noexcept { return U4 { a, a, a, a }; }
inline F4 f4 (float a) noexcept { return F4 { a, a, a, a }; }

// Loads and stores at any alignment.
inline D2 charger2 (const double* p) noexcept
{
    D2 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline V4 charger (const double* p) noexcept
{
#if defined(__AVX__)
    V4 v;
    std::memcpy (&v, p, sizeof v);
    return v;
#else
    return { charger2 (p), charger2 (p + 2) }; // half by half, from register to register
#endif
}

inline F4 charger (const float* p) noexcept
{
    F4 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void ranger (double* p, V4 v) noexcept
{
#if defined(__AVX__)
    std::memcpy (p, &v, sizeof v);
#else
    std::memcpy (p, &v.bas, sizeof v.bas);
    std::memcpy (p + 2, &v.haut, sizeof v.haut);
#endif
}

// Four 64-bit integers, as ranger.
inline void ranger (std::int64_t* p, I4 v) noexcept
{
#if defined(__AVX__)
    std::memcpy (p, &v, sizeof v);
#else
    std::memcpy (p, &v.bas, sizeof v.bas);
    std::memcpy (p + 2, &v.haut, sizeof v.haut);
#endif
}
inline void ranger (float* p, F4 v) noexcept { std::memcpy (p, &v, sizeof v); }

// `si` in the lanes where the mask is set, `sinon` elsewhere.
#if defined(__AVX__)
inline V4 choisir (M4 masque, V4 si, V4 sinon) noexcept
{
#if defined(__GNUC__) && ! defined(__clang__)
    return masque ? si : sinon; // one blend where the instruction set has it
#else
    return (V4)(((M4)si & masque) | ((M4)sinon & ~masque));
#endif
}
#else
inline D2 choisir (M2 masque, D2 si, D2 sinon) noexcept
{
#if defined(__GNUC__) && ! defined(__clang__)
    return masque ? si : sinon;
#else
    return (D2)(((M2)si & masque) | ((M2)sinon & ~masque));
#endif
}

inline V4 choisir (M4 masque, V4 si, V4 sinon) noexcept
{
    return { choisir (masque.bas, si.bas, sinon.bas), choisir (masque.haut, si.haut, sinon.haut) };
}
#endif

// choisir (masque, si, sinon) given ecart, the bits where si and sinon differ
// (ecart (si, sinon)): worked out once, it saves a step where the two are
// fixed, without AVX's one-instruction blend.
inline U4 ecart (V4 si, V4 sinon) noexcept { return (U4)si ^ (U4)sinon; }
inline V4 choisirEcart (M4 masque, V4 si, V4 sinon, U4 ecartSiSinon) noexcept
{
#if defined(__AVX__)
    (void)ecartSiSinon;
    return choisir (masque, si, sinon);
#else
    (void)si;
    return (V4)((U4)sinon ^ ((U4)masque & ecartSiSinon));
#endif
}

inline F4 choisir (MF4 masque, F4 si, F4 sinon) noexcept
{
#if defined(__GNUC__) && ! defined(__clang__)
    return masque ? si : sinon;
#else
    return (F4)(((MF4)si & masque) | ((MF4)sinon & ~masque));
#endif
}

// The first (last) two of four floats, as doubles.
inline D2 debutEnDoubles (F4 v) noexcept { return __builtin_convertvector(__builtin_shufflevector (v, v, 0, 1), D2); }
inline D2 finEnDoubles (F4 v) noexcept { return __builtin_convertvector(__builtin_shufflevector (v, v, 2, 3), D2); }

// |a|, lane by lane: the sign bit cleared, as std::abs (NaN stays NaN).
inline V4 absolu (V4 a) noexcept { return (V4)((U4)a & u4 (0x7fffffffffffffffull)); }
inline F4 absolu (F4 a) noexcept { return (F4)((UF4)a & UF4 { 0x7fffffffu, 0x7fffffffu, 0x7fffffffu, 0x7fffffffu }); }

// std::max and std::min lane by lane, ties and NaN alike: a unless b is larger
// (smaller), so a NaN in b never wins. Running extremes therefore take the
// running value as a and the new one as b. x86's max and min instructions
// have exactly these semantics (max (b, a) is b where b > a, else a). They
// are named, since GCC keeps a compare and a blend where one operand is a
// constant; without SSE2 the code is written so that the compiler finds its own.
// nothrow rather than noexcept, as for fusionner below.
#if defined(__AVX__) && defined(__GNUC__)
__attribute__ ((nothrow)) inline V4 plusGrand (V4 a, V4 b) { return __builtin_ia32_maxpd256 (b, a); }
__attribute__ ((nothrow)) inline V4 plusPetit (V4 a, V4 b) { return __builtin_ia32_minpd256 (b, a); }
#elif defined(__SSE2__) && defined(__GNUC__)
__attribute__ ((nothrow)) inline V4 plusGrand (V4 a, V4 b)
{
    return { __builtin_ia32_maxpd (b.bas, a.bas), __builtin_ia32_maxpd (b.haut, a.haut) };
}
__attribute__ ((nothrow)) inline V4 plusPetit (V4 a, V4 b)
{
    return { __builtin_ia32_minpd (b.bas, a.bas), __builtin_ia32_minpd (b.haut, a.haut) };
}
#else
inline V4 plusGrand (V4 a, V4 b) noexcept { return choisir (a < b, b, a); }
inline V4 plusPetit (V4 a, V4 b) noexcept { return choisir (b < a, b, a); }
#endif
inline F4 plusGrand (F4 a, F4 b) noexcept { return choisir (a < b, b, a); }
inline F4 plusPetit (F4 a, F4 b) noexcept { return choisir (b < a, b, a); }

// The same for scalars, where the vector passes finish.
inline float plusGrand (float a, float b) noexcept { return a < b ? b : a; }
inline float plusPetit (float a, float b) noexcept { return b < a ? b : a; }

#if defined(__AVX__)
// Eight floats in one AVX register, for the processor's passes over a block:
// the same operations as on F4, with the same semantics.
using F8 = float __attribute__ ((vector_size (32)));
using MF8 = decltype (F8 {} < F8 {});
using UF8 = std::uint32_t __attribute__ ((vector_size (32)));

inline F8 f8 (float a) noexcept { return F8 { a, a, a, a, a, a, a, a }; }
inline F8 charger8 (const float* p) noexcept
{
    F8 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}
inline void ranger (float* p, F8 v) noexcept { std::memcpy (p, &v, sizeof v); }
inline F8 choisir (MF8 masque, F8 si, F8 sinon) noexcept
{
#if defined(__GNUC__) && ! defined(__clang__)
    return masque ? si : sinon;
#else
    return (F8)(((MF8)si & masque) | ((MF8)sinon & ~masque));
#endif
}
inline F8 absolu (F8 a) noexcept
{
    constexpr std::uint32_t m = 0x7fffffffu;
    return (F8)((UF8)a & UF8 { m, m, m, m, m, m, m, m });
}
inline F8 plusGrand (F8 a, F8 b) noexcept { return choisir (a < b, b, a); }
inline F8 plusPetit (F8 a, F8 b) noexcept { return choisir (b < a, b, a); }
#endif

// a x b + c. Copies built for FMA round it once: the exponential and the
// logarithm below, whose results need only be within a few ulps, and the
// block path's steps where one rounding fewer in doubles does not reach the
// float output. Without FMA it is the multiply and the add, so those steps
// keep the reference's bits there.
#if defined(__FMA__) && defined(__AVX__)
// nothrow rather than noexcept: GCC counts the vector built-in as a call that
// may throw, and a noexcept function around it would give this copy exception
// tables of its own.
__attribute__ ((nothrow)) TAMBREL_EN_LIGNE V4 fusionner (V4 a, V4 b, V4 c) { return __builtin_ia32_vfmaddpd256 (a, b, c); }
#else
TAMBREL_EN_LIGNE V4 fusionner (V4 a, V4 b, V4 c) noexcept { return a * b + c; }
#endif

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
