#pragma once

#include <array>

namespace tambrel
{

// Parameter IDs in host order; every part of the plug-in names parameters by these.
inline constexpr std::array<const char*, 7> IDS { "attaque", "sustain", "vitesse", "focus", "sortie", "mix", "clip" };

// Index of each ID in IDS (and in the processor's raw-value table).
enum IndexParametre
{
    pAttaque,
    pSustain,
    pVitesse,
    pFocus,
    pSortie,
    pMix,
    pClip
};

} // namespace tambrel
