#include "Affichage.h"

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
    colMaxEntree = colMaxSortie = colMaxGain = 0.0f;
    colMinGain = 1000000000.0f;
}

void Affichage::ecrire (const float* niveaux, const float* gains, int n) noexcept
{
    const int longueur = static_cast<int> (retardNiveaux.size());
    for (int i = 0; i < n; ++i)
    {
        // Align the input level with the engine's lookahead.
        float niveau = niveaux[i];
        if (longueur > 0)
        {
            std::swap (niveau, retardNiveaux[static_cast<std::size_t> (positionNiveaux)]);
            if (++positionNiveaux >= longueur)
                positionNiveaux = 0;
        }
        const float gain = gains[i];
        const float faconne = niveau * gain;

        // NaN never replaces an extreme: the comparisons are false.
        if (niveau > colMaxEntree)
            colMaxEntree = niveau;
        if (faconne > colMaxSortie)
            colMaxSortie = faconne;
        if (gain > colMaxGain)
            colMaxGain = gain;
        if (gain < colMinGain)
            colMinGain = gain;

        if (++compteColonne >= echantillonsParColonne)
            terminerColonne();
    }
}

void Affichage::terminerColonne() noexcept
{
    const std::int32_t k = colonnesEcrites.load (std::memory_order_relaxed);
    const auto s = static_cast<std::size_t> (k % NB_COLONNES);
    picsEntree[s].store (colMaxEntree, std::memory_order_relaxed);
    picsSortie[s].store (colMaxSortie, std::memory_order_relaxed);
    gainsMax[s].store (colMaxGain > 0.0f ? std::max (20.0f * std::log10 (colMaxGain), -60.0f) : -60.0f,
                       std::memory_order_relaxed);
    const float m = std::min (colMinGain, 1000000.0f);
    gainsMin[s].store (m > 0.0f ? std::max (20.0f * std::log10 (m), -60.0f) : -60.0f, std::memory_order_relaxed);

    // Past the largest count, continue at 2048 so the slot sequence and every
    // reader's look-back stay valid.
    colonnesEcrites.store (k == std::numeric_limits<std::int32_t>::max() ? NB_COLONNES : k + 1, std::memory_order_release);

    compteColonne = 0;
    colMaxEntree = colMaxSortie = colMaxGain = 0.0f;
    colMinGain = 1000000000.0f;
}

} // namespace tambrel
