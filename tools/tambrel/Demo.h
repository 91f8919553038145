#pragma once

#include "AudioFichier.h"

namespace tambrel::outil
{

// Four seconds of drums at 48 kHz stereo (kick, snare, hats), the same every time.
Audio boucleBatterie();

// The text beside the demo's files that says which settings made each one.
inline constexpr const char* fichierReglagesDemo = "reglages.txt";

// Renders the loop at a few telling settings into `dossier`, with the text
// fichierReglagesDemo, and returns one summary line per file.
juce::StringArray demo (const juce::File& dossier);

} // namespace tambrel::outil
