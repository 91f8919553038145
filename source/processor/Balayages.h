#pragma once

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tambrel
{

// The processor's per-sample passes around the engine. Each runs over eight
// independent lanes, merged at the end. Maxima and minima come out exactly as
// from a sample-by-sample loop: a NaN never replaces an extreme, since every
// comparison with it is false, and the largest of a set does not depend on the
// order. Only the sum of squares is added in another order.

// a when a > b, else b: a NaN in a never wins.
inline float plusGrand (float a, float b) noexcept { return a > b ? a : b; }

// a when a < b, else b: a NaN in a never wins.
inline float plusPetit (float a, float b) noexcept { return a < b ? a : b; }

// Eight floats side by side: two SSE registers on x86-64 (whose maxps and
// minps are exactly plusGrand and plusPetit), a plain array elsewhere.
struct Huit
{
#if defined(__SSE2__)
    __m128 a, b;

    static Huit lire (const float* p) noexcept { return { _mm_loadu_ps (p), _mm_loadu_ps (p + 4) }; }
    static Huit partout (float x) noexcept { return { _mm_set1_ps (x), _mm_set1_ps (x) }; }
    void ecrire (float* p) const noexcept
    {
        _mm_storeu_ps (p, a);
        _mm_storeu_ps (p + 4, b);
    }
    friend Huit plusGrand (Huit x, Huit y) noexcept { return { _mm_max_ps (x.a, y.a), _mm_max_ps (x.b, y.b) }; }
    friend Huit plusPetit (Huit x, Huit y) noexcept { return { _mm_min_ps (x.a, y.a), _mm_min_ps (x.b, y.b) }; }
    friend Huit operator* (Huit x, Huit y) noexcept { return { _mm_mul_ps (x.a, y.a), _mm_mul_ps (x.b, y.b) }; }
    friend Huit valeurAbsolue (Huit x) noexcept
    {
        const __m128 signe = _mm_set1_ps (-0.0f);
        return { _mm_andnot_ps (signe, x.a), _mm_andnot_ps (signe, x.b) };
    }
#else
    float v[8];

    static Huit lire (const float* p) noexcept
    {
        return fabriquer ([p] (int j) { return p[j]; });
    }
    static Huit partout (float x) noexcept
    {
        return fabriquer ([x] (int) { return x; });
    }
    void ecrire (float* p) const noexcept
    {
        for (int j = 0; j < 8; ++j)
            p[j] = v[j];
    }
    friend Huit plusGrand (Huit x, Huit y) noexcept
    {
        return fabriquer ([&] (int j) { return plusGrand (x.v[j], y.v[j]); });
    }
    friend Huit plusPetit (Huit x, Huit y) noexcept
    {
        return fabriquer ([&] (int j) { return plusPetit (x.v[j], y.v[j]); });
    }
    friend Huit operator* (Huit x, Huit y) noexcept
    {
        return fabriquer ([&] (int j) { return x.v[j] * y.v[j]; });
    }
    friend Huit valeurAbsolue (Huit x) noexcept
    {
        return fabriquer ([&] (int j) { return std::abs (x.v[j]); });
    }

    template <typename F>
    static Huit fabriquer (F f) noexcept
    {
        Huit h;
        for (int j = 0; j < 8; ++j)
            h.v[j] = f (j);
        return h;
    }
#endif

    // The largest of the eight and m (NaN never wins).
    float plusGrandAvec (float m) const noexcept
    {
        float t[8];
        ecrire (t);
        for (const float x : t)
            m = plusGrand (x, m);
        return m;
    }

    // The smallest of the eight and m (NaN never wins).
    float plusPetitAvec (float m) const noexcept
    {
        float t[8];
        ecrire (t);
        for (const float x : t)
            m = plusPetit (x, m);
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
            Huit e = Huit::partout (maxEntree), s = Huit::partout (maxSortie);
            Huit hauts = Huit::partout (maxGain), bas = Huit::partout (minGain);
            for (; i + 8 <= n; i += 8)
            {
                const Huit niveau = Huit::lire (niveaux + i), gain = Huit::lire (gains + i);
                e = plusGrand (niveau, e);
                s = plusGrand (niveau * gain, s);
                hauts = plusGrand (gain, hauts);
                bas = plusPetit (gain, bas);
            }
            maxEntree = e.plusGrandAvec (maxEntree);
            maxSortie = s.plusGrandAvec (maxSortie);
            maxGain = hauts.plusGrandAvec (maxGain);
            minGain = bas.plusPetitAvec (minGain);
        }
        for (; i < n; ++i)
        {
            maxEntree = plusGrand (niveaux[i], maxEntree);
            maxSortie = plusGrand (niveaux[i] * gains[i], maxSortie);
            maxGain = plusGrand (gains[i], maxGain);
            minGain = plusPetit (gains[i], minGain);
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
        Huit pg = Huit::partout (pic), pd = pg;
        for (; i + 8 <= n; i += 8)
        {
            const Huit a = valeurAbsolue (Huit::lire (g + i));
            pg = plusGrand (a, pg);
            if (d == nullptr)
                a.ecrire (niveaux + i);
            else
            {
                const Huit b = valeurAbsolue (Huit::lire (d + i));
                pd = plusGrand (b, pd);
                plusGrand (a, b).ecrire (niveaux + i);
            }
        }
        pic = pd.plusGrandAvec (pg.plusGrandAvec (pic));
    }
    for (; i < n; ++i)
    {
        const float a = std::abs (g[i]);
        pic = plusGrand (a, pic);
        if (d == nullptr)
            niveaux[i] = a;
        else
        {
            const float b = std::abs (d[i]);
            pic = plusGrand (b, pic);
            niveaux[i] = plusGrand (a, b);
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
        Huit p = Huit::partout (pic);
#if defined(__SSE2__)
        __m128d e[4] = { _mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd() };
        for (; i + 8 <= n; i += 8)
        {
            const Huit v = Huit::lire (x + i);
            p = plusGrand (valeurAbsolue (v), p);
            const __m128d w[4] = { _mm_cvtps_pd (v.a), _mm_cvtps_pd (_mm_movehl_ps (v.a, v.a)), _mm_cvtps_pd (v.b),
                                   _mm_cvtps_pd (_mm_movehl_ps (v.b, v.b)) };
            for (int j = 0; j < 4; ++j)
                e[j] = _mm_add_pd (e[j], _mm_mul_pd (w[j], w[j]));
        }
        double t[8];
        for (int j = 0; j < 4; ++j)
            _mm_storeu_pd (t + 2 * j, e[j]);
#else
        double t[8] = {};
        for (; i + 8 <= n; i += 8)
        {
            p = plusGrand (valeurAbsolue (Huit::lire (x + i)), p);
            for (int j = 0; j < 8; ++j)
                t[j] += static_cast<double> (x[i + j]) * static_cast<double> (x[i + j]);
        }
#endif
        pic = p.plusGrandAvec (pic);
        somme = ((t[0] + t[1]) + (t[2] + t[3])) + ((t[4] + t[5]) + (t[6] + t[7]));
    }
    for (; i < n; ++i)
    {
        const double w = static_cast<double> (x[i]);
        pic = plusGrand (std::abs (x[i]), pic);
        somme += w * w;
    }
    energie += somme;
}

} // namespace tambrel
