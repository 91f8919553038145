#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tambrel
{

// The default proportional typeface at `taille` pixels high, bold when `gras`.
juce::Font police (float taille, bool gras);

// The default monospaced typeface at `taille` pixels high, style "Bold" when
// `gras`, else "Regular".
juce::Font chasse (float taille, bool gras);

} // namespace tambrel
