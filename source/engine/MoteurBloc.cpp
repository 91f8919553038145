// The engine's block path, taken while the settings hold still. Each stage
// runs over the whole block before the next, branch-free, with the chains and
// channels side by side in vector lanes: the filters of both bands on both
// channels in one vector, the three chains' windows and envelopes in another.
// Every stage computes what the sample-by-sample path computes, in the same
// order, so the results are the same bits but for the gain's exponential and
// the level's logarithm, which are the vector versions here.
//
// This file is compiled once per instruction set; TAMBREL_JEU names the copy.

#include "Moteur.h"
#include "Vecteurs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#ifndef TAMBREL_JEU
#define TAMBREL_JEU JeuBase
#endif

namespace tambrel
{

using namespace vecteurs;

namespace
{
constexpr double maxFloat = static_cast<double> (std::numeric_limits<float>::max());
constexpr std::size_t VOIES = 4;

using F4 = float __attribute__ ((vector_size (16)));
using I4 = std::int64_t __attribute__ ((vector_size (32)));

inline V4 charger (const double* p) noexcept
{
    V4 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void ranger (double* p, V4 v) noexcept { std::memcpy (p, &v, sizeof v); }

// Lanes: low band left, high band left, low band right, high band right.
struct Filtres
{
    V4 a1, a2, a3, k;
    M4 passeBas; // lanes that output the low-pass
};

// One trapezoidal SVF step on all four lanes. Guarded, a NaN or runaway input
// resets the lane to silence and tiny states flush to zero so that denormals
// never build up, as in the scalar path. Unguarded, the step leaves the checks
// off its critical path and only raises `alerte` where a guard would have
// acted; the caller then runs the block again guarded. (A guard that would only
// have turned -0 into +0 changes no later value but a zero's sign, which
// rectification drops, so it is not worth an alert.)
template <bool Garde>
inline V4 filtrer (const Filtres& f, V4& ic1, V4& ic2, V4 x, M4& alerte) noexcept
{
    const V4 e = x - ic2;
    const V4 bp = f.a1 * ic1 + f.a2 * e;
    const V4 lp = ic2 + f.a2 * ic1 + f.a3 * e;
    const V4 n1 = v4 (2.0) * bp - ic1;
    const V4 n2 = v4 (2.0) * lp - ic2;
    const V4 sortie = choisir (f.passeBas, lp, x - f.k * bp - lp);
    const V4 a1 = absolu (n1), a2 = absolu (n2);
    if constexpr (Garde)
    {
        const M4 sain = (a1 < v4 (1e15)) & (a2 < v4 (1e15));
        ic1 = (V4)((M4)n1 & (sain & (a1 >= v4 (1e-25))));
        ic2 = (V4)((M4)n2 & (sain & (a2 >= v4 (1e-25))));
    }
    else
    {
        ic1 = n1;
        ic2 = n2;
        alerte |= ~((a1 < v4 (1e15)) & (a2 < v4 (1e15))) | ((a1 < v4 (1e-25)) & (a1 > v4 (0.0)))
                  | ((a2 < v4 (1e-25)) & (a2 > v4 (0.0)));
    }
    return sortie;
}

// |v|, NaN read as silence.
inline V4 redresser (V4 v) noexcept
{
    const V4 a = absolu (v);
    return (V4)((M4)a & (a == a));
}

inline double redresser (double v) noexcept
{
    const double r = std::abs (v);
    return std::isnan (r) ? 0.0 : r;
}

struct Coefficients
{
    V4 monteeRapide, descenteRapide, monteeLente, descenteLente;
};

// Fast and slow envelopes of a level in dB, one step; returns their difference.
inline V4 envelopper (V4 L, V4& rapide, V4& lente, const Coefficients& c) noexcept
{
    const V4 vers = L - rapide;
    const V4 montee = plusGrand (rapide + vers * c.monteeRapide, L - v4 (30.0));
    V4 f = choisir (L > rapide, montee, rapide + vers * c.descenteRapide);
    const V4 s = lente + (L - lente) * choisir (L > lente, c.monteeLente, c.descenteLente);
    f = choisir (absolu (L - f) < v4 (1e-9), L, f);
    // The slow envelope snaps to L, then stays within [f - 12, f + 8]: both
    // outcomes bounded at once, so that the snap test is not waited for
    // (bounding by max then min is the same as the two tests, f - 12 < f + 8).
    const V4 bas = f - v4 (12.0);
    const V4 haut = f + v4 (8.0);
    const V4 borneL = plusPetit (plusGrand (L, bas), haut);
    const V4 borneS = plusPetit (plusGrand (s, bas), haut);
    rapide = f;
    lente = choisir (absolu (L - s) < v4 (1e-9), borneL, borneS);
    return f - lente;
}

// The rectified, clamped input of the three chains for one block, a vector per
// sample: full band, low band, high band, and an unused lane. Returns false,
// with the filter states untouched, if a guard would have acted (unguarded).
template <bool Stereo, bool Garde>
bool redresserBloc (Moteur::Chaine* chaines, const float* gauche, const float* droite, int n, double* R) noexcept
{
    Moteur::Chaine& bas = chaines[1];
    Moteur::Chaine& haut = chaines[2];
    const Filtres f { V4 { bas.a1, haut.a1, bas.a1, haut.a1 }, V4 { bas.a2, haut.a2, bas.a2, haut.a2 },
                      V4 { bas.a3, haut.a3, bas.a3, haut.a3 }, V4 { bas.k, haut.k, bas.k, haut.k },
                      M4 { bas.bande == 1 ? -1 : 0, haut.bande == 1 ? -1 : 0, bas.bande == 1 ? -1 : 0,
                           haut.bande == 1 ? -1 : 0 } };
    V4 ic1 { bas.ic1[0], haut.ic1[0], bas.ic1[1], haut.ic1[1] };
    V4 ic2 { bas.ic2[0], haut.ic2[0], bas.ic2[1], haut.ic2[1] };
    M4 alerte {};

    for (std::size_t i = 0; i < static_cast<std::size_t> (n); ++i)
    {
        const double xg = static_cast<double> (gauche[i]);
        const double xd = Stereo ? static_cast<double> (droite[i]) : 0.0;
        V4 r = redresser (filtrer<Garde> (f, ic1, ic2, V4 { xg, xg, xd, xd }, alerte));
        const V4 brut = redresser (V4 { xg, xd, 0.0, 0.0 });
        double r0 = brut[0];
        if constexpr (Stereo)
        {
            // The louder channel.
            const V4 autre = __builtin_shufflevector (r, r, 2, 3, 0, 1);
            r = choisir (autre > r, autre, r);
            r0 = brut[1] > r0 ? brut[1] : r0;
        }
        ranger (R + i * VOIES, plusPetit (V4 { r0, r[0], r[1], 0.0 }, v4 (1000000.0)));
    }

    if constexpr (! Garde)
    {
        // Mono leaves the right lanes' states alone, so only the left ones count.
        const M4 compte = Stereo ? alerte : M4 { alerte[0], alerte[1], 0, 0 };
        if ((compte[0] | compte[1] | compte[2] | compte[3]) != 0)
            return false;
    }
    bas.ic1[0] = ic1[0];
    haut.ic1[0] = ic1[1];
    bas.ic2[0] = ic2[0];
    haut.ic2[0] = ic2[1];
    if constexpr (Stereo)
    {
        bas.ic1[1] = ic1[2];
        haut.ic1[1] = ic1[3];
        bas.ic2[1] = ic2[2];
        haut.ic2[1] = ic2[3];
    }
    return true;
}

// The three chains' sliding maxima over one block. Every maximum that differs
// from the one before is appended to its chain's list (`nouveaux`, from index
// 1), and `rangs` records for every sample and chain how long that list was
// then: the level a sample sees is the last maximum listed. Returns the three
// list lengths.
struct Fenetres
{
    double* valeurs;
    double* suffixes;
    double* const* nouveaux;
    std::int64_t* rangs;
};

I4 maximiser (Moteur::Chaine* chaines, const double* R, int n, const Fenetres& w) noexcept
{
    V4 prefixe { chaines[0].prefixe, chaines[1].prefixe, chaines[2].prefixe, 0.0 };
    V4 dernier { chaines[0].dernierMax, chaines[1].dernierMax, chaines[2].dernierMax, 0.0 };
    I4 compte {};
    const std::size_t fenetre = chaines[0].fenetre;
    std::size_t rang = chaines[0].rang;
    // Locals, so that the stores below are not taken to change them.
    double* const valeurs = w.valeurs;
    double* const suffixes = w.suffixes;
    double* const nouveaux0 = w.nouveaux[0];
    double* const nouveaux1 = w.nouveaux[1];
    double* const nouveaux2 = w.nouveaux[2];
    std::int64_t* const rangs = w.rangs;

    for (std::size_t i = 0; i < static_cast<std::size_t> (n);)
    {
        const std::size_t morceau = std::min (static_cast<std::size_t> (n) - i, fenetre - rang);
        if (rang == 0)
            prefixe = v4 (0.0); // levels are never negative: the block's first value wins
        for (std::size_t j = 0; j < morceau; ++j)
        {
            const V4 r = charger (R + (i + j) * VOIES);
            ranger (valeurs + (rang + j) * VOIES, r);
            prefixe = plusGrand (prefixe, r);
            const V4 m = plusGrand (charger (suffixes + (rang + j + 1) * VOIES), prefixe);
            compte -= (I4)(m != dernier);
            dernier = m;
            // Unchanged maxima rewrite themselves; index 0 is replaced later.
            nouveaux0[compte[0]] = m[0];
            nouveaux1[compte[1]] = m[1];
            nouveaux2[compte[2]] = m[2];
            std::memcpy (rangs + (i + j) * VOIES, &compte, sizeof compte);
        }
        rang += morceau;
        i += morceau;
        if (rang == fenetre)
        {
            // Block complete: its suffix maxima serve the next block's windows.
            V4 suite = v4 (0.0);
            for (std::size_t j = fenetre; j-- > 0;)
            {
                suite = plusGrand (suite, charger (valeurs + j * VOIES));
                ranger (suffixes + j * VOIES, suite);
            }
            rang = 0;
        }
    }

    for (std::size_t c = 0; c < 3; ++c)
    {
        chaines[c].rang = rang;
        chaines[c].prefixe = prefixe[c];
        chaines[c].dernierMax = dernier[c];
    }
    return compte;
}

// The listed maxima to dB, four at a time; the list then reads as levels.
void convertir (Moteur::Chaine& ch, double* nouveaux, std::int64_t k) noexcept
{
    for (std::int64_t j = 1; j <= k; j += static_cast<std::int64_t> (VOIES))
        ranger (nouveaux + j, decibels (charger (nouveaux + j)));
    nouveaux[0] = ch.dernierDb;
    ch.dernierDb = nouveaux[k];
}

// The envelopes of the three chains and the Focus-weighted transient value T.
void envelopperBloc (Moteur::Chaine* chaines, const Coefficients& c, V4 poids, const Fenetres& w, double* T, int n) noexcept
{
    V4 rapide { chaines[0].rapide, chaines[1].rapide, chaines[2].rapide, chaines[2].rapide };
    V4 lente { chaines[0].lente, chaines[1].lente, chaines[2].lente, chaines[2].lente };
    const double* const niveaux0 = w.nouveaux[0];
    const double* const niveaux1 = w.nouveaux[1];
    const double* const niveaux2 = w.nouveaux[2];
    for (std::size_t i = 0; i < static_cast<std::size_t> (n); ++i)
    {
        const std::int64_t* rang = w.rangs + i * VOIES;
        const double l2 = niveaux2[rang[2]];
        const V4 L { niveaux0[rang[0]], niveaux1[rang[1]], l2, l2 };
        const V4 t = envelopper (L, rapide, lente, c) * poids;
        T[i] = t[0] + t[1] + t[2];
    }
    for (std::size_t k = 0; k < 3; ++k)
    {
        chaines[k].rapide = rapide[k];
        chaines[k].lente = lente[k];
    }
}

// T to the applied gain B: Attack on onsets, Sustain on tails, blended by Mix.
void calculerGains (const double* T, double* B, int n, double attaque, double sustain, double mix) noexcept
{
    const V4 A = v4 (attaque), S = v4 (1.5 * sustain), M = v4 (mix), sec = v4 (1.0 - mix);
    const V4 zero = v4 (0.0), un = v4 (1.0);
    for (int i = 0; i < n; i += static_cast<int> (VOIES))
    {
        const V4 t = charger (T + i);
        const V4 gainDb = A * choisir (t < zero, zero, t) + S * choisir (-t < zero, zero, -t);
        const V4 g = choisir (gainDb == zero, un, exponentielle (gainDb * v4 (0.11512925464970229)));
        ranger (B + i, choisir (g == un, un, g * M + sec));
    }
}

// The output of the delayed samples with no clip: gains, output gain, and the
// float range kept for finite samples. Four at a time, as many as there are.
int sortirSansClip (const float* retardes, const double* B, float* canal, int n, double gainSortie) noexcept
{
    const V4 gs = v4 (gainSortie), limite = v4 (maxFloat);
    int i = 0;
    for (; i + static_cast<int> (VOIES) <= n; i += static_cast<int> (VOIES))
    {
        F4 x;
        std::memcpy (&x, retardes + i, sizeof x);
        const V4 xd = __builtin_convertvector(x, V4);
        V4 y = xd * gs * charger (B + i);
        const M4 deborde = (absolu (y) > limite) & (absolu (xd) <= limite);
        y = choisir (deborde, (V4)(((U4)y & u4 (0x8000000000000000ull)) | (U4)limite), y);
        const F4 sortie = __builtin_convertvector(y, F4);
        std::memcpy (canal + i, &sortie, sizeof sortie);
    }
    return i;
}
} // namespace

template <typename Jeu>
void Moteur::traiterBloc (float* const* canaux, bool stereo, int n, float* gains) noexcept
{
    double* const nouveaux[3] = { brouillon.nouveaux[0].data(), brouillon.nouveaux[1].data(), brouillon.nouveaux[2].data() };
    const Fenetres w { valeursFenetre.data(), suffixesFenetre.data(), nouveaux, brouillon.rangs.data() };
    double* const R = brouillon.redresses.data();
    if (stereo)
    {
        if (! redresserBloc<true, false> (chaines, canaux[0], canaux[1], n, R))
            redresserBloc<true, true> (chaines, canaux[0], canaux[1], n, R);
    }
    else if (! redresserBloc<false, false> (chaines, canaux[0], nullptr, n, R))
        redresserBloc<false, true> (chaines, canaux[0], nullptr, n, R);
    const I4 k = maximiser (chaines, R, n, w);
    for (std::size_t c = 0; c < 3; ++c)
        convertir (chaines[c], nouveaux[c], k[c]);

    double* const T = brouillon.transitoires.data();
    const Coefficients coefs { v4 (coefMonteeRapide), v4 (coefDescenteRapide), v4 (coefMonteeLente), v4 (coefDescenteLente) };
    envelopperBloc (chaines, coefs, V4 { actuels[iFull], actuels[iLow], actuels[iHigh], 0.0 }, w, T, n);
    compteur += static_cast<std::uint64_t> (n);

    std::fill (T + n, T + n + VOIES - 1, 0.0); // the last vector's spare lanes
    double* const B = brouillon.gains.data();
    calculerGains (T, B, n, actuels[iAttaque], actuels[iSustain], actuels[iMix]);

    const int D = static_cast<int> (retards[0].size());
    float* const retardes = brouillon.retardes.data();
    const double Q = actuels[iClip];
    for (int c = 0; c < (stereo ? 2 : 1); ++c)
    {
        // The lookahead: this block's input goes into the line, what it held comes out.
        float* const ligne = retards[c].data();
        float* const canal = canaux[c];
        for (int i = 0, p = position; i < n;)
        {
            const int morceau = std::min (n - i, D - p);
            std::memcpy (retardes + i, ligne + p, static_cast<std::size_t> (morceau) * sizeof (float));
            std::memcpy (ligne + p, canal + i, static_cast<std::size_t> (morceau) * sizeof (float));
            i += morceau;
            p = p + morceau == D ? 0 : p + morceau;
        }

        for (int i = Q <= 0.0 ? sortirSansClip (retardes, B, canal, n, gainSortie) : 0; i < n; ++i)
        {
            const double xd = static_cast<double> (retardes[i]);
            canal[i] = static_cast<float> (saturer (ecreter (xd * gainSortie * B[i], Q), xd));
        }
    }
    position = static_cast<std::int32_t> ((position + n) % D);

    if (gains != nullptr)
        for (int i = 0; i < n; ++i)
            gains[i] = static_cast<float> (B[i]);
}

template void Moteur::traiterBloc<Moteur::TAMBREL_JEU> (float* const*, bool, int, float*) noexcept;

} // namespace tambrel
