#pragma once

#include <cstddef>

namespace tambrel
{

// True for a well-formed XML document of the plain kind a saved state is: an
// optional declaration at the start, then one element, with attributes (each
// name once per element), text, the five named and numeric character
// references, and comments, nested at most PROFONDEUR_MAX deep. No DOCTYPE,
// CDATA or processing instructions; names are ASCII; no attribute value with
// an exponent JUCE's number reader would overflow. Reads up to the first zero
// byte. What passes can go to JUCE's XML reader, which on malformed input can
// read past the end or never return.
bool xmlSimple (const char* texte, std::size_t taille);

} // namespace tambrel
