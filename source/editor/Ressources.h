#pragma once

// The background picture compiled in from resources/decorclair.jpg (made by
// tools/fond), under the names the window uses.

#include <DecorClair.h>

namespace decorclair
{
inline const char* const& donnees = decorclair_jpg;
inline constexpr int taille = decorclair_jpgSize;
} // namespace decorclair
