#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in window. Its controls are nested classes, each in a file of its
// own: Bouton.h (knob), Interrupteur.h (switch), Selecteur.h (selector).
class TambrelEditor : public juce::AudioProcessorEditor
{
public:
    class Bouton;
    class Interrupteur;
    class Selecteur;
};
