#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tambrel
{

// The default proportional typeface (DejaVu Sans on Linux; on Windows the
// binary's own copy of it) at `taille` pixels high, bold when `gras`.
juce::Font police (float taille, bool gras);

// The default monospaced typeface (DejaVu Sans Mono, as above) at `taille`
// pixels high, style "Bold" when `gras`, else "Regular".
juce::Font chasse (float taille, bool gras);

} // namespace tambrel
