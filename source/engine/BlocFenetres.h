#pragma once

// The block path's sliding maxima: the 25 ms window of the three chains, side
// by side in the chains' lanes, and their levels in dB. Internal linkage
// throughout, as the vector vocabulary's: included by MoteurBloc.cpp only.

#include "engine/MoteurInterne.h"
#include "engine/VecteursMoteur.h"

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
// listed, in dB once its piece is done. Each list holds the maxima as they are
// from LISTE on, where the window stage writes them, and in dB below, where
// the envelopes read them: the two stages may run side by side.
struct Fenetres
{
    double* suffixes;
    double* nouveaux; // the three chains' lists, 2 x LISTE apart
    std::int64_t* rangs;

    double* liste (std::size_t chaine) const noexcept { return nouveaux + chaine * 2 * LISTE; }
};

// The three chains' sliding maxima over a block, piece by piece (see
// Moteur::suffixesFenetre): a piece's samples one at a time (etape) or all
// together (morceau), between commencer and terminer.
class Fenetrage
{
public:
    Fenetrage (Chaine* ch, std::size_t taille, std::size_t rangDepart, const double* redresses, const Fenetres& listes) noexcept
        : chaines (ch),
          fenetre (taille),
          rang (rangDepart),
          R (redresses),
          w (listes),
          suffixes (listes.suffixes),
          lineaires (listes.nouveaux + LISTE),
          // Levels are never negative: at a segment's start, its first value wins.
          prefixe (rangDepart == 0 ? v4 (0.0) : enVoies (ch, &Chaine::prefixe)),
          dernier (enVoies (ch, &Chaine::dernierMax))
    {
        for (std::size_t c = 0; c < 3; ++c)
            w.liste (c)[0] = chaines[c].dernierDb;
    }

    void commencer() noexcept { avant = compte; }

    // Sample i's maxima, listed.
    TAMBREL_EN_LIGNE void etape (std::size_t i) noexcept
    {
        etapeSur (i, rang, prefixe, dernier, compte);
        if (__builtin_expect (++rang == fenetre, 0))
            finirSegment();
    }

    // Samples [debut, fin), as etape.
    void morceau (std::size_t debut, std::size_t fin) noexcept
    {
        // Locals, so that the stores of etapeSur are not taken to change them.
        V4 p = prefixe, d = dernier;
        I4 k = compte;
        std::size_t r = rang;
        for (std::size_t i = debut; i < fin;)
        {
            // Up to the piece's end or the segment's, whichever comes first.
            const std::size_t longueur = moindre (fin - i, fenetre - r);
#pragma GCC unroll 2
            for (std::size_t j = 0; j < longueur; ++j)
                etapeSur (i + j, r + j, p, d, k);
            r += longueur;
            i += longueur;
            if (r == fenetre)
            {
                rang = r;
                prefixe = p;
                finirSegment();
                r = rang;
                p = prefixe;
            }
        }
        prefixe = p;
        dernier = d;
        compte = k;
        rang = r;
    }

    // The maxima listed since commencer, turned to dB, four at a time.
    void terminer() noexcept
    {
        for (std::size_t c = 0; c < 3; ++c)
            for (std::int64_t j = avant[VOIE[c]] + 1; j <= compte[VOIE[c]]; j += static_cast<std::int64_t> (VOIES))
                ranger (w.liste (c) + j, decibels (charger (w.liste (c) + LISTE + j)));
    }

    // The chains' window states after the block.
    void rendre (std::size_t& rangFenetre) const noexcept
    {
        rangFenetre = rang;
        for (std::size_t c = 0; c < 3; ++c)
        {
            chaines[c].prefixe = prefixe[VOIE[c]];
            chaines[c].dernierMax = dernier[VOIE[c]];
            chaines[c].dernierDb = w.liste (c)[compte[VOIE[c]]];
        }
    }

private:
    // etape on the state given: sample i, at place r of its segment (see
    // Moteur::suffixesFenetre), the running maximum p, the window's maximum d
    // and the lists' lengths k.
    TAMBREL_EN_LIGNE void etapeSur (std::size_t i, std::size_t r, V4& p, V4& d, I4& k) const noexcept
    {
        const V4 v = charger (R + i * VOIES);
        // The suffix maximum that this value replaces was read by the
        // sample before.
        ranger (suffixes + r * VOIES, v);
        p = plusGrand (p, v);
        const V4 m = plusGrand (charger (suffixes + (r + 1) * VOIES), p);
        // A lane's mask is -1 where its maximum changed: subtracting it
        // counts the change.
        k -= (I4)(m != d);
        d = m;
        // Unchanged maxima rewrite themselves.
        lineaires[k[VOIE[0]]] = m[VOIE[0]];
        lineaires[2 * LISTE + static_cast<std::size_t> (k[VOIE[1]])] = m[VOIE[1]];
        lineaires[4 * LISTE + static_cast<std::size_t> (k[VOIE[2]])] = m[VOIE[2]];
        ranger (w.rangs + i * VOIES, k);
    }

    // Segment complete: its suffix maxima, in place of its values, serve
    // the next segment's windows, which start again from 0.
    void finirSegment() noexcept
    {
        V4 suite = v4 (0.0);
#pragma GCC unroll 4
        for (std::size_t j = fenetre; j-- > 0;)
        {
            suite = plusGrand (suite, charger (suffixes + j * VOIES));
            ranger (suffixes + j * VOIES, suite);
        }
        rang = 0;
        prefixe = v4 (0.0);
    }

    Chaine* chaines;
    std::size_t fenetre, rang;
    const double* R;
    Fenetres w;
    // w's window and lists again, in the form etapeSur uses: with the addresses
    // worked out from w there, GCC's loop with the three stages side by side
    // grows by 8 to 16 instructions a group of four, most of them spills.
    double* suffixes;
    double* lineaires; // the first chain's maxima as they are; the others' follow, 2 x LISTE apart
    V4 prefixe, dernier;
    I4 compte {}, avant {};
};

} // namespace
} // namespace tambrel::interne
