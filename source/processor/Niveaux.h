#pragma once

// The levels the processor reads off each block around the engine: the
// display's input levels and the input peak, the extremes of a display column,
// the output peak and energy.
//
// Each pass runs over eight independent lanes, merged at the end, in the
// engine's vector vocabulary: one AVX register where the translation unit is
// built for it, two SSE2 (or NEON) registers otherwise, with the same bits.
// Maxima and minima come out exactly as from a sample-by-sample loop: the
// running value goes first to plusGrand and plusPetit, so a NaN never replaces
// an extreme, and the largest of a set does not depend on the order. Only the
// sum of squares is added in another order.
//
// Internal linkage throughout, as the vocabulary's: NiveauxCopie.cpp makes the
// processor's copies of these (see CopieNiveaux.h).

#include "processor/CopieNiveaux.h"
#include "vecteurs/Vecteurs.h"

namespace tambrel
{
namespace
{
using vecteurs::plusGrand;
using vecteurs::plusPetit;

inline float absolu (float x) noexcept { return __builtin_fabsf (x); }

#if defined(__AVX__)
// Eight consecutive samples of a block side by side, or eight running values,
// one per position in such a run: one vector of eight.
struct Tranche
{
    vecteurs::F8 v;

    static Tranche lire (const float* p) noexcept { return { vecteurs::charger8 (p) }; }
    static Tranche partout (float x) noexcept { return { vecteurs::f8 (x) }; }
    void ecrire (float* p) const noexcept { vecteurs::ranger (p, v); }
    friend Tranche plusGrand (Tranche x, Tranche y) noexcept { return { plusGrand (x.v, y.v) }; }
    friend Tranche plusPetit (Tranche x, Tranche y) noexcept { return { plusPetit (x.v, y.v) }; }
    friend Tranche operator* (Tranche x, Tranche y) noexcept { return { x.v * y.v }; }
    friend Tranche absolu (Tranche x) noexcept { return { vecteurs::absolu (x.v) }; }
};
#else
// Eight consecutive samples of a block side by side, or eight running values,
// one per position in such a run: two vectors of four.
struct Tranche
{
    vecteurs::F4 a, b;

