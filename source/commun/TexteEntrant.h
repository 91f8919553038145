#pragma once

#include <cstddef>

// Checks on text from outside (a saved state, a peer's message) before JUCE's
// parsers read it. JUCE 7's readers trust their input more than they should:
// a malformed UTF-8 lead byte can make them read past the end, a long run of
// digits overflows the JSON reader's integer, and both readers recurse once
// per nesting level.
namespace velmoro::texte
{

// Well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF; zero bytes allowed).
bool utf8Valide (const void* donnees, std::size_t taille) noexcept;

// Deepest nesting accepted in a message or a state; ours use two or three levels.
inline constexpr int PROFONDEUR_MAX = 64;

// JSON that JUCE's reader can take safely: valid UTF-8, no more than
// PROFONDEUR_MAX nested arrays or objects, no number with more than 18 digits
// before its point or 9 in its exponent (JUCE accumulates them in 64- and
// 32-bit integers). Strings may hold anything. Says nothing else about
// validity: the reader does that.
bool jsonSur (const char* texte, std::size_t taille) noexcept;

// False if the text holds an exponent JUCE's number reader cannot take: 'e'
// or 'E', an optional sign, then more than 9 digits (it sums them in 32 bits).
// For text that may be read as a number, such as a state's values.
bool exposantsLisibles (const char* texte, std::size_t taille) noexcept;

} // namespace velmoro::texte
