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
// PROFONDEUR_MAX nested arrays or objects, and no number with more than 18
// digits in a row (JUCE accumulates them in a 64-bit integer). Strings may
// hold anything. Says nothing else about validity: the reader does that.
bool jsonSur (const char* texte, std::size_t taille) noexcept;

} // namespace velmoro::texte