    static Tranche lire (const float* p) noexcept { return { vecteurs::charger (p), vecteurs::charger (p + 4) }; }
    static Tranche partout (float x) noexcept { return { vecteurs::f4 (x), vecteurs::f4 (x) }; }
    void ecrire (float* p) const noexcept
    {
        vecteurs::ranger (p, a);
        vecteurs::ranger (p + 4, b);
    }
    friend Tranche plusGrand (Tranche x, Tranche y) noexcept { return { plusGrand (x.a, y.a), plusGrand (x.b, y.b) }; }
    friend Tranche plusPetit (Tranche x, Tranche y) noexcept { return { plusPetit (x.a, y.a), plusPetit (x.b, y.b) }; }
    friend Tranche operator* (Tranche x, Tranche y) noexcept { return { x.a * y.a, x.b * y.b }; }
    friend Tranche absolu (Tranche x) noexcept { return { vecteurs::absolu (x.a), vecteurs::absolu (x.b) }; }
};
#endif

// m and the eight merged by `garder` (plusGrand or plusPetit: NaN never wins).
template <typename Garder>
inline float avec (const Tranche& tranche, float m, Garder garder) noexcept
{
    float t[8];
    tranche.ecrire (t);
    for (const float x : t)
        m = garder (m, x);
    return m;
}
inline float plusGrandAvec (const Tranche& t, float m) noexcept
{
    return avec (t, m, [] (float a, float b) { return plusGrand (a, b); });
}
inline float plusPetitAvec (const Tranche& t, float m) noexcept
{
    return avec (t, m, [] (float a, float b) { return plusPetit (a, b); });
}

// Takes n samples into the column's extremes col: their levels, their gains and
// the two's products.
inline void balayer (Extremes& col, const float* niveaux, const float* gains, int n) noexcept
{
    Extremes e = col;
    int i = 0;
    if (n >= 8)
    {
        Tranche entree = Tranche::partout (e.maxEntree), s = Tranche::partout (e.maxSortie);
        Tranche hauts = Tranche::partout (e.maxGain), bas = Tranche::partout (e.minGain);
        for (; i + 8 <= n; i += 8)
        {
            const Tranche niveau = Tranche::lire (niveaux + i), gain = Tranche::lire (gains + i);
            entree = plusGrand (entree, niveau);
            s = plusGrand (s, niveau * gain);
            hauts = plusGrand (hauts, gain);
            bas = plusPetit (bas, gain);
        }
        e.maxEntree = plusGrandAvec (entree, e.maxEntree);
        e.maxSortie = plusGrandAvec (s, e.maxSortie);
        e.maxGain = plusGrandAvec (hauts, e.maxGain);
        e.minGain = plusPetitAvec (bas, e.minGain);
    }
    for (; i < n; ++i)
    {
        e.maxEntree = plusGrand (e.maxEntree, niveaux[i]);
        e.maxSortie = plusGrand (e.maxSortie, niveaux[i] * gains[i]);
        e.maxGain = plusGrand (e.maxGain, gains[i]);
        e.minGain = plusPetit (e.minGain, gains[i]);
    }
    col = e;
}

// See CopieNiveaux::niveauxEtPic.
inline float niveauxEtPic (const float* g, const float* d, float* niveaux, int n, float pic) noexcept
{
    int i = 0;
    if (n >= 8)
    {
        // One maximum per channel: a NaN in one channel must not hide the other.
        Tranche pg = Tranche::partout (pic), pd = pg;
        for (; i + 8 <= n; i += 8)
        {
            const Tranche a = absolu (Tranche::lire (g + i));
            pg = plusGrand (pg, a);
            if (d == nullptr)
                a.ecrire (niveaux + i);
            else
            {
                const Tranche b = absolu (Tranche::lire (d + i));
                pd = plusGrand (pd, b);
                plusGrand (b, a).ecrire (niveaux + i);
            }
        }
        pic = plusGrandAvec (pd, plusGrandAvec (pg, pic));
    }
    for (; i < n; ++i)
    {
        const float a = absolu (g[i]);
        pic = plusGrand (pic, a);
        if (d == nullptr)
            niveaux[i] = a;
        else
        {
            const float b = absolu (d[i]);
            pic = plusGrand (pic, b);
            niveaux[i] = plusGrand (b, a);
        }
    }
    return pic;
}

// See CopieNiveaux::picEtEnergie.
inline void picEtEnergie (const float* x, int n, float& pic, double& energie) noexcept
{
    int i = 0;
    double somme = 0.0;
    if (n >= 8)
    {
        Tranche p = Tranche::partout (pic);
        // Eight sums of squares, in sample order: two vectors of four
        // with AVX, four of two without, the same lanes either way.
#if defined(__AVX__)
        vecteurs::V4 e[2] = {};
        for (; i + 8 <= n; i += 8)
        {
            const Tranche v = Tranche::lire (x + i);
            p = plusGrand (p, absolu (v));
            // Each half converted as it is read, the load folded into the
            // conversion: taken from the register, GCC adds inserts.
            const vecteurs::V4 w[2] = { vecteurs::enDoubles (vecteurs::charger (x + i)),
                                        vecteurs::enDoubles (vecteurs::charger (x + i + 4)) };
            for (int j = 0; j < 2; ++j)
                e[j] += w[j] * w[j];
        }
        pic = plusGrandAvec (p, pic);
        somme = ((e[0][0] + e[0][1]) + (e[0][2] + e[0][3])) + ((e[1][0] + e[1][1]) + (e[1][2] + e[1][3]));
#else
        vecteurs::D2 e[4] = {};
        for (; i + 8 <= n; i += 8)
        {
            const Tranche v = Tranche::lire (x + i);
            p = plusGrand (p, absolu (v));
            const vecteurs::D2 w[4] = { vecteurs::debutEnDoubles (v.a), vecteurs::finEnDoubles (v.a),
                                        vecteurs::debutEnDoubles (v.b), vecteurs::finEnDoubles (v.b) };
            for (int j = 0; j < 4; ++j)
                e[j] += w[j] * w[j];
        }
        pic = plusGrandAvec (p, pic);
        somme = ((e[0][0] + e[0][1]) + (e[1][0] + e[1][1])) + ((e[2][0] + e[2][1]) + (e[3][0] + e[3][1]));
#endif
    }
    for (; i < n; ++i)
    {
        const double w = static_cast<double> (x[i]);
        pic = plusGrand (pic, absolu (x[i]));
        somme += w * w;
    }
    energie += somme;
}

} // namespace
} // namespace tambrel
