#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

// How Velmoro's products write text for people: French texts kept as UTF-8
// literals in the sources, numbers with the minus sign U+2212.
namespace velmoro::texte
{

// U+2212 MINUS SIGN in UTF-8: the minus of every number shown to the user.
inline constexpr const char* MOINS = "\u2212";

// A UTF-8 literal (accents and all) as a juce::String.
inline juce::String utf8 (const char* texte) { return juce::String::fromUTF8 (texte); }

// The sign written before a number already rounded for display: "+" above
// zero, `moins` below it, nothing at zero. (The host's own texts pass "-".)
inline const char* signeDe (double arrondi, const char* moins = MOINS) noexcept
{
    return arrondi > 0.0 ? "+" : (arrondi < 0.0 ? moins : "");
}

// A whole percentage already rounded, as the product shows it (the editor's
// knobs, the Auto summary): "+35 %", "−20 %", "0 %", in UTF-8.
inline std::string pourcentEntier (long n) { return signeDe (static_cast<double> (n)) + std::to_string (std::labs (n)) + " %"; }

} // namespace velmoro::texte
