#pragma once

// The block path's envelopes and gains: the fast and slow envelopes of the
// three chains side by side in the chains' lanes, the Focus-weighted
// transient value T and the gain B, and the settings' glide. Internal linkage
// throughout, as the vector vocabulary's: included by MoteurBloc.cpp only.

#include "engine/BlocFenetres.h"
#include "engine/MoteurInterne.h"
#include "engine/VecteursMoteur.h"

namespace tambrel::interne
{
namespace
{
using namespace vecteurs;

struct Coefficients
{
    V4 monteeRapide, descenteRapide, monteeLente, descenteLente;
    U4 ecartRapide, ecartLente; // see choisirEcart

    Coefficients (V4 mr, V4 dr, V4 ml, V4 dl) noexcept
        : monteeRapide (mr),
          descenteRapide (dr),
          monteeLente (ml),
          descenteLente (dl),
          ecartRapide (ecart (mr, dr)),
          ecartLente (ecart (ml, dl))
    {
    }
};

// Fast and slow envelopes of a level in dB, one step; returns their difference.
// The reference's order throughout (its multiply-adds fused where the copy
// fuses them, see fusionner); rewrites give the same values with fewer
// instructions, or fewer of them on the chain from one sample to the next:
// - falling, the fast envelope stays between L and where it was, so its floor
//   at L - 30 only ever acts on a rise;
// - a value that the floor raised is 30 dB from L, never within ACCROCHE_DB
//   of it, so the test for taking L can read the value before the floor;
// - bounding by max then min is the reference's two tests, since f - 12 < f + 8;
//   and the slow envelope's value and L are bounded both, then one is taken.
TAMBREL_EN_LIGNE V4 envelopper (V4 L, V4& rapide, V4& lente, const Coefficients& c) noexcept
{
    const V4 u = fusionner (L - rapide, choisirEcart (L > rapide, c.monteeRapide, c.descenteRapide, c.ecartRapide), rapide);
    const V4 v = fusionner (L - lente, choisirEcart (L > lente, c.monteeLente, c.descenteLente, c.ecartLente), lente);
    const V4 f = choisir (absolu (L - u) < v4 (ACCROCHE_DB), L, plusGrand (u, L - v4 (RETARD_MAX_RAPIDE_DB)));
    const V4 bas = f - v4 (LENTE_SOUS_RAPIDE_DB), haut = f + v4 (LENTE_SUR_RAPIDE_DB);
    const V4 s = choisir (absolu (L - v) < v4 (ACCROCHE_DB), plusPetit (plusGrand (L, bas), haut),
                          plusPetit (plusGrand (v, bas), haut));
    rapide = f;
    lente = s;
    return f - s;
}

// Four samples' values, a vector per sample in the chains' lanes, turned into
// a vector per chain with the four samples in order.
struct ParChaine
{
    V4 full, low, high;

