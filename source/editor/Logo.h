#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tambrel
{

// Draws the logo: the nine-bar icon in a gradient from `degradeDebut`
// (bottom-left) to `degradeFin` (top-right), then the word "Tambrel" in
// `couleurTexte`. `origine` is the icon's left edge at its vertical middle;
// `hauteur` is the word's cap height in pixels, the icon being 1.5 × `hauteur`
// high. Message thread.
void dessinerLogo (juce::Graphics& g, juce::Point<float> origine, float hauteur, juce::Colour couleurTexte,
                   juce::Colour degradeDebut, juce::Colour degradeFin);

} // namespace tambrel
