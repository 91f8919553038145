#pragma once

#include "Echec.h"
#include "processor/TambrelProcessor.h"

namespace fuzz
{

// One prepared processor for the whole fuzzing run, with JUCE initialised on
// this (the message) thread.
struct Banc
{
    juce::ScopedJuceInitialiser_GUI juce;
    TambrelProcessor processeur;

    Banc() { processeur.prepareToPlay (48000.0, 512); }

    static Banc& le()
    {
        static auto* banc = new Banc(); // never destroyed: libFuzzer may exit from any point
        return *banc;
    }
};

// Every parameter within its normalised range.
inline void verifierParametres (TambrelProcessor& p)
{
    for (auto* param : p.getParameters())
    {
        const float v = param->getValue();
        if (! (v >= 0.0f && v <= 1.0f))
            echec ("paramètre hors de [0, 1]");
    }
}

// A short block of a loud tone still comes out finite.
inline void verifierAudio (TambrelProcessor& p)
{
    juce::AudioBuffer<float> bloc (2, 256);
    for (int i = 0; i < bloc.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            bloc.setSample (c, i, 0.9f * std::sin (0.05f * static_cast<float> (i)));
    juce::MidiBuffer midi;
    p.processBlock (bloc, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < bloc.getNumSamples(); ++i)
            if (! std::isfinite (bloc.getSample (c, i)))
                echec ("sortie non finie pour une entrée finie");
}

} // namespace fuzz
