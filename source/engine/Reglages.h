#pragma once

#include <cstdint>

namespace tambrel
{

// Settings for one chunk, in the parameters' own units. The engine cleans and
// clamps every field itself, so any record is safe to hand over.
struct Reglages
{
    float attaque = 0.0f; // percent, -100 ... 100
    float sustain = 0.0f; // percent, -100 ... 100
    float vitesse = 50.0f; // percent, 0 ... 100
    std::int32_t focus = 0; // 0 full band, 1 low, 2 high
    float sortie = 0.0f; // dB, -18 ... 18
    float mix = 100.0f; // percent, 0 dry ... 100 wet
    bool clip = false;
};

} // namespace tambrel
