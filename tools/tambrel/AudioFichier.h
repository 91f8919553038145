#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace tambrel::outil
{

struct Audio
{
    juce::AudioBuffer<float> canaux;
    double frequence = 48000.0;
};

// WAV or AIFF, 16/24/32-bit PCM or 32-bit float, mono or stereo. Throws Erreur
// with the reason otherwise.
Audio lireAudio (const juce::File& fichier);

// 32-bit float WAV, written under a temporary name and renamed once complete,
// so a failure never leaves a partial file under the wanted name.
void ecrireAudio (const juce::File& fichier, const Audio& audio);

} // namespace tambrel::outil
