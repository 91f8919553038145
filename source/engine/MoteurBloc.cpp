// The engine's block path, steady settings and glides alike. Each stage
// runs over the whole block before the next, branch-free, with the chains and
// channels side by side in vector lanes: the filters of both bands on both
// channels in one vector, the three chains' windows and envelopes in another.
// Every stage computes what the sample-by-sample path computes, in the same
// order, so the results are the same bits but for the gain's exponential and
// the level's logarithm, which are the vector versions here.
//
// This file is compiled once per instruction set; TAMBREL_COPIE names the copy
// it defines. It therefore calls nothing that another translation unit may
// define too: no function of the standard headers (nor the engine's class), only
// its own, with internal linkage. Otherwise the linker could keep this copy's
// version of such a function, built for AVX2, for every caller.

#include "MoteurInterne.h"
#include "Vecteurs.h"

#include <cstring>

#ifndef TAMBREL_COPIE
#define TAMBREL_COPIE copieBase
#endif

namespace tambrel::interne
{

using namespace vecteurs;

namespace
{
inline std::size_t moindre (std::size_t a, std::size_t b) noexcept { return b < a ? b : a; }

// The filters' lanes: in stereo, both bands on both channels (basGauche ...
// hautDroite); in mono, the left channel's low and high bands in the first
// two, the last two unused (without AVX, a half that the compiler drops). The
// low band's lanes output the low-pass, the high band's the high-pass.
template <bool Stereo>
struct Voies
{
    static constexpr std::size_t bg = Stereo ? basGauche : 0, bd = Stereo ? basDroite : 2;
    static constexpr std::size_t hg = Stereo ? hautGauche : 1, hd = Stereo ? hautDroite : 3;
    // Where each lane's output comes from: the low-pass (j) or the high-pass (VOIES + j).
    static constexpr std::size_t sortie (std::size_t j) { return j == hg || j == hd ? VOIES + j : j; }

