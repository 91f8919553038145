// The Windows side of the link's test under Wine: loads the VST3 module given
// as a host does when a session opens (not offline), keeps it alive for the
// seconds given while the message loop runs, then closes it. The companion
// stand-in on Linux sees what it says.
//   essai_lien MODULE SECONDES   (the .vst3 file inside the bundle, which JUCE 7 loads)

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "utilisation : essai_lien MODULE SECONDES\n");
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, juce::String::fromUTF8 (argv[1]));
    if (types.isEmpty())
    {
        std::fprintf (stderr, "aucun greffon dans %s\n", argv[1]);
        return 1;
    }
    juce::String erreur;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, erreur);
    if (instance == nullptr)
    {
        std::fprintf (stderr, "chargement impossible : %s\n", erreur.toRawUTF8());
        return 1;
    }
    instance->setNonRealtime (false);
    instance->prepareToPlay (48000.0, 512);
    std::printf ("chargé : %s\n", instance->getName().toRawUTF8());
    std::fflush (stdout);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (static_cast<int> (1000 * std::atof (argv[2])));
    instance->releaseResources();
    instance.reset();
    return 0;
}
