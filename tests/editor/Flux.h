#pragma once

// Filling the display feed for the editor tests: real audio through the
// processor, or columns written straight into the rings.

#include "Rendu.h"
#include "Signaux.h"
#include "processor/TambrelProcessor.h"

#include <utility>
#include <vector>

namespace tambrel::essai
{

using Reglage = std::pair<const char*, float>;

// Prepares `p` at `frequence` as a host does (rate known to the processor) and
// plays `secondes` of the drum-like loop in stereo, 512-sample blocks.
inline void jouer (TambrelProcessor& p, const std::vector<Reglage>& reglages, double secondes = 3.0, double gain = 1.0,
                   double frequence = 48000.0)
{
    for (const auto& [id, v] : reglages)
        regler (p, id, v);
    p.setRateAndBufferSizeDetails (frequence, 512);
    p.prepareToPlay (frequence, 512);
    const auto x = frappes (frequence, secondes, gain);
    std::vector<std::vector<float>> canaux { x, x };
    rendre (p, canaux, 512);
}

// Appends `colonnes` (oldest first) to the feed as the audio thread would:
// slots first, then the counter.
inline void poser (Affichage& a, const std::vector<LectureAffichage::Colonne>& colonnes)
{
    auto k = a.colonnesEcrites.load();
    for (const auto& c : colonnes)
    {
        const auto s = static_cast<std::size_t> (k % NB_COLONNES);
        a.picsEntree[s].store (c.picEntree);
        a.picsSortie[s].store (c.picSortie);
        a.gainsMax[s].store (c.gainMax);
        a.gainsMin[s].store (c.gainMin);
        a.colonnesEcrites.store (++k, std::memory_order_release);
    }
}

} // namespace tambrel::essai
