#pragma once

// The block path's filters: the state-variable filters of the low and high
// chains, both bands on both channels in one vector, and the rectified,
// clamped input of the three chains that they feed. Internal linkage
// throughout, as the vector vocabulary's: included by MoteurBloc.cpp only.

#include "engine/MoteurInterne.h"
#include "engine/VecteursMoteur.h"

#include <cstring>

namespace tambrel::interne
{
namespace
{
using namespace vecteurs;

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

// The filters' coefficients in their lanes: a1, a2 and a3 doubled, -k halved.
// The step then works out twice the band-pass and low-pass outputs, which
// takes one operation off the filters' chain of dependent steps; scaling by
// two is exact, so every value is the same bits as the reference's: the
// step's multiply-adds are never fused, in any copy.
struct Filtres
{
    V4 deuxA1, deuxA2, deuxA3, moinsDemiK;
};

// One trapezoidal SVF step on all four lanes. Guarded, a NaN or runaway input
// resets the lane to silence and tiny states flush to zero so that denormals
// never build up, as in the scalar path; `agi` marks the lanes where a guard
// changed a state. Unguarded, the step leaves the checks off its critical path
// and only tracks the smallest nonzero (see below) and the largest state
// magnitudes; the caller runs the samples again guarded if a guard could have
// acted.
template <bool Stereo, bool Garde>
TAMBREL_EN_LIGNE V4 filtrer (const Filtres& f, V4& ic1, V4& ic2, V4 x, V4& plusPetitEtat, V4& plusGrandEtat, M4& agi) noexcept
{
    const V4 e = x - ic2;
    // Fused, bp2 would wait on the product of ic1 one step longer: the guarded
    // steps, which lengthen the chain from one sample to the next, ran slower.
    const V4 bp2 = f.deuxA1 * ic1 + f.deuxA2 * e;
    // Unfused, as the reference rounds: a fused step leaves the integrators at
    // another residue, which a DC at the level ceiling carries to the output
    // (tens of ulps through the high band).
    const V4 lp2 = f.deuxA3 * e + (f.deuxA2 * ic1 + (ic2 + ic2));
    const V4 n1 = bp2 - ic1;
    const V4 n2 = lp2 - ic2;
    const V4 lp = lp2 * v4 (0.5);
    using V = Voies<Stereo>;
    const V4 sortie = melanger<V::sortie (0), V::sortie (1), V::sortie (2), V::sortie (3)> (lp, f.moinsDemiK * bp2 + x - lp);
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

// |v|, NaN read as silence.
inline V4 redresser (V4 v) noexcept
{
    const V4 a = absolu (v);
    return (V4)((M4)a & (a == a));
}

// The rectified, clamped input of the three chains, sample by sample: a
// vector per sample in the chains' lanes, written to R, from the filter states
// ic1, ic2. In mono, `droite` is not read.
template <bool Stereo, bool Garde>
struct Redressage
{
    const Filtres& f;
    const float* gauche;
    const float* droite;
    double* R;
    V4 ic1, ic2;
    V4 plusPetitEtat = v4 (__builtin_inf()), plusGrandEtat = v4 (0.0);
    M4 agi {};

    // Sample i's input in the filters' lanes: (left, right, left, right), or
    // the one channel in every lane.
    static TAMBREL_EN_LIGNE V4 entree (const float* gauche, const float* droite, std::size_t i) noexcept
    {
        const double g = static_cast<double> (gauche[i]);
        if constexpr (Stereo)
        {
            const double d = static_cast<double> (droite[i]);
            return V4 { g, d, g, d };
        }
        else
            return v4 (g);
    }

#if defined(__AVX__)
    // The same for samples i to i + 3, converted four at a time.
    struct Entrees
    {
        V4 x[VOIES];
        V4 operator[] (std::size_t s) const noexcept { return x[s]; }
    };
    TAMBREL_EN_LIGNE Entrees entrees (std::size_t i) const noexcept
    {
        F4 quatre;
        std::memcpy (&quatre, gauche + i, sizeof quatre);
        const V4 g = enDoubles (quatre);
        if constexpr (Stereo)
        {
            std::memcpy (&quatre, droite + i, sizeof quatre);
            const V4 d = enDoubles (quatre);
            const V4 pairs = melanger<0, VOIES, 2, VOIES + 2> (g, d), impairs = melanger<1, VOIES + 1, 3, VOIES + 3> (g, d);
            return { { melanger<0, 1, 0, 1> (pairs, pairs), melanger<0, 1, 0, 1> (impairs, impairs),
                       melanger<2, 3, 2, 3> (pairs, pairs), melanger<2, 3, 2, 3> (impairs, impairs) } };
        }
        else
            return { { melanger<0, 0, 0, 0> (g, g), melanger<1, 1, 1, 1> (g, g), melanger<2, 2, 2, 2> (g, g),
                       melanger<3, 3, 3, 3> (g, g) } };
    }
#else
    // In two-double halves the four would hold eight registers over the
    // group: each sample's is read as its step comes.
    struct Entrees
    {
        const float* gauche;
        const float* droite;
        std::size_t i;
        V4 operator[] (std::size_t s) const noexcept { return entree (gauche, droite, i + s); }
    };
    TAMBREL_EN_LIGNE Entrees entrees (std::size_t i) const noexcept { return { gauche, droite, i }; }
#endif

    TAMBREL_EN_LIGNE void etape (std::size_t i) noexcept { etape (i, entree (gauche, droite, i)); }

    TAMBREL_EN_LIGNE void etape (std::size_t i, V4 x) noexcept
    {
        const V4 sortie = filtrer<Stereo, Garde> (f, ic1, ic2, x, plusPetitEtat, plusGrandEtat, agi);
        // Unguarded, nothing here is NaN: it would have reached the states.
        const auto redresse = [] (V4 v) { return Garde ? redresser (v) : absolu (v); };
        V4 r;
        if constexpr (Stereo)
        {
            // The louder channel: the chains' lanes of each channel side by
            // side (the band's output, or the input for the full band), then
            // the larger of the two.
            static_assert (basGauche == 0 && basDroite == 1 && hautGauche == 2 && hautDroite == 3);
            const V4 gauches = melanger<basGauche, VOIES, hautGauche, VOIES + 2> (sortie, x);
            const V4 droites = melanger<basDroite, VOIES + 1, hautDroite, VOIES + 3> (sortie, x);
            r = plusGrand (redresse (gauches), redresse (droites));
        }
        else
        {
            // The chains' lanes: the two bands' outputs, and the input for the full band.
            static_assert (voieLow == 0 && voieFull == 1 && voieHigh == 2 && voieFullBis == 3);
            using V = Voies<false>;
            r = melanger<V::bg, VOIES + voieFull, V::hg, VOIES + voieFullBis> (redresse (sortie), redresse (x));
        }
        ranger (R + i * VOIES, plusPetit (r, v4 (NIVEAU_MAX)));
    }

    // The states after the samples stepped go to etat1 and etat2. Unguarded,
    // returns true instead, leaving those as they were, if a guard could have
    // acted; guarded, returns whether a guard acted (on the channels in use).
    TAMBREL_EN_LIGNE bool conclure (V4& etat1, V4& etat2) const noexcept
    {
        using V = Voies<Stereo>;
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
};

// The filters' side of the three chains over a block, piece by piece: a
// piece runs the unguarded filters, and again guarded if a guard could have
// acted; after a piece where a guard acted (tiny or wild states, which last:
// a fade, a reverb tail), the next one runs guarded at once. `garde` carries
// that from block to block.
template <bool Stereo>
struct Filtrage
{
    using V = Voies<Stereo>;
    Filtres f;
    V4 ic1, ic2;
    const float* gauche;
    const float* droite;
    double* R;
    bool garde;

    // The input: canaux[0], and canaux[1] in stereo.
    Filtrage (const Chaine* chaines, const float* const* canaux, double* r, bool g) noexcept
        : f { V::parBande (2.0 * chaines[1].a1, 2.0 * chaines[2].a1), V::parBande (2.0 * chaines[1].a2, 2.0 * chaines[2].a2),
              V::parBande (2.0 * chaines[1].a3, 2.0 * chaines[2].a3), V::parBande (-0.5 * chaines[1].k, -0.5 * chaines[2].k) },
          ic1 (V::parCanal (chaines[1].ic1, chaines[2].ic1)),
          ic2 (V::parCanal (chaines[1].ic2, chaines[2].ic2)),
          gauche (canaux[0]),
          droite (Stereo ? canaux[1] : canaux[0]),
          R (r),
          garde (g)
    {
    }

    // Samples [debut, fin). Beside the j-th group of four, for j < groupes,
    // runs aCote (j): independent work that fills the gaps in the filters'
    // chain of dependent steps. A guarded rerun runs the filters alone.
    template <typename A>
    TAMBREL_EN_LIGNE void morceau (std::size_t debut, std::size_t fin, std::size_t groupes, A&& aCote) noexcept
    {
        if (garde)
            garde = passe<true> (debut, fin, groupes, aCote);
        else if (passe<false> (debut, fin, groupes, aCote))
            garde = passe<true> (debut, fin, 0, aCote);
    }

    void rendre (Chaine* chaines) const noexcept
    {
        Chaine& bas = chaines[1];
        Chaine& haut = chaines[2];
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

private:
    template <bool Garde, typename A>
    TAMBREL_EN_LIGNE bool passe (std::size_t debut, std::size_t fin, std::size_t groupes, A& aCote) noexcept
    {
        Redressage<Stereo, Garde> r { f, gauche, droite, R, ic1, ic2 };
        std::size_t i = debut;
        for (std::size_t j = 0; j < groupes; ++j)
        {
            // Sample by sample, so that both chains' steps sit close
            // together in the processor's queues.
            if (i + VOIES <= fin)
            {
                const auto x = r.entrees (i);
                aCote.template dansGroupe<0> (j);
                r.etape (i, x[0]);
                aCote.template dansGroupe<1> (j);
                r.etape (i + 1, x[1]);
                aCote.template dansGroupe<2> (j);
                r.etape (i + 2, x[2]);
                aCote.template dansGroupe<3> (j);
                r.etape (i + 3, x[3]);
                i += VOIES;
            }
            else
            {
                aCote.template dansGroupe<0> (j);
                aCote.template dansGroupe<1> (j);
                aCote.template dansGroupe<2> (j);
                aCote.template dansGroupe<3> (j);
            }
        }
        for (; i + VOIES <= fin; i += VOIES)
        {
            const auto x = r.entrees (i);
            for (std::size_t s = 0; s < VOIES; ++s)
                r.etape (i + s, x[s]);
        }
        for (; i < fin; ++i)
            r.etape (i);
        return r.conclure (ic1, ic2);
    }
};

} // namespace
} // namespace tambrel::interne
