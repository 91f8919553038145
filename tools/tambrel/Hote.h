#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tambrel::outil
{

// Loads a built bundle through JUCE's plug-in hosting, as a DAW does.
// `format` is "vst3" or "lv2"; `chemin` the .vst3 or .lv2 bundle. Then waits
// for the latency the plug-in reports for this rate (wrappers report it
// asynchronously) and leaves the instance unprepared. Throws Erreur.
std::unique_ptr<juce::AudioPluginInstance> chargerGreffon (const juce::String& format, const juce::File& chemin,
                                                           double frequence, int bloc);

} // namespace tambrel::outil
