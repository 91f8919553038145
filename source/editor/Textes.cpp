#include "Textes.h"

#include <cmath>
#include <cstdlib>

namespace tambrel
{

namespace
{
juce::String moins()
{
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")); // U+2212 MINUS SIGN
}
} // namespace

juce::String signe (double valeur, int decimales)
{
    const double puissance = std::pow (10.0, decimales);
    const double r = std::round (valeur * puissance) / puissance;
    const juce::String prefixe = r > 0.0 ? juce::String ("+") : (r < 0.0 ? moins() : juce::String());
    return prefixe + juce::String (std::abs (r), decimales).replaceCharacter ('.', ',');
}

juce::String pourcentSigne (double valeur)
{
    const int n = juce::roundToInt (valeur);
    const juce::String prefixe = n >= 1 ? juce::String ("+") : (n < 0 ? moins() : juce::String());
    return prefixe + juce::String (std::abs (n)) + " %";
}

juce::String pourcent (double valeur)
{
    return juce::String (juce::roundToInt (valeur)) + " %";
}

juce::String decibels (double valeur)
{
    return signe (valeur, 1) + " dB";
}

} // namespace tambrel
