#pragma once

// Engine settings for a test, in the parameters' own units.

#include "engine/Reglages.h"

namespace tambrel::essai
{

inline Reglages regler (float attaque, float sustain, float mix = 100.0f, int focus = 0, float sortie = 0.0f, bool clip = false,
                        float vitesse = 50.0f)
{
    Reglages r;
    r.vitesse = vitesse;
    r.attaque = attaque;
    r.sustain = sustain;
    r.mix = mix;
    r.focus = focus;
    r.sortie = sortie;
    r.clip = clip;
    return r;
}

} // namespace tambrel::essai
