#pragma once

#include "AudioFichier.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace tambrel::outil
{

struct OptionsRendu
{
    int bloc = 512;
    bool contourne = false;  // through processBlockBypassed, as a host's bypass
    bool compenser = true;   // drop the latency at the start, flush it at the end
    std::function<void (double)> progres; // 0 … 1, called between blocks
};

struct BilanRendu
{
    int latence = 0;
    float picEntree = 0.0f, picSortie = 0.0f;
};

// Sets a parameter, in its own units, the way a host's automation does
// (normalised value, host notified). Works on the linked processor and on a
// loaded bundle alike (found by name there).
void reglerParametre (juce::AudioProcessor& p, const char* id, float valeur);

// The parameter's value in its own units.
float valeurParametre (juce::AudioProcessor& p, const char* id);

// Runs the whole file through the processor as a host does: bus layout for the
// file's channel count, prepare at its rate, blocks of opts.bloc. The output has
// the input's length and channel count.
BilanRendu rendre (juce::AudioProcessor& p, const Audio& entree, Audio& sortie, const OptionsRendu& opts);

} // namespace tambrel::outil
