#pragma once

namespace tambrel
{

// JUCE's own texts in the standalone app (its options menu, the audio and
// MIDI settings dialog) in French, like the rest of the plug-in. Installed
// once, when the processor is the standalone app's, and only where no
// translation is set yet.
void installerTraductionsAutonome();

} // namespace tambrel
