#pragma once

// Numbers side by side through the compiler's vector extension: the vector
// vocabulary of the engine's block path (engine/VecteursMoteur.h adds its
// exponential and logarithm) and of the processor's passes over a block. V4 holds four doubles: one AVX register where the translation unit
// is built for it, two SSE2 (x86-64) or NEON (ARM64) registers otherwise. F4
// (four floats) and D2 (two doubles) fill one SSE2 or NEON register. Every
// operation is the IEEE one lane by lane, so the same expression in the same
// order gives the same bits as scalar code (the engine is built without
// multiply-add fusion), but for fusionner where the copy has FMA.
//
// Everything here has internal linkage: the block path is compiled once per
// instruction set, and each copy must keep its own. For the same reason the
// ABI of V4 without AVX does not matter; GCC's note about it is silenced here.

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

} // namespace
} // namespace tambrel::vecteurs

#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic pop
#endif
