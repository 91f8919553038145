#pragma once

// The block path's sliding maxima: the 25 ms window of the three chains, side
// by side in the chains' lanes, and their levels in dB. Internal linkage
// throughout, as the vector vocabulary's: included by MoteurBloc.cpp only.

#include "MoteurInterne.h"
#include "Vecteurs.h"

namespace tambrel::interne
{
namespace
{
using namespace vecteurs;

// One value of each chain in their lanes, read from the chains' states.
inline V4 enVoies (const Chaine* chaines, double Chaine::*champ) noexcept
{
    static_assert (voieLow == 0 && voieFull == 1 && voieHigh == 2 && voieFullBis == 3);
    return V4 { chaines[1].*champ, chaines[0].*champ, chaines[2].*champ, chaines[0].*champ };
}

// Where the maxima go. Every maximum that differs from the one before is
// appended to its chain's list (`nouveaux`, from index 1; index 0 holds the
// level the block starts at), and `rangs` records for every sample and chain
// how long that list was then: the level a sample sees is the last maximum
// listed, in dB once its piece is done.
struct Fenetres
{
    double* suffixes;
    double* const* nouveaux;
    std::int64_t* rangs;
};

// The three chains' sliding maxima over a block, piece by piece (see
// Moteur::suffixesFenetre).
class Fenetrage
{
public:
    Fenetrage (Chaine* ch, std::size_t taille, std::size_t rangDepart, const double* redresses, const Fenetres& listes) noexcept
        : chaines (ch),
          fenetre (taille),
          rang (rangDepart),
          R (redresses),
          w (listes),
          prefixe (enVoies (ch, &Chaine::prefixe)),
          dernier (enVoies (ch, &Chaine::dernierMax))
    {
        for (std::size_t c = 0; c < 3; ++c)
            w.nouveaux[c][0] = chaines[c].dernierDb;
    }

    // The maxima of samples [debut, fin), listed, and the new ones turned to
    // dB, four at a time.
    void morceau (std::size_t debut, std::size_t fin) noexcept
    {
        // The last one listed is in dB already; a sample whose maximum is
        // unchanged rewrites it as it was, so it is put back.
        const I4 avant = compte;
        double enDb[3];
        for (std::size_t c = 0; c < 3; ++c)
            enDb[c] = w.nouveaux[c][avant[VOIE[c]]];
        maximiser (debut, fin);
        for (std::size_t c = 0; c < 3; ++c)
        {
            double* const liste = w.nouveaux[c];
            liste[avant[VOIE[c]]] = enDb[c];
            for (std::int64_t j = avant[VOIE[c]] + 1; j <= compte[VOIE[c]]; j += static_cast<std::int64_t> (VOIES))
                ranger (liste + j, decibels (charger (liste + j)));
        }
    }

    // The chains' window states after the block.
    void rendre (std::size_t& rangFenetre) const noexcept
    {
        rangFenetre = rang;
        for (std::size_t c = 0; c < 3; ++c)
        {
            chaines[c].prefixe = prefixe[VOIE[c]];
            chaines[c].dernierMax = dernier[VOIE[c]];
            chaines[c].dernierDb = w.nouveaux[c][compte[VOIE[c]]];
        }
    }

private:
    void maximiser (std::size_t debut, std::size_t fin) noexcept
    {
        // Locals, so that the stores below are not taken to change them.
        V4 p = prefixe, d = dernier;
        I4 k = compte;
        std::size_t r = rang;
        double* const suffixes = w.suffixes;
        double* const nouveaux0 = w.nouveaux[0];
        double* const nouveaux1 = w.nouveaux[1];
        double* const nouveaux2 = w.nouveaux[2];
        std::int64_t* const rangs = w.rangs;

        for (std::size_t i = debut; i < fin;)
        {
            const std::size_t morceau = moindre (fin - i, fenetre - r);
            if (r == 0)
                p = v4 (0.0); // levels are never negative: the block's first value wins
#pragma GCC unroll 2
            for (std::size_t j = 0; j < morceau; ++j)
            {
                const V4 v = charger (R + (i + j) * VOIES);
                // The suffix maximum that this value replaces was read by the
                // sample before.
                ranger (suffixes + (r + j) * VOIES, v);
                p = plusGrand (p, v);
                const V4 m = plusGrand (charger (suffixes + (r + j + 1) * VOIES), p);
                // A lane's mask is -1 where its maximum changed: subtracting
                // it counts the change.
                k -= (I4)(m != d);
                d = m;
                // Unchanged maxima rewrite themselves.
                nouveaux0[k[VOIE[0]]] = m[VOIE[0]];
                nouveaux1[k[VOIE[1]]] = m[VOIE[1]];
                nouveaux2[k[VOIE[2]]] = m[VOIE[2]];
                ranger (rangs + (i + j) * VOIES, k);
            }
            r += morceau;
            i += morceau;
            if (r == fenetre)
            {
                // Window block complete: its suffix maxima, in place of its
                // values, serve the next block's windows.
                V4 suite = v4 (0.0);
#pragma GCC unroll 4
                for (std::size_t j = fenetre; j-- > 0;)
                {
                    suite = plusGrand (suite, charger (suffixes + j * VOIES));
                    ranger (suffixes + j * VOIES, suite);
                }
                r = 0;
            }
        }
        prefixe = p;
        dernier = d;
        compte = k;
        rang = r;
    }

    Chaine* chaines;
    std::size_t fenetre, rang;
    const double* R;
    Fenetres w;
    V4 prefixe, dernier;
    I4 compte {};
};

} // namespace
} // namespace tambrel::interne
