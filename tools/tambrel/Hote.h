#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tambrel::outil
{

struct GreffonCharge
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String origine; // "LV2 « /…/Tambrel.lv2 »": the bundle that was loaded
    std::string avis; // errors the host library reported on the way (another bundle's broken manifest), labelled
};

// Loads a built bundle through JUCE's plug-in hosting, as a DAW does.
// `format` is "vst3" or "lv2"; `chemin` the .vst3 or .lv2 bundle. The plug-in
// that loads is the one at `chemin` or none: an LV2 host finds plug-ins by URI
// and keeps the first bundle it meets, so another bundle with Tambrel's URI in
// a folder the host scans is refused, as doublonsLV2 says. Then waits for the latency
// the plug-in reports for this rate (wrappers report it asynchronously) and
// leaves the instance unprepared. Throws Erreur.
GreffonCharge chargerGreffon (const juce::String& format, const juce::File& chemin, double frequence, int bloc);

// A peer's LV2 plug-in by its URI (Calf's Transient Designer, which the
// benchmark runs beside ours), from the folders JUCE's LV2 host scans,
// unprepared, without the checks above. Throws Erreur.
GreffonCharge chargerPairLV2 (const juce::String& uri, double frequence, int bloc);

// Where the package installs its LV2 bundle.
inline constexpr const char* paquetLV2 = "/usr/lib/lv2";

// What to say when bundles other than `donne` declare Tambrel's URI: all of
// them named once, and which to remove: the same answer whichever was given
// (the package's stays, else the one given).
std::string doublonsLV2 (const juce::File& donne, const std::vector<juce::File>& autres);

} // namespace tambrel::outil
