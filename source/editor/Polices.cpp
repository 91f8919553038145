#include "Polices.h"

namespace tambrel
{

// Every font of the editor is made here, so a JUCE with FontOptions only
// changes these two functions.

juce::Font police (float taille, bool gras) { return juce::Font (taille, gras ? juce::Font::bold : juce::Font::plain); }

juce::Font chasse (float taille, bool gras)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), gras ? "Bold" : "Regular", taille);
}

} // namespace tambrel