    // T, the chains weighted by Focus: full, low, high, in the reference's order.
    V4 pondere (V4 pFull, V4 pLow, V4 pHigh) const noexcept
    {
        return fusionner (high, pHigh, fusionner (low, pLow, full * pFull));
    }
};

inline ParChaine transposer (V4 t0, V4 t1, V4 t2, V4 t3) noexcept
{
    // Two samples' lanes of one kind side by side, then two such pairs.
    const auto lowHigh = [] (V4 a, V4 b) { return melanger<voieLow, VOIES + voieLow, voieHigh, VOIES + voieHigh> (a, b); };
    const auto full = [] (V4 a, V4 b) { return melanger<voieFull, VOIES + voieFull, voieFullBis, VOIES + voieFullBis> (a, b); };
    const V4 lowHigh01 = lowHigh (t0, t1), lowHigh23 = lowHigh (t2, t3);
    const V4 full01 = full (t0, t1), full23 = full (t2, t3);
    const auto debuts = [] (V4 a, V4 b) { return melanger<0, 1, 4, 5> (a, b); };
    const auto fins = [] (V4 a, V4 b) { return melanger<2, 3, 6, 7> (a, b); };
    return { debuts (full01, full23), debuts (lowHigh01, lowHigh23), fins (lowHigh01, lowHigh23) };
}

// T to the applied gain B for four samples: Attack on onsets (T > 0),
// Sustain on tails, blended by Mix. attaque x max (T, 0) + sustain x max (-T, 0)
// is T x attaque or T x -sustain, the same bits, since one of the two terms is
// zero; at T = 0 the exponential is exactly 1, and the gain is kept at exactly 1.
struct Gain
{
    V4 attaque, sustain, mix, sec;
};

TAMBREL_EN_LIGNE V4 appliquer (const Gain& g, V4 T) noexcept
{
    const V4 un = v4 (1.0);
    const V4 gainDb = T * choisir (T > v4 (0.0), g.attaque, -g.sustain);
    const V4 lineaire = exponentielle (gainDb * v4 (LN10_SUR_20));
    return choisir (lineaire == un, un, fusionner (lineaire, g.mix, g.sec));
}

// Four samples' vectors (one a sample) turned into four vectors (one a lane,
// the samples in order).
struct Quatre
{
    V4 v[4];
};

inline Quatre transposer4 (V4 a0, V4 a1, V4 a2, V4 a3) noexcept
{
    const V4 r0 = melanger<0, 4, 2, 6> (a0, a1), r1 = melanger<1, 5, 3, 7> (a0, a1);
    const V4 r2 = melanger<0, 4, 2, 6> (a2, a3), r3 = melanger<1, 5, 3, 7> (a2, a3);
    return { { melanger<0, 1, 4, 5> (r0, r2), melanger<0, 1, 4, 5> (r1, r3), melanger<2, 3, 6, 7> (r0, r2),
               melanger<2, 3, 6, 7> (r1, r3) } };
}

// Whether every lane of both masks is set.
inline bool tous (M4 a, M4 b) noexcept
{
    const M4 m = a & b;
    return (m[0] & m[1] & m[2] & m[3]) != 0;
}

// The settings' glide stepped in lanes (Bloc::lissageInterne): avancer takes
// one step of all of them per sample, as the reference's lisser() does while
// any still moves. A value on its target stays there (its step is 0), so
// steps after the last one has arrived change nothing: the block steps on
// without testing for it.
struct Lissage
{
    V4 a, p; // Attack, Sustain, Mix, Clip; Full, Low, High, 0 (Lisse's order)
    V4 ciblesA, ciblesP, coef;

    TAMBREL_EN_LIGNE void avancer() noexcept
    {
        avancerReglages();
        p = fusionner (ciblesP - p, coef, p);
        p = choisir (absolu (ciblesP - p) < v4 (ACCROCHE_LISSAGE), ciblesP, p);
    }

    // The step of a alone, for a glide whose weights are on their targets.
    TAMBREL_EN_LIGNE void avancerReglages() noexcept
    {
        a = fusionner (ciblesA - a, coef, a);
        a = choisir (absolu (ciblesA - a) < v4 (ACCROCHE_LISSAGE), ciblesA, a);
    }

    // Whether any value still moves: one that arrives takes its target's
    // value, one that has not is at least ACCROCHE_LISSAGE from it.
    bool enCours() const noexcept { return ! tous (a == ciblesA, p == ciblesP); }
};

// How the settings stand during a block: fixed, gliding with each sample's
// values in rows (Glisse), or gliding and stepped here sample by sample
// (Lissage; the block's lissageInterne).
enum Mode
{
    fixe,
    lignes,
    pasAPas
};

// Enveloppes::finir inlined where a vector register holds four doubles: the
// stage's state then stays in registers over the block. With two-double
// halves the detection grows too large for that, and GCC's code for its
// loops runs 1.5 times slower.
#if defined(__AVX__)
#define TAMBREL_FINIR_EN_LIGNE TAMBREL_EN_LIGNE
#else
#define TAMBREL_FINIR_EN_LIGNE
#endif

// The envelopes of the three chains, the Focus-weighted transient value T and
// the gain B (when it can be other than 1), four samples at a time, in order
// over a block: the envelopes are one long chain of dependent steps, and the
// gains of the four samples before fill its gaps.
// While the settings glide (`lignes`), `glisses` holds each sample's (Glisse
// rows, LIGNE_GLISSE apart) and they replace c's slow coefficients, `poids` and
// g. Stepped here (`pasAPas`), each group's values replace `poids` and g, and
// their Clip and output gain go to their rows for the output stage. Settled,
// Focus weighs one chain by 1 and the others by 0: Voie names that chain's
// lane when the weights stay so over the block (fixed settings, or a glide of
// the others), or is -1 for weights of any kind.
template <bool Faconne, Mode M, int Voie = -1>
class Enveloppes
{
public:
    Enveloppes (Chaine* ch, const Coefficients& coefs, const double* poids, const Gain& g, const Fenetres& w,
                double* parEchantillon, Lissage& l, double sortie, double* gains) noexcept
        : chaines (ch),
          c (coefs),
          glisses (parEchantillon),
          lissage (l),
          gainSortie (sortie),
          B (gains),
          rangs (w.rangs),
          niveaux (w.nouveaux),
          pFull (v4 (poids[0])),
          pLow (v4 (poids[1])),
          pHigh (v4 (poids[2])),
          rapide (enVoies (ch, &Chaine::rapide)),
          lente (enVoies (ch, &Chaine::lente)),
          gainEnAttente (g)
    {
    }

