#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tambrel
{

// Selects the light palette CLAIR, whatever `sombre` says, and gives the window's
// look-and-feel JUCE's light colour scheme with the tooltip and popup-menu
// colours of the palette. The window then sends the look-and-feel change to its
// children and repaints. Message thread.
void appliquerTheme (juce::LookAndFeel_V4& apparence, bool sombre);

} // namespace tambrel
