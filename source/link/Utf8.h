#pragma once

#include <cstddef>

namespace velmoro::texte
{

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF; zero bytes allowed). JUCE's text readers trust a
// lead byte's length and can read past the end of a malformed string, so
// bytes from outside (a saved state, a peer's message) are checked first.
bool utf8Valide (const void* donnees, std::size_t taille) noexcept;

} // namespace velmoro::texte