    // Sample i + S of the group of four at i, whose levels are listed; the
    // last one completes the group. The gains of the group before come between.
    template <int S>
    TAMBREL_EN_LIGNE void dansGroupe (std::size_t i) noexcept
    {
        enCours[S] = etape (i + S);
        if constexpr (S == 1)
        {
            gainsEnAttente();
            paire = laVoie (enCours[0], enCours[1]);
        }
        if constexpr (S == 3)
            quatre (i, enCours[0], enCours[1], enCours[2], enCours[3]);
    }

    // Samples i to i + 3.
    TAMBREL_EN_LIGNE void groupe (std::size_t i) noexcept
    {
        dansGroupe<0> (i);
        dansGroupe<1> (i);
        dansGroupe<2> (i);
        dansGroupe<3> (i);
    }

    // The last samples of the block, i to n - 1 (fewer than four), then the
    // last gains; the envelopes go back to the chains.
    TAMBREL_FINIR_EN_LIGNE void finir (std::size_t i, std::size_t n) noexcept
    {
        if (i < n)
        {
            // The missing samples' values repeat the last one's.
            const V4 t0 = etape (i);
            const V4 t1 = i + 1 < n ? etape (i + 1) : V4 {};
            const V4 t2 = i + 2 < n ? etape (i + 2) : V4 {};
            paire = laVoie (t0, t1);
            if constexpr (M == pasAPas)
                for (std::size_t k = n - i; k < VOIES; ++k)
                {
                    reglesA[k] = reglesA[k - 1];
                    reglesP[k] = reglesP[k - 1];
                }
            gainsEnAttente();
            quatre (i, t0, t1, t2, V4 {});
        }
        gainsEnAttente();
        for (std::size_t k = 0; k < 3; ++k)
        {
            chaines[k].rapide = rapide[VOIE[k]];
            chaines[k].lente = lente[VOIE[k]];
        }
    }

private:
    double* ligne (int k) const noexcept { return glisses + static_cast<std::size_t> (k) * LIGNE_GLISSE; }

    // With Focus on one chain (Voie), the lanes of two samples' values that
    // may hold it: (a, b, a, b) at Voie and Voie + 2, modulo 4. Taken after
    // the group's second sample, it frees those two for the rest.
    TAMBREL_EN_LIGNE V4 laVoie (V4 a, V4 b) const noexcept
    {
        if constexpr (Voie >= 0)
            return melanger<Voie % 2, VOIES + Voie % 2, Voie % 2 + 2, VOIES + Voie % 2 + 2> (a, b);
        else
        {
            (void)a;
            (void)b;
            return V4 {};
        }
    }

