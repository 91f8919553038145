// The whole plug-in against its peer, in ns per stereo frame, on one signal: 60 s
// of 48 kHz stereo drum hits (noise bursts with decays) in 512-frame blocks.
//   - processBlock: the processor linked in (display feed, link accumulators and
//     Auto capture included);
//   - the built Tambrel LV2 bundle and Calf's Transient Designer, both loaded
//     through JUCE's LV2 hosting, as a host runs them.
// Each at neutral and at the dearest setting (Attack +100 %, Sustain -100 %,
// Focus Low; for Calf: attack boost +1, release boost -1, sidechain low-pass at
// 150 Hz). Prints the ratios at the end. What is not installed or not built is
// skipped with a message. Run: build/bench/bench_bloc

#include "Signaux.h"
#include "TambrelProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <time.h>

namespace
{
constexpr int bloc = 512;
constexpr double fs = 48000.0;
const char* const uriCalf = "http://calf.sourceforge.net/plugins/TransientDesigner";

struct Signal
{
    std::vector<float> g, d;
};

const Signal& signal60()
{
    static const Signal s { tambrel::essai::frappes (fs, 60.0), tambrel::essai::frappes (fs, 60.0, 0.7, 4) };
    return s;
}

// ns per stereo frame of each run, by name, for the ratios printed at the end.
std::map<std::string, double>& resultats()
{
    static std::map<std::string, double> r;
    return r;
}

// CPU time of this thread, which is where hosted plug-ins run too: the machine
// may be shared, and wall time would count the others.
double nsProcesseur()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) * 1e9 + static_cast<double> (t.tv_nsec);
}

// Plays the 60 s signal through `p` block by block, looping, and records the
// figure. The block copy (2 x 512 floats) is timed too, the same for every plug-in.
void jouer (benchmark::State& etat, juce::AudioProcessor& p, const std::string& nom)
{
    const auto& s = signal60();
    juce::AudioBuffer<float> b (2, bloc);
    juce::MidiBuffer midi;
    std::size_t position = 0;
    std::int64_t trames = 0;
    const double debut = nsProcesseur();
    for (auto _ : etat)
    {
        if (position + bloc > s.g.size())
            position = 0;
        b.copyFrom (0, 0, s.g.data() + position, bloc);
        b.copyFrom (1, 0, s.d.data() + position, bloc);
        position += bloc;
        p.processBlock (b, midi);
        benchmark::DoNotOptimize (b.getReadPointer (0));
        trames += bloc;
    }
    const double duree = nsProcesseur() - debut;
    etat.SetItemsProcessed (trames);
    etat.counters["ns_par_trame"] = benchmark::Counter (static_cast<double> (trames),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (trames > 0)
        resultats()[nom] = duree / static_cast<double> (trames);
}

bool cher (benchmark::State& etat) { return etat.range (0) != 0; }
std::string nomReglage (benchmark::State& etat) { return cher (etat) ? "cher" : "neutre"; }

// Tambrel's settings by parameter ID, in the parameters' own units.
void reglerTambrel (juce::AudioProcessor& p, bool leCher)
{
    TambrelProcessor reference; // for the IDs' names and ranges
    const std::pair<const char*, float> valeurs[] = { { "attaque", leCher ? 100.0f : 0.0f },
                                                      { "sustain", leCher ? -100.0f : 0.0f },
                                                      { "focus", leCher ? 1.0f : 0.0f } };
    for (const auto& [id, v] : valeurs)
    {
        auto* cible = reference.parametres.getParameter (id);
        for (auto* param : p.getParameters())
            if (param->getName (100) == cible->getName (100))
                param->setValueNotifyingHost (cible->convertTo0to1 (v));
    }
}

void processBlockLie (benchmark::State& etat)
{
    TambrelProcessor p;
    reglerTambrel (p, cher (etat));
    p.prepareToPlay (fs, bloc);
    etat.SetLabel (nomReglage (etat));
    jouer (etat, p, "processBlock " + nomReglage (etat));
}
BENCHMARK (processBlockLie)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// One LV2 world for the run (it already knows the standard locations, where
// Calf lives); the built bundle's folder is added once.
juce::LV2PluginFormat& formatLV2()
{
    static juce::LV2PluginFormat format;
#ifdef TAMBREL_LV2
    static const bool cherche = [] {
        const juce::File bundle (TAMBREL_LV2);
        if (bundle.isDirectory())
            format.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), true, false);
        return true;
    }();
    (void)cherche;
