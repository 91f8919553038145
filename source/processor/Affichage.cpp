#include "processor/Affichage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tambrel
{

Affichage::Affichage()
{
    for (int s = 0; s < NB_COLONNES; ++s)
    {
        const auto i = static_cast<std::size_t> (s);
        picsEntree[i].store (0.0f, std::memory_order_relaxed);
        picsSortie[i].store (0.0f, std::memory_order_relaxed);
        gainsMax[i].store (0.0f, std::memory_order_relaxed);
        gainsMin[i].store (0.0f, std::memory_order_relaxed);
    }
}

void Affichage::preparer (double sampleRate, int latence)
{
    retardNiveaux.assign (static_cast<std::size_t> (latence > 0 ? latence : 0), 0.0f);
    positionNiveaux = 0;
    const double n = std::nearbyint (0.0025 * sampleRate);
    echantillonsParColonne = (std::isfinite (n) && n >= 1.0) ? static_cast<int> (std::min (n, 1.0e9)) : 1;
    compteColonne = 0;
    colonne = colonneVide;
}

void Affichage::ecrire (const float* niveaux, const float* gains, int n) noexcept
{
    const int longueur = static_cast<int> (retardNiveaux.size());
    if (n <= 0)
        return;
    if (longueur == 0)
    {
        parcourir (niveaux, gains, n);
        return;
    }

    // The levels that line up with these gains: the delay line's contents from
    // positionNiveaux on (wrapping), then this chunk's own levels, `longueur`
    // samples late. The line is read whole before it is rewritten.
    float* ligne = retardNiveaux.data();
    const int duRetard = std::min (n, longueur);
    const int avantTour = std::min (duRetard, longueur - positionNiveaux);
    parcourir (ligne + positionNiveaux, gains, avantTour);
    parcourir (ligne, gains + avantTour, duRetard - avantTour);
    parcourir (niveaux, gains + duRetard, n - duRetard);

    // The line keeps the newest levels, each where the per-sample swap would
    // have left it.
    const int premier = n - duRetard;
    // With a line of 5, position 3 and n = 7, the last 5 levels are kept: premier is 2, debut 0,
    // and the next read starts at 0, on the oldest of them.
    const int debut = (positionNiveaux + premier) % longueur;
    const int jusquAuTour = std::min (duRetard, longueur - debut);
    std::copy (niveaux + premier, niveaux + premier + jusquAuTour, ligne + debut);
    std::copy (niveaux + premier + jusquAuTour, niveaux + n, ligne);
    positionNiveaux = (positionNiveaux + n) % longueur;
}

void Affichage::parcourir (const float* niveaux, const float* gains, int n) noexcept
{
    while (n > 0)
    {
        const int k = std::min (n, std::max (1, echantillonsParColonne - compteColonne));
        passes->balayer (colonne, niveaux, gains, k);
        niveaux += k;
        gains += k;
        n -= k;
        compteColonne += k;
        if (compteColonne >= echantillonsParColonne)
            terminerColonne();
    }
}

void Affichage::terminerColonne() noexcept
{
    const std::int32_t k = colonnesEcrites.load (std::memory_order_relaxed);
    const auto s = static_cast<std::size_t> (k % NB_COLONNES);
    picsEntree[s].store (colonne.maxEntree, std::memory_order_relaxed);
    picsSortie[s].store (colonne.maxSortie, std::memory_order_relaxed);
    gainsMax[s].store (colonne.maxGain > 0.0f ? std::max (20.0f * std::log10 (colonne.maxGain), -60.0f) : -60.0f,
                       std::memory_order_relaxed);
    const float m = std::min (colonne.minGain, 1000000.0f);
    gainsMin[s].store (m > 0.0f ? std::max (20.0f * std::log10 (m), -60.0f) : -60.0f, std::memory_order_relaxed);

    // Past the largest count, continue at 2048 so the slot sequence and every
    // reader's look-back stay valid.
    colonnesEcrites.store (k == std::numeric_limits<std::int32_t>::max() ? NB_COLONNES : k + 1, std::memory_order_release);

    compteColonne = 0;
    colonne = colonneVide;
}

} // namespace tambrel
