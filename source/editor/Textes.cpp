#include "editor/Textes.h"

#include "commun/Ecriture.h"

#include <cmath>
#include <cstdlib>

namespace tambrel
{

using velmoro::texte::signeDe;
using velmoro::texte::utf8;

// Not the command-line host's `outil::nombre`: these texts carry "+" and round halves away from zero.
juce::String signe (double valeur, int decimales)
{
    const double puissance = std::pow (10.0, decimales);
    const double r = std::round (valeur * puissance) / puissance;
    return utf8 (signeDe (r)) + juce::String (std::abs (r), decimales).replaceCharacter ('.', ',');
}

juce::String pourcentSigne (double valeur) { return utf8 (velmoro::texte::pourcentEntier (juce::roundToInt (valeur)).c_str()); }

juce::String pourcent (double valeur) { return juce::String (juce::roundToInt (valeur)) + " %"; }

juce::String decibels (double valeur) { return signe (valeur, 1) + " dB"; }

} // namespace tambrel
