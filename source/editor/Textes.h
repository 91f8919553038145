#pragma once

#include <juce_core/juce_core.h>

namespace tambrel
{

// `valeur` rounded half away from zero to `decimales` decimals, with "+" when
// positive, "−" (U+2212) when negative, nothing at zero, and a decimal comma:
// signe (3.5, 1) is "+3,5", signe (-0.04, 1) is "0,0".
juce::String signe (double valeur, int decimales);

// Value texts under the knobs, from the value in the parameter's own units.
// Whole numbers round half to even, as juce::roundToInt does.
// Not the host's texts (texteEntierSigne, texteDecimalSigne): those are plain on purpose.
juce::String pourcentSigne (double valeur); // "+35 %", "−20 %", "0 %"
juce::String pourcent (double valeur); // "62 %"
juce::String decibels (double valeur); // "+3,5 dB", "0,0 dB", "−12,0 dB"

} // namespace tambrel
