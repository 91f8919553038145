#include "Textes.h"

#include "Ecriture.h"

#include <cmath>
#include <cstdlib>

namespace tambrel
{

using velmoro::texte::signeDe;
using velmoro::texte::utf8;

juce::String signe (double valeur, int decimales)
{
    const double puissance = std::pow (10.0, decimales);
    const double r = std::round (valeur * puissance) / puissance;
    return utf8 (signeDe (r)) + juce::String (std::abs (r), decimales).replaceCharacter ('.', ',');
}

juce::String pourcentSigne (double valeur)
{
    const int n = juce::roundToInt (valeur);
    return utf8 (signeDe (n)) + juce::String (std::abs (n)) + " %";
}

juce::String pourcent (double valeur) { return juce::String (juce::roundToInt (valeur)) + " %"; }

juce::String decibels (double valeur) { return signe (valeur, 1) + " dB"; }

} // namespace tambrel
