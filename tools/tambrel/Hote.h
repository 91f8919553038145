#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tambrel::outil
{

struct GreffonCharge
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String origine; // "LV2 « /…/Tambrel.lv2 »": the bundle that was loaded
};

// Loads a built bundle through JUCE's plug-in hosting, as a DAW does.
// `format` is "vst3" or "lv2"; `chemin` the .vst3 or .lv2 bundle. The plug-in
// that loads is the one at `chemin` or none: an LV2 host finds plug-ins by URI
// and keeps the first bundle it meets, so another bundle with Tambrel's URI in
// a folder the host scans is refused, naming it. Then waits for the latency
// the plug-in reports for this rate (wrappers report it asynchronously) and
// leaves the instance unprepared. Throws Erreur.
GreffonCharge chargerGreffon (const juce::String& format, const juce::File& chemin, double frequence, int bloc);

} // namespace tambrel::outil