    TAMBREL_EN_LIGNE V4 etape (std::size_t i) noexcept
    {
        if constexpr (M == pasAPas)
        {
            if constexpr (Voie >= 0)
                lissage.avancerReglages();
            else
            {
                lissage.avancer();
                reglesP[i % VOIES] = lissage.p;
            }
            reglesA[i % VOIES] = lissage.a;
        }
        const std::int64_t* rang = rangs + i * VOIES;
        const double plein = niveaux[rang[VOIE[0]]];
        static_assert (voieLow == 0 && voieFull == 1 && voieHigh == 2 && voieFullBis == 3);
        const V4 L { niveaux[2 * LISTE + static_cast<std::size_t> (rang[VOIE[1]])], plein,
                     niveaux[4 * LISTE + static_cast<std::size_t> (rang[VOIE[2]])], plein };
        if constexpr (M == lignes)
        {
            const Coefficients ici { c.monteeRapide, c.descenteRapide, v4 (ligne (gMonteeLente)[i]),
                                     v4 (ligne (gDescenteLente)[i]) };
            return envelopper (L, rapide, lente, ici);
        }
        return envelopper (L, rapide, lente, c);
    }

    // Each group's gains are worked out during the next group's envelopes,
    // so that the two independent chains of work sit side by side. The first
    // group's turn finds T = 0 for samples 0 to 3: gains of 1, which the
    // group's own overwrite.
    TAMBREL_EN_LIGNE void gainsEnAttente() noexcept
    {
        if constexpr (Faconne && M != lignes)
            ranger (B + iEnAttente, appliquer (gainEnAttente, enAttente));
    }

    TAMBREL_EN_LIGNE void quatre (std::size_t i, V4 t0, V4 t1, V4 t2, V4 t3) noexcept
    {
        if constexpr (! Faconne)
        {
            ranger (B + i, v4 (1.0));
            return;
        }
        if constexpr (M == pasAPas)
        {
            const Quatre r = transposer4 (reglesA[0], reglesA[1], reglesA[2], reglesA[3]);
            // As the rows would hold them (see Moteur::glisser).
            gainEnAttente = { r.v[lisAttaque], v4 (FACTEUR_SUSTAIN) * r.v[lisSustain], r.v[lisMix], v4 (1.0) - r.v[lisMix] };
            ranger (ligne (gClip) + i, r.v[lisClip]);
            ranger (ligne (gSortie) + i, v4 (gainSortie));
        }
        if constexpr (Voie >= 0)
        {
            // T is that chain's value: the reference's sum adds the others
            // times 0, which changes at most the sign of a zero T, whose
            // gain is 1 either way.
            const V4 paire23 = laVoie (t2, t3);
            enAttente = Voie < 2 ? melanger<0, 1, 4, 5> (paire, paire23) : melanger<2, 3, 6, 7> (paire, paire23);
            iEnAttente = i;
            return;
        }
        const ParChaine t = transposer (t0, t1, t2, t3);
        if constexpr (M == lignes)
        {
            const Gain ici { charger (ligne (gAttaque) + i), charger (ligne (gSustain) + i), charger (ligne (gMix) + i),
                             charger (ligne (gSec) + i) };
            const V4 T = t.pondere (charger (ligne (gFull) + i), charger (ligne (gLow) + i), charger (ligne (gHigh) + i));
            ranger (B + i, appliquer (ici, T));
        }
        else
        {
            if constexpr (M == pasAPas)
            {
                const Quatre q = transposer4 (reglesP[0], reglesP[1], reglesP[2], reglesP[3]);
                enAttente = t.pondere (q.v[lisFull - 4], q.v[lisLow - 4], q.v[lisHigh - 4]);
            }
            else
                enAttente = t.pondere (pFull, pLow, pHigh);
            iEnAttente = i;
        }
    }

    Chaine* chaines;
    const Coefficients& c;
    double* glisses;
    Lissage& lissage;
    double gainSortie;
    double* B;
    const std::int64_t* rangs;
    const double* niveaux; // the chains' levels in dB (see Fenetres)
    V4 pFull, pLow, pHigh;
    V4 rapide, lente;
    V4 enCours[VOIES] {}; // see dansGroupe
    // With pasAPas, each sample's stepped values, for its group.
    V4 reglesA[VOIES] {}, reglesP[VOIES] {};
    V4 enAttente {};
    V4 paire {}; // see laVoie
    Gain gainEnAttente;
    std::size_t iEnAttente = 0;
};

} // namespace
} // namespace tambrel::interne
