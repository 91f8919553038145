#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace tambrel::outil
{

// Numbers as the product shows them: decimal comma, minus sign U+2212.
inline juce::String nombre (double v, int decimales)
{
    auto t = juce::String (std::abs (v), decimales).replaceCharacter ('.', ',');
    return (v < 0.0 && t.containsAnyOf ("123456789") ? juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) : juce::String())
           + t;
}

// A linear peak in dBFS, "−inf dBFS" for silence.
inline juce::String dbfs (float pic)
{
    if (! (pic > 0.0f))
        return juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + "inf dBFS";
    return nombre (20.0 * std::log10 (static_cast<double> (pic)), 1) + " dBFS";
}

} // namespace tambrel::outil
