#pragma once

#include "AudioFichier.h"

#include <juce_graphics/juce_graphics.h>

class TambrelProcessor;

namespace tambrel::outil
{

// The plug-in's window as a host would show it once `entree` has played
// through `p` (at its own rate, in 512-sample blocks): 980 × 624 at scale 1,
// the waveform display ending with the end of the file. Message thread.
juce::Image capturer (TambrelProcessor& p, const Audio& entree);

// The image as a PNG file, written under a temporary name and renamed once complete.
void ecrirePng (const juce::File& fichier, const juce::Image& image);

} // namespace tambrel::outil
