#pragma once

#include "ids/Ids.h"

#include <cstdint>

namespace tambrel
{

// Settings for one chunk, in the parameters' own units (PARAMETRES gives their
// ranges), each at its parameter's default. The engine cleans and clamps every
// field itself, so any record is safe to hand over.
struct Reglages
{
    float attaque = PARAMETRES[pAttaque].defaut; // percent
    float sustain = PARAMETRES[pSustain].defaut; // percent
    float vitesse = PARAMETRES[pVitesse].defaut; // percent
    std::int32_t focus = static_cast<std::int32_t> (PARAMETRES[pFocus].defaut); // 0 full band, 1 low, 2 high
    float sortie = PARAMETRES[pSortie].defaut; // dB
    float mix = PARAMETRES[pMix].defaut; // percent, 0 dry ... 100 wet
    bool clip = PARAMETRES[pClip].defaut > 0.5f;
};

} // namespace tambrel
