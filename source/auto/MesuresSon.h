#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace tambrel::autopunch
{

// What kind of sound a recording is, in six numbers.
struct Mesures
{
    double graves = 0.0; // share of the band below ~150 Hz
    double mediums = 0.0; // ~150 Hz to 5 kHz
    double aigus = 0.0; // above ~5 kHz
    double tenue = 1.0; // among loud moments, the fraction within 10 dB of the recent peak
    double montee = 0.0; // median rise of the hits, dB
    double coincidence = 1.0; // share of mid+high energy that arrives with the low band's peaks
};

// Measures the first two channels of a non-empty recording at rate fs. Too
// little material (under 12 frames of 5 ms) or silence give the neutral values
// of a default Mesures. Worker thread; allocates. When `annule` is given and
// becomes true, stops within a quarter second of audio and returns the
// neutral values.
Mesures mesurer (const juce::AudioBuffer<float>& enregistrement, double fs, const std::atomic<bool>* annule = nullptr);

} // namespace tambrel::autopunch
