#pragma once

// The levels the processor reads off each block around the engine: the
// display's input levels and the input peak, the extremes of a display column,
// the output peak and energy.
//
// Each pass runs over eight independent lanes, merged at the end, in the
// engine's vector vocabulary. Maxima and minima come out exactly as from a
// sample-by-sample loop: the running value goes first to plusGrand and
// plusPetit, so a NaN never replaces an extreme, and the largest of a set does
// not depend on the order. Only the sum of squares is added in another order.
// Internal linkage throughout, as the vocabulary's.

#include "Vecteurs.h"

#include <cmath>

namespace tambrel
{
namespace
{
using vecteurs::plusGrand;
using vecteurs::plusPetit;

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

    // The largest of m and the eight (NaN never wins).
    float plusGrandAvec (float m) const noexcept
    {
        float t[8];
        ecrire (t);
        for (const float x : t)
            m = plusGrand (m, x);
        return m;
    }

    // The smallest of m and the eight (NaN never wins).
    float plusPetitAvec (float m) const noexcept
    {
        float t[8];
        ecrire (t);
        for (const float x : t)
            m = plusPetit (m, x);
        return m;
    }
};

// Running extremes of one display column.
struct Extremes
{
    float maxEntree, maxSortie, maxGain, minGain;

    // Takes in n samples: their levels, their gains and the two's products.
    void balayer (const float* niveaux, const float* gains, int n) noexcept
    {
        int i = 0;
        if (n >= 8)
        {
            Tranche e = Tranche::partout (maxEntree), s = Tranche::partout (maxSortie);
            Tranche hauts = Tranche::partout (maxGain), bas = Tranche::partout (minGain);
            for (; i + 8 <= n; i += 8)
            {
                const Tranche niveau = Tranche::lire (niveaux + i), gain = Tranche::lire (gains + i);
                e = plusGrand (e, niveau);
                s = plusGrand (s, niveau * gain);
                hauts = plusGrand (hauts, gain);
                bas = plusPetit (bas, gain);
            }
            maxEntree = e.plusGrandAvec (maxEntree);
            maxSortie = s.plusGrandAvec (maxSortie);
            maxGain = hauts.plusGrandAvec (maxGain);
            minGain = bas.plusPetitAvec (minGain);
        }
        for (; i < n; ++i)
        {
            maxEntree = plusGrand (maxEntree, niveaux[i]);
            maxSortie = plusGrand (maxSortie, niveaux[i] * gains[i]);
            maxGain = plusGrand (maxGain, gains[i]);
            minGain = plusPetit (minGain, gains[i]);
        }
    }
};

// Fills niveaux[0 .. n) with the display's input levels: |g[i]| in mono (d
// null), in stereo the larger of |g[i]| and |d[i]| (|d[i]| when either is
// NaN). Returns the largest absolute sample of the channels, or `pic` if that
// is larger.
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
        pic = pd.plusGrandAvec (pg.plusGrandAvec (pic));
    }
    for (; i < n; ++i)
    {
        const float a = std::abs (g[i]);
        pic = plusGrand (pic, a);
        if (d == nullptr)
            niveaux[i] = a;
        else
        {
            const float b = std::abs (d[i]);
            pic = plusGrand (pic, b);
            niveaux[i] = plusGrand (b, a);
        }
    }
    return pic;
}

// Raises `pic` to the largest absolute sample of x[0 .. n) and adds the sum of
// the squared samples, taken in double precision, to `energie`.
inline void picEtEnergie (const float* x, int n, float& pic, double& energie) noexcept
{
    int i = 0;
    double somme = 0.0;
    if (n >= 8)
    {
        Tranche p = Tranche::partout (pic);
        // Eight sums of squares, two per vector, in sample order.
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
        pic = p.plusGrandAvec (pic);
        somme = ((e[0][0] + e[0][1]) + (e[1][0] + e[1][1])) + ((e[2][0] + e[2][1]) + (e[3][0] + e[3][1]));
    }
    for (; i < n; ++i)
    {
        const double w = static_cast<double> (x[i]);
        pic = plusGrand (pic, std::abs (x[i]));
        somme += w * w;
    }
    energie += somme;
}

} // namespace
} // namespace tambrel