    // One value per band, in its lanes.
    static V4 parBande (double bas, double haut) noexcept
    {
        double v[VOIES];
        v[bg] = v[bd] = bas;
        v[hg] = v[hd] = haut;
        return charger (v);
    }
    // One value per band and channel, in their lanes.
    static V4 parCanal (const double (&bas)[2], const double (&haut)[2]) noexcept
    {
        double v[VOIES];
        v[bg] = bas[0];
        v[bd] = bas[1];
        v[hg] = haut[0];
        v[hd] = haut[1];
        return charger (v);
    }
};

// The filters' coefficients in their lanes.
struct Filtres
{
    V4 a1, a2, a3, k;
};

// One trapezoidal SVF step on all four lanes. Guarded, a NaN or runaway input
// resets the lane to silence and tiny states flush to zero so that denormals
// never build up, as in the scalar path; `agi` marks the lanes where a guard
// changed a state. Unguarded, the step leaves the checks off its critical path
// and only tracks the smallest nonzero (see below) and the largest state
// magnitudes; the caller runs the block again guarded if a guard could have
// acted.
template <bool Stereo, bool Garde>
inline V4 filtrer (const Filtres& f, V4& ic1, V4& ic2, V4 x, V4& plusPetitEtat, V4& plusGrandEtat, M4& agi) noexcept
{
    const V4 e = x - ic2;
    const V4 bp = f.a1 * ic1 + f.a2 * e;
    const V4 lp = ic2 + f.a2 * ic1 + f.a3 * e;
    const V4 n1 = v4 (2.0) * bp - ic1;
    const V4 n2 = v4 (2.0) * lp - ic2;
    using V = Voies<Stereo>;
    const V4 sortie = melanger<V::sortie (0), V::sortie (1), V::sortie (2), V::sortie (3)> (lp, x - f.k * bp - lp);
    const V4 a1 = absolu (n1), a2 = absolu (n2);
    if constexpr (Garde)
    {
        const M4 sain = (a1 < v4 (GARDE_FILTRE)) & (a2 < v4 (GARDE_FILTRE));
        const M4 garde1 = sain & (a1 >= v4 (PLANCHER_FILTRE));
        const M4 garde2 = sain & (a2 >= v4 (PLANCHER_FILTRE));
        ic1 = (V4)((M4)n1 & garde1);
        ic2 = (V4)((M4)n2 & garde2);
        agi |= ((n1 != v4 (0.0)) & ~garde1) | ((n2 != v4 (0.0)) & ~garde2);
    }
    else
    {
        ic1 = n1;
        ic2 = n2;
        // A state at exactly 0 is no guard's concern. Each magnitude is taken
        // one representable double down (its bits minus 1), which keeps the
        // order of positive magnitudes and turns 0 into a NaN, which never
        // wins a minimum; the caller compares with the floor taken down alike.
        plusPetitEtat = plusPetit (plusPetit (plusPetitEtat, (V4)((U4)a1 - u4 (1))), (V4)((U4)a2 - u4 (1)));
        plusGrandEtat = plusGrand (plusGrandEtat, plusGrand (a1, a2));
    }
    return sortie;
}

// In each filter lane, the same band on the other channel.
inline V4 autreCanal (V4 v) noexcept { return melanger<basDroite, basGauche, hautDroite, hautGauche> (v, v); }

// The chains' lanes from the filters' left-channel lanes (in stereo, already
// in the low and high lanes), and from the full band, present in every lane of
// `plein`.
template <bool Stereo>
inline V4 voiesDesChaines (V4 filtres, V4 plein) noexcept
{
    static_assert (voieLow == 0 && voieFull == 1 && voieHigh == 2 && voieFullBis == 3);
    return melanger<Voies<Stereo>::bg, VOIES + voieFull, Voies<Stereo>::hg, VOIES + voieFullBis> (filtres, plein);
}

// One value of each chain in their lanes, read from the chains' states.
inline V4 enVoies (const Chaine* chaines, double Chaine::*champ) noexcept
{
    static_assert (voieLow == 0 && voieFull == 1 && voieHigh == 2 && voieFullBis == 3);
    return V4 { chaines[1].*champ, chaines[0].*champ, chaines[2].*champ, chaines[0].*champ };
}

// |v|, NaN read as silence.
inline V4 redresser (V4 v) noexcept
{
    const V4 a = absolu (v);
    return (V4)((M4)a & (a == a));
}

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
// The reference's order throughout; two rewrites give the same values with
// fewer instructions: falling, the fast envelope stays between L and where it
// was, so its floor at L - 30 only ever acts on a rise; and bounding by max
// then min is the reference's two tests, since f - 12 < f + 8.
inline V4 envelopper (V4 L, V4& rapide, V4& lente, const Coefficients& c) noexcept
{
    V4 f = plusGrand (rapide + (L - rapide) * choisirEcart (L > rapide, c.monteeRapide, c.descenteRapide, c.ecartRapide),
                      L - v4 (RETARD_MAX_RAPIDE_DB));
    V4 s = lente + (L - lente) * choisirEcart (L > lente, c.monteeLente, c.descenteLente, c.ecartLente);
    f = choisir (absolu (L - f) < v4 (ACCROCHE_DB), L, f);
    s = choisir (absolu (L - s) < v4 (ACCROCHE_DB), L, s);
    s = plusPetit (plusGrand (s, f - v4 (LENTE_SOUS_RAPIDE_DB)), f + v4 (LENTE_SUR_RAPIDE_DB));
    rapide = f;
    lente = s;
    return f - s;
}

// The rectified, clamped input of the three chains for samples [debut, fin),
// a vector per sample in the chains' lanes, from the filter states ic1, ic2.
// `entrees` holds the block as doubles: pairs (left, right) in stereo, single
// samples in mono. Unguarded, returns true, with the states as they were, if
// a guard could have acted; guarded, returns whether a guard acted (on the
// channels in use).
template <bool Stereo, bool Garde>
bool redresserMorceau (const Filtres& f, V4& etat1, V4& etat2, const double* entrees, std::size_t debut, std::size_t fin,
                       double* R) noexcept
{
    using V = Voies<Stereo>;
    V4 ic1 = etat1, ic2 = etat2;
    V4 plusPetitEtat = v4 (__builtin_inf()), plusGrandEtat = v4 (0.0);
    M4 agi {};

    for (std::size_t i = debut; i < fin; ++i)
    {
        V4 x;
        if constexpr (Stereo)
        {
            double paire[2];
            std::memcpy (paire, entrees + 2 * i, sizeof paire);
            x = V4 { paire[0], paire[1], paire[0], paire[1] };
        }
        else
            x = v4 (entrees[i]);
        const V4 sortie = filtrer<Stereo, Garde> (f, ic1, ic2, x, plusPetitEtat, plusGrandEtat, agi);
        // Unguarded, nothing here is NaN: it would have reached the states.
        V4 r = Garde ? redresser (sortie) : absolu (sortie);
        V4 plein = Garde ? redresser (x) : absolu (x);
        if constexpr (Stereo)
        {
            // The louder channel, in every lane.
            r = plusGrand (r, autreCanal (r));
            plein = plusGrand (plein, autreCanal (plein));
        }
        ranger (R + i * VOIES, plusPetit (voiesDesChaines<Stereo> (r, plein), v4 (NIVEAU_MAX)));
    }

    // Mono leaves the right lanes alone.
    if constexpr (Garde)
    {
        etat1 = ic1;
        etat2 = ic2;
        return (agi[V::bg] | agi[V::hg]) != 0 || (Stereo && (agi[V::bd] | agi[V::hd]) != 0);
    }
    else
    {
        // Past the bounds at some step, NaN or infinite at the end (either
        // stays once it is in), or tiny but not 0: a guard would have acted.
        const M4 tenu = (plusGrandEtat < v4 (GARDE_FILTRE)) & (absolu (ic1) < v4 (GARDE_FILTRE))
                        & (absolu (ic2) < v4 (GARDE_FILTRE)) & (plusPetitEtat >= (V4)((U4)v4 (PLANCHER_FILTRE) - u4 (1)));
        const bool gauches = (tenu[V::bg] & tenu[V::hg]) != 0;
        const bool droites = (tenu[V::bd] & tenu[V::hd]) != 0;
        if (! gauches || (Stereo && ! droites))
            return true;
        etat1 = ic1;
        etat2 = ic2;
        return false;
    }
}

// The filters' side of the three chains for one block, by pieces of
// MORCEAU_GARDE samples: a piece runs the unguarded filters, and again
// guarded if a guard could have acted; after a piece where a guard acted
// (tiny or wild states, which last: a fade, a reverb tail), the next one runs
// guarded at once. `garde` carries that from block to block.
constexpr std::size_t MORCEAU_GARDE = 32;

template <bool Stereo>
void redresserBloc (Chaine* chaines, const double* entrees, int n, double* R, bool& garde) noexcept
{
    Chaine& bas = chaines[1];
    Chaine& haut = chaines[2];
    using V = Voies<Stereo>;
    const Filtres f { V::parBande (bas.a1, haut.a1), V::parBande (bas.a2, haut.a2), V::parBande (bas.a3, haut.a3),
                      V::parBande (bas.k, haut.k) };
    V4 ic1 = V::parCanal (bas.ic1, haut.ic1);
    V4 ic2 = V::parCanal (bas.ic2, haut.ic2);
    const auto N = static_cast<std::size_t> (n);
    for (std::size_t debut = 0; debut < N; debut += MORCEAU_GARDE)
    {
        const std::size_t fin = moindre (debut + MORCEAU_GARDE, N);
        if (garde || redresserMorceau<Stereo, false> (f, ic1, ic2, entrees, debut, fin, R))
            garde = redresserMorceau<Stereo, true> (f, ic1, ic2, entrees, debut, fin, R);
    }
    bas.ic1[0] = ic1[V::bg];
    haut.ic1[0] = ic1[V::hg];
    bas.ic2[0] = ic2[V::bg];
    haut.ic2[0] = ic2[V::hg];
    if constexpr (Stereo)
    {
        bas.ic1[1] = ic1[V::bd];
        haut.ic1[1] = ic1[V::hd];
        bas.ic2[1] = ic2[V::bd];
        haut.ic2[1] = ic2[V::hd];
    }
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

inline I4 maximiser (Chaine* chaines, std::size_t fenetre, std::size_t& rangFenetre, const double* R, int n,
                     const Fenetres& w) noexcept
{
    V4 prefixe = enVoies (chaines, &Chaine::prefixe);
    V4 dernier = enVoies (chaines, &Chaine::dernierMax);
    I4 compte {};
    std::size_t rang = rangFenetre;
    // Locals, so that the stores below are not taken to change them.
    double* const valeurs = w.valeurs;
    double* const suffixes = w.suffixes;
    double* const nouveaux0 = w.nouveaux[0];
    double* const nouveaux1 = w.nouveaux[1];
    double* const nouveaux2 = w.nouveaux[2];
    std::int64_t* const rangs = w.rangs;

    for (std::size_t i = 0; i < static_cast<std::size_t> (n);)
    {
        const std::size_t morceau = moindre (static_cast<std::size_t> (n) - i, fenetre - rang);
        if (rang == 0)
            prefixe = v4 (0.0); // levels are never negative: the block's first value wins
        for (std::size_t j = 0; j < morceau; ++j)
        {
            const V4 r = charger (R + (i + j) * VOIES);
            ranger (valeurs + (rang + j) * VOIES, r);
            prefixe = plusGrand (prefixe, r);
            const V4 m = plusGrand (charger (suffixes + (rang + j + 1) * VOIES), prefixe);
            // A lane's mask is -1 where its maximum changed: subtracting it
            // counts the change.
            compte -= (I4)(m != dernier);
            dernier = m;
            // Unchanged maxima rewrite themselves; index 0 is replaced later.
            nouveaux0[compte[VOIE[0]]] = m[VOIE[0]];
            nouveaux1[compte[VOIE[1]]] = m[VOIE[1]];
            nouveaux2[compte[VOIE[2]]] = m[VOIE[2]];
            ranger (rangs + (i + j) * VOIES, compte);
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

    rangFenetre = rang;
    for (std::size_t c = 0; c < 3; ++c)
    {
        chaines[c].prefixe = prefixe[VOIE[c]];
        chaines[c].dernierMax = dernier[VOIE[c]];
    }
    return compte;
}

// The listed maxima to dB, four at a time; the list then reads as levels.
inline void convertir (Chaine& ch, double* nouveaux, std::int64_t k) noexcept
{
    for (std::int64_t j = 1; j <= k; j += static_cast<std::int64_t> (VOIES))
        ranger (nouveaux + j, decibels (charger (nouveaux + j)));
    nouveaux[0] = ch.dernierDb;
    ch.dernierDb = nouveaux[k];
}

// Four samples' values, a vector per sample in the chains' lanes, turned into
// a vector per chain with the four samples in order.
struct ParChaine
{
    V4 full, low, high;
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

// T to the applied gain B for four samples: Attack on onsets, Sustain on
// tails, blended by Mix.
struct Gain
{
    V4 attaque, sustain, mix, sec;
};

inline V4 appliquer (const Gain& g, V4 T) noexcept
{
    const V4 zero = v4 (0.0), un = v4 (1.0);
    const V4 gainDb = g.attaque * plusGrand (T, zero) + g.sustain * plusGrand (-T, zero);
    const V4 lineaire = choisir (gainDb == zero, un, exponentielle (gainDb * v4 (LN10_SUR_20)));
    return choisir (lineaire == un, un, lineaire * g.mix + g.sec);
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

// The settings' glide stepped in lanes (Bloc::pas): one step of all of them
// per sample while any still moves, as the reference's lisser() does.
struct Lissage
{
    V4 a, p; // Attack, Sustain, Mix, Clip; Full, Low, High, 0 (Lisse's order)
    V4 ciblesA, ciblesP, coef;
    bool enCours;

    void pas() noexcept
    {
        if (! enCours)
            return;
        a = a + (ciblesA - a) * coef;
        p = p + (ciblesP - p) * coef;
        const M4 prisA = absolu (ciblesA - a) < v4 (ACCROCHE_LISSAGE);
        const M4 prisP = absolu (ciblesP - p) < v4 (ACCROCHE_LISSAGE);
        a = choisir (prisA, ciblesA, a);
        p = choisir (prisP, ciblesP, p);
        enCours = ! tous (prisA, prisP);
    }
};

// How the settings stand during a block: fixed, gliding with each sample's
// values in rows (Glisse), or gliding and stepped here (Lissage).
enum Mode
{
    fixe,
    lignes,
    pasAPas
};

// The envelopes of the three chains, the Focus-weighted transient value T and
// the gain B (when it can be other than 1), four samples at a time: the
// envelopes are one long chain of dependent steps, and the gains of the four
// samples before fill its gaps.
// While the settings glide (`lignes`), `glisses` holds each sample's (Glisse
// rows, PAS_GLISSE apart) and they replace c's slow coefficients, `poids` and
// g. Stepped here (`pasAPas`), each group's values replace `poids` and g, and
// their Clip and output gain go to their rows for the output stage.
template <bool Faconne, Mode M>
void envelopperBloc (Chaine* chaines, const Coefficients& c, const double* poids, const Gain& g, const Fenetres& w,
                     double* glisses, Lissage& lissage, double gainSortie, double* B, int n) noexcept
{
    const auto ligne = [glisses] (int k) { return glisses + static_cast<std::size_t> (k) * PAS_GLISSE; };
    V4 rapide = enVoies (chaines, &Chaine::rapide);
    V4 lente = enVoies (chaines, &Chaine::lente);
    const double* const niveaux0 = w.nouveaux[0];
    const double* const niveaux1 = w.nouveaux[1];
    const double* const niveaux2 = w.nouveaux[2];
    const V4 pFull = v4 (poids[0]), pLow = v4 (poids[1]), pHigh = v4 (poids[2]);
    // With pasAPas, each sample's stepped values, for its group.
    V4 reglesA[VOIES], reglesP[VOIES];

    auto etape = [&] (std::size_t i) {
        if constexpr (M == pasAPas)
        {
            lissage.pas();
            reglesA[i % VOIES] = lissage.a;
            reglesP[i % VOIES] = lissage.p;
        }
        const std::int64_t* rang = w.rangs + i * VOIES;
        const double plein = niveaux0[rang[VOIE[0]]];
        static_assert (voieLow == 0 && voieFull == 1 && voieHigh == 2 && voieFullBis == 3);
        const V4 L { niveaux1[rang[VOIE[1]]], plein, niveaux2[rang[VOIE[2]]], plein };
        if constexpr (M == lignes)
        {
            const Coefficients ici { c.monteeRapide, c.descenteRapide, v4 (ligne (gMonteeLente)[i]),
                                     v4 (ligne (gDescenteLente)[i]) };
            return envelopper (L, rapide, lente, ici);
        }
        return envelopper (L, rapide, lente, c);
    };
    // Each group's gains are worked out after the next group's envelopes,
    // so that the two independent chains of work sit side by side.
    V4 enAttente {};
    Gain gainEnAttente = g;
    std::size_t iEnAttente = 0;
    bool attente = false;
    auto quatre = [&] (std::size_t i, V4 t0, V4 t1, V4 t2, V4 t3) {
        if constexpr (! Faconne)
        {
            ranger (B + i, v4 (1.0));
            return;
        }
        const ParChaine t = transposer (t0, t1, t2, t3);
        // Full, low, high: the reference's order.
        if constexpr (M == lignes)
        {
            const Gain ici { charger (ligne (gAttaque) + i), charger (ligne (gSustain) + i), charger (ligne (gMix) + i),
                             charger (ligne (gSec) + i) };
            const V4 T = t.full * charger (ligne (gFull) + i) + t.low * charger (ligne (gLow) + i)
                         + t.high * charger (ligne (gHigh) + i);
            ranger (B + i, appliquer (ici, T));
        }
        else
        {
            if (attente)
                ranger (B + iEnAttente, appliquer (gainEnAttente, enAttente));
            if constexpr (M == pasAPas)
            {
                const Quatre r = transposer4 (reglesA[0], reglesA[1], reglesA[2], reglesA[3]);
                const Quatre q = transposer4 (reglesP[0], reglesP[1], reglesP[2], reglesP[3]);
                // As the rows would hold them (see Moteur::glisser).
                gainEnAttente = { r.v[lisAttaque], v4 (FACTEUR_SUSTAIN) * r.v[lisSustain], r.v[lisMix], v4 (1.0) - r.v[lisMix] };
                enAttente = t.full * q.v[lisFull - 4] + t.low * q.v[lisLow - 4] + t.high * q.v[lisHigh - 4];
                ranger (ligne (gClip) + i, r.v[lisClip]);
                ranger (ligne (gSortie) + i, v4 (gainSortie));
            }
            else
                enAttente = t.full * pFull + t.low * pLow + t.high * pHigh;
            iEnAttente = i;
            attente = true;
        }
    };

    const auto N = static_cast<std::size_t> (n);
    std::size_t i = 0;
    for (; i + VOIES <= N; i += VOIES)
    {
        const V4 t0 = etape (i);
        const V4 t1 = etape (i + 1);
        const V4 t2 = etape (i + 2);
        const V4 t3 = etape (i + 3);
        quatre (i, t0, t1, t2, t3);
    }
    if (i < N)
    {
        // The missing samples' values repeat the last one's.
        const V4 t0 = etape (i);
        const V4 t1 = i + 1 < N ? etape (i + 1) : V4 {};
        const V4 t2 = i + 2 < N ? etape (i + 2) : V4 {};
        if constexpr (M == pasAPas)
            for (std::size_t k = N - i; k < VOIES; ++k)
            {
                reglesA[k] = reglesA[k - 1];
                reglesP[k] = reglesP[k - 1];
            }
        quatre (i, t0, t1, t2, V4 {});
    }
    if (attente)
        ranger (B + iEnAttente, appliquer (gainEnAttente, enAttente));
    for (std::size_t k = 0; k < 3; ++k)
    {
        chaines[k].rapide = rapide[VOIE[k]];
        chaines[k].lente = lente[VOIE[k]];
    }
}

// dest[i] = source[i] x output gain x B[i], soft-clipped with weight Q, a
// finite sample kept within the float range; from the last sample down, so
// that `source` may be `dest` D samples back. The output gain and Q are
// `sorties[0]` and `clips[0]` for the whole block, or each sample's while the
// settings glide.
template <bool Glisse>
void sortir (const float* source, float* dest, const double* B, int n, const double* sorties, const double* clips) noexcept
{
    const auto un = [&] (int i) {
        const double xd = static_cast<double> (source[i]);
        const double y = xd * (Glisse ? sorties[i] : sorties[0]) * B[i];
        dest[i] = static_cast<float> (saturer (ecreter (y, Glisse ? clips[i] : clips[0]), xd));
    };
    if (n <= 0)
        return;
    int i = n;
    // The soft clip's tanh stays in scalar code; without it, four at a time.
    bool clip = clips[0] > 0.0;
    if constexpr (Glisse)
        for (int j = 0; j < n; ++j)
            clip = clip || clips[j] > 0.0;
    if (! clip)
    {
        for (; i % static_cast<int> (VOIES) != 0; --i)
            un (i - 1);
        const V4 limite = v4 (MAX_FLOAT);
        while (i > 0)
        {
            i -= static_cast<int> (VOIES);
            F4 x;
            std::memcpy (&x, source + i, sizeof x);
            const V4 xd = enDoubles (x);
            V4 y = xd * (Glisse ? charger (sorties + i) : v4 (sorties[0])) * charger (B + i);
            const M4 deborde = (absolu (y) > limite) & (absolu (xd) <= limite);
            y = choisir (deborde, (V4)(((U4)y & u4 (0x8000000000000000ull)) | (U4)limite), y);
            const F4 sortie = enFloats (y);
            std::memcpy (dest + i, &sortie, sizeof sortie);
        }
    }
    for (; i > 0; --i)
        un (i - 1);
}

void traiterBloc (Bloc& b) noexcept
{
    const int n = b.n;
    const bool glisse = b.glisses != nullptr;
    double* const glisses = b.glisses;
    Chaine* const chaines = b.chaines;
    double* const* const nouveaux = b.nouveaux;
    const Fenetres w { b.valeursFenetre, b.suffixesFenetre, nouveaux, b.rangs };
    double* const R = b.redresses;
    double* const entrees = b.entrees;
    float* const* const canaux = b.canaux;
    if (b.stereo)
    {
        for (std::size_t i = 0; i < static_cast<std::size_t> (n); ++i)
        {
            entrees[2 * i] = static_cast<double> (canaux[0][i]);
            entrees[2 * i + 1] = static_cast<double> (canaux[1][i]);
        }
        redresserBloc<true> (chaines, entrees, n, R, b.garde);
    }
    else
    {
        for (std::size_t i = 0; i < static_cast<std::size_t> (n); ++i)
            entrees[i] = static_cast<double> (canaux[0][i]);
        redresserBloc<false> (chaines, entrees, n, R, b.garde);
    }
    const I4 k = maximiser (chaines, b.fenetre, b.rangFenetre, R, n, w);
    for (std::size_t c = 0; c < 3; ++c)
        convertir (chaines[c], nouveaux[c], k[VOIE[c]]);

    const Coefficients coefs { v4 (b.coefMonteeRapide), v4 (b.coefDescenteRapide), v4 (b.coefMonteeLente),
                               v4 (b.coefDescenteLente) };
    const double poids[3] = { b.full, b.low, b.high };
    const Gain gain { v4 (b.attaque), v4 (FACTEUR_SUSTAIN * b.sustain), v4 (b.mix), v4 (1.0 - b.mix) };
    double* const B = b.B;
    Lissage lissage { charger (b.valeurs),    charger (b.valeurs + 4), charger (b.visees),
                      charger (b.visees + 4), v4 (b.coefLissage),      b.pas };
    // Attack and Sustain at 0, or Mix at 0, leave every gain at exactly 1.
    if (b.pas)
        envelopperBloc<true, pasAPas> (chaines, coefs, poids, gain, w, glisses, lissage, b.gainSortie, B, n);
    else if (glisse)
        envelopperBloc<true, lignes> (chaines, coefs, poids, gain, w, glisses, lissage, b.gainSortie, B, n);
    else if ((b.attaque == 0.0 && b.sustain == 0.0) || b.mix == 0.0)
        envelopperBloc<false, fixe> (chaines, coefs, poids, gain, w, glisses, lissage, b.gainSortie, B, n);
    else
        envelopperBloc<true, fixe> (chaines, coefs, poids, gain, w, glisses, lissage, b.gainSortie, B, n);
    if (b.pas)
    {
        ranger (b.valeurs, lissage.a);
        ranger (b.valeurs + 4, lissage.p);
        b.pas = lissage.enCours;
    }

    // The lookahead: outputs come from the line first, then from this
    // block's own input, which also refills the line.
    const int D = b.latence;
    const int p = b.position;
    float* const retardes = b.retardes;
    const auto octets = [] (int nombre) { return static_cast<std::size_t> (nombre) * sizeof (float); };
    for (int c = 0; c < (b.stereo ? 2 : 1); ++c)
    {
        float* const ligne = b.retards[c];
        float* const canal = canaux[c];
        // From `debut` on, `source` feeds `dest`.
        const auto sortirDe = [&] (const float* source, float* dest, int debut, int nombre) {
            if (glisse)
                sortir<true> (source, dest, B + debut, nombre, glisses + gSortie * PAS_GLISSE + debut,
                              glisses + gClip * PAS_GLISSE + debut);
            else
                sortir<false> (source, dest, B + debut, nombre, &b.gainSortie, &b.clip);
        };
        if (n >= D)
        {
            std::memcpy (retardes, ligne + p, octets (D - p));
            std::memcpy (retardes + D - p, ligne, octets (p));
            std::memcpy (ligne, canal + n - D, octets (D));
            sortirDe (canal, canal + D, D, n - D);
            sortirDe (retardes, canal, 0, D);
        }
        else
        {
            for (int i = 0, q = p; i < n;)
            {
                const int morceau = n - i < D - q ? n - i : D - q;
                std::memcpy (retardes + i, ligne + q, octets (morceau));
                std::memcpy (ligne + q, canal + i, octets (morceau));
                i += morceau;
                q = q + morceau == D ? 0 : q + morceau;
            }
            sortirDe (retardes, canal, 0, n);
        }
    }
    b.position = n >= D ? 0 : (p + n) % D;

    if (b.gains != nullptr)
        for (int i = 0; i < n; ++i)
            b.gains[i] = static_cast<float> (B[i]);
}
} // namespace

#if defined(__AVX2__)
const Copie TAMBREL_COPIE { "avx2", &traiterBloc };
#elif defined(__SSE2__)
const Copie TAMBREL_COPIE { "sse2", &traiterBloc };
#else
const Copie TAMBREL_COPIE { "vecteurs", &traiterBloc };
#endif

} // namespace tambrel::interne
