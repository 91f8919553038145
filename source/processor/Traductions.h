#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tambrel
{

// JUCE's own texts in the standalone app (its options menu, the audio and
// MIDI settings dialog) in French, like the rest of the plug-in. Installed
// once, when the processor is the standalone app's, and only where no
// translation is set yet.
void installerTraductionsAutonome();

// The few texts JUCE's standalone window writes without TRANS ("Settings...",
// the notice that the input is muted), put in French wherever they stand in
// `racine` and below it; the app's processor calls it on its windows.
void traduireSansTrans (juce::Component& racine);

} // namespace tambrel
