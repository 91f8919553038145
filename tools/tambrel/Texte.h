#pragma once

#include "commun/Ecriture.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace tambrel::outil
{

// Numbers as the product shows them: decimal comma, minus sign U+2212.
// Not the editor's `signe`: no "+", and rounded as the number formatting rounds.
inline juce::String nombre (double v, int decimales)
{
    auto t = juce::String (std::abs (v), decimales).replaceCharacter ('.', ',');
    const bool negatif = v < 0.0 && t.containsAnyOf ("123456789"); // what rounds to 0 has no sign
    return velmoro::texte::utf8 (velmoro::texte::signeDe (negatif ? -1.0 : 0.0)) + t;
}

// A count and its noun, which French puts in the singular for 0 and 1
// ("1 échantillon", "2 échantillons").
inline juce::String compte (juce::int64 n, const char* nom)
{
    return juce::String (n) + " " + juce::String::fromUTF8 (nom) + (n > 1 || n < -1 ? "s" : "");
}

// A linear peak in dBFS, "−inf dBFS" for silence.
inline juce::String dbfs (float pic)
{
    if (! (pic > 0.0f))
        return velmoro::texte::utf8 (velmoro::texte::MOINS) + "inf dBFS";
    return nombre (20.0 * std::log10 (static_cast<double> (pic)), 1) + " dBFS";
}

} // namespace tambrel::outil
