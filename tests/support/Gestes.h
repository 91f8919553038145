#pragma once

// What a host sees of the parameter changes: gesture begins and ends, and values.

#include <juce_audio_processors/juce_audio_processors.h>

namespace tambrel::essai
{

struct Gestes : juce::AudioProcessorListener
{
    explicit Gestes (juce::AudioProcessor& p) : processeur (p) { processeur.addListener (this); }
    ~Gestes() override { processeur.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changements; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++debuts; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++fins; }

    juce::AudioProcessor& processeur;
    int debuts = 0, fins = 0, changements = 0;
};

} // namespace tambrel::essai
