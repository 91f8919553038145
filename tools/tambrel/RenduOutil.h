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
    bool contourne = false; // the host's bypass: processBlockBypassed, and a hosted plug-in's bypass switch on
    bool compenser = true; // drop the latency at the start, flush it at the end
    std::function<void (double)> progres; // 0 … 1, called between blocks
};

struct BilanRendu
{
    int latence = 0;
    float picEntree = 0.0f, picSortie = 0.0f;
    juce::int64 echantillons = 0; // frames read, and written
};

// Where a render reads: `lire` fills up to n frames of the buffer from sample
// `debut` on and returns how many, 0 at the end.
struct SourceRendu
{
    int canaux = 2;
    double frequence = 48000.0;
    juce::int64 longueurPrevue = 0; // for the progress only; 0 when unknown
    std::function<int (juce::AudioBuffer<float>&, int debut, int n)> lire;
};

// Where it writes: n frames of the buffer from sample `debut` on, in order.
using PuitsRendu = std::function<void (const juce::AudioBuffer<float>&, int debut, int n)>;

// The parameter a host lists under `nom` ("Attack"), or nullptr: the way to
// find ours in a loaded bundle, whose formats list them in their own order.
juce::AudioProcessorParameter* parametreNomme (juce::AudioProcessor& p, const juce::String& nom);

// Sets a parameter, in its own units, the way a host's automation does
// (normalised value, host notified). Works on the linked processor and on a
// loaded bundle alike (found by name there).
void reglerParametre (juce::AudioProcessor& p, const char* id, float valeur);

// The parameter's value in its own units.
float valeurParametre (juce::AudioProcessor& p, const char* id);

// Streams the source through the processor as a host does: bus layout for the
// channel count, prepare at the rate, blocks of opts.bloc, never more than one
// block held. The sink receives as many frames as the source gave.
BilanRendu rendre (juce::AudioProcessor& p, const SourceRendu& source, const PuitsRendu& puits, const OptionsRendu& opts);

// The same for a buffer in memory; the output has the input's length and channels.
BilanRendu rendre (juce::AudioProcessor& p, const Audio& entree, Audio& sortie, const OptionsRendu& opts);

} // namespace tambrel::outil
