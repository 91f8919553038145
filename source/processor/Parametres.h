#pragma once

#include "ids/Ids.h"
#include "engine/Reglages.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace tambrel
{

// The parameters of PARAMETRES, in host order, with their ranges, labels and host texts.
juce::AudioProcessorValueTreeState::ParameterLayout reglages();

// Host texts: "+25", "0", "-30" / "+1.5", "0.0", "-3.2" / "50".
juce::String texteEntierSigne (float valeur, int);
juce::String texteDecimalSigne (float valeur, int);
juce::String texteEntier (float valeur, int);

// A raw value on its parameter's steps: a float to its step, a choice to an
// item (NaN to the first), a switch to 0 or 1. Real-time safe.
float quantifier (const Parametre& p, float brute) noexcept;

// Engine settings from the raw parameter values (one relaxed load each),
// quantised to the parameters' steps. Real-time safe.
Reglages quantifier (const std::vector<std::atomic<float>*>& valeursBrutes) noexcept;

} // namespace tambrel
