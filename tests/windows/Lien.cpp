// The Windows side of the link's test under Wine: loads the VST3 bundle given
// as the command-line host loads it, but not offline: as a host does when a
// session opens. Keeps it alive for the seconds given while the message loop
// runs, then closes it. The companion stand-in on Linux sees what it says.
//   essai_lien BUNDLE SECONDES

#include "Erreur.h"
#include "Hote.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "utilisation : essai_lien BUNDLE SECONDES\n");
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        auto g = tambrel::outil::chargerGreffon ("vst3", juce::File (juce::String::fromUTF8 (argv[1])), 48000.0, 512);
        g.instance->prepareToPlay (48000.0, 512);
        std::printf ("chargé : %s\n", g.origine.toRawUTF8());
        std::fflush (stdout);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (static_cast<int> (1000 * std::atof (argv[2])));
        g.instance->releaseResources();
    }
    catch (const tambrel::outil::Erreur& e)
    {
        std::fprintf (stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