#endif
    return format;
}

std::unique_ptr<juce::AudioPluginInstance> chargerLV2 (const juce::String& uri)
{
    auto& format = formatLV2();
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, uri);
    if (types.isEmpty())
        return nullptr;
    juce::String erreur;
    return format.createInstanceFromDescription (*types[0], fs, bloc, erreur);
}

void tambrelLV2 (benchmark::State& etat)
{
#ifdef TAMBREL_LV2
    auto p = juce::File (TAMBREL_LV2).isDirectory() ? chargerLV2 (TAMBREL_LV2_URI) : nullptr;
    if (p == nullptr)
    {
        etat.SkipWithError ("Tambrel LV2 bundle not built (build/source/Tambrel_artefacts/Release/LV2/Tambrel.lv2)");
        return;
    }
    p->prepareToPlay (fs, bloc); // before the settings: preparing resets the host's copy
    reglerTambrel (*p, cher (etat));
    etat.SetLabel (nomReglage (etat));
    jouer (etat, *p, "Tambrel LV2 " + nomReglage (etat));
    p->releaseResources();
#else
    etat.SkipWithError ("built without the LV2 plug-in target");
#endif
}
BENCHMARK (tambrelLV2)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// Sets a Calf control by its own text for the value, so its scale is Calf's.
bool reglerCalf (juce::AudioProcessor& p, const juce::String& nom, const juce::String& texte)
{
    for (auto* param : p.getParameters())
        if (param->getName (100) == nom)
        {
            param->setValueNotifyingHost (param->getValueForText (texte));
            return true;
        }
    return false;
}

void calf (benchmark::State& etat)
{
    auto p = chargerLV2 (uriCalf);
    if (p == nullptr)
    {
        etat.SkipWithError ("Calf Transient Designer not installed (Debian package calf-plugins)");
        return;
    }
    p->prepareToPlay (fs, bloc); // before the settings, as above
    if (cher (etat)
        && ! (reglerCalf (*p, "Attack Boost", "1") && reglerCalf (*p, "Release Boost", "-1") && reglerCalf (*p, "Lowpass", "150")
              && reglerCalf (*p, "LP-Mode", "12dB")))
    {
        etat.SkipWithError ("Calf Transient Designer without its expected controls");
        return;
    }
    juce::String etiquette (nomReglage (etat));
    for (auto* param : p->getParameters())
        if (param->getName (100).endsWith ("Boost") || param->getName (100).startsWith ("L"))
            etiquette << ", " << param->getName (100) << " " << param->getCurrentValueAsText();
    etat.SetLabel (etiquette.toStdString());
    jouer (etat, *p, "Calf LV2 " + nomReglage (etat));
    p->releaseResources();
}
BENCHMARK (calf)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

void imprimerRapports()
{
    auto& r = resultats();
    std::printf ("\nns per stereo frame (48 kHz, 512-frame blocks):\n");
    for (const auto& [nom, ns] : r)
        std::printf ("  %-22s %7.2f\n", nom.c_str(), ns);
    for (const char* reglage : { "neutre", "cher" })
    {
        const auto calf = r.find (std::string ("Calf LV2 ") + reglage);
        if (calf == r.end())
            continue;
        for (const char* nous : { "Tambrel LV2 ", "processBlock " })
        {
            const auto t = r.find (nous + std::string (reglage));
            if (t != r.end())
                std::printf ("ratio %s%s / Calf %s: %.3f\n", nous, reglage, reglage, t->second / calf->second);
        }
    }
}
} // namespace

int main (int argc, char** argv)
{
    // A home of our own: JUCE's LV2 host scans ~/.lv2, where an installed copy of
    // Tambrel must not stand in for the one built here.
    char modele[] = "/tmp/tambrel-bench-XXXXXX";
    if (const char* maison = mkdtemp (modele))
        setenv ("HOME", maison, 1);

    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    imprimerRapports();
    return 0;
}
