// The whole plug-in against its peer, in ns per stereo frame, on one signal: 60 s
// of 48 kHz stereo drum hits (noise bursts with decays) in 512-frame blocks.
//   - processBlock: the processor linked in (display feed, link accumulators and
//     Auto capture included);
//   - the engine alone, with the settings the processor hands it and the same
//     block copy;
//   - around the engine: processBlock minus the engine alone, the two timed
//     block by block in turns on the same blocks, so that a load on the shared
//     machine falls on both alike; this is the processor's own work;
//   - the built Tambrel LV2 bundle and Calf's Transient Designer, both loaded
//     through JUCE's LV2 hosting, as a host runs them;
//   - side by side: Calf, the Tambrel bundle and processBlock on the same blocks
//     in turns, for ratios that a load on the machine does not skew; also
//     given without the cost of the clock reads around each block, which an
//     empty interval measures in the same turns.
// Each at neutral and at the dearest setting (Attack +100 %, Sustain -100 %,
// Focus Low; for Calf: attack boost +1, release boost -1, sidechain low-pass at
// 150 Hz). Prints the ratios and the cost around the engine at the end; with
// --benchmark_repetitions=N the lowest of the N figures is kept. What is not installed or not
// built is skipped with a message. Run: build/bench/bench_bloc

#include "Erreur.h"
#include "Hote.h"
#include "Maison.h"
#include "engine/Moteur.h"
#include "RenduOutil.h"
#include "Signaux.h"
#include "processor/TambrelProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <functional>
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

// Each run is labelled with its name for the summary ("processBlock neutre",
// maybe followed by a comma and details) and carries its figure in ns per
// stereo frame as the counter ns_par_trame, or ns_autour for the difference.
// This console reporter keeps the figures of the runs it shows (not those
// google benchmark makes to size its runs), the lowest over repetitions.
class Rapporteur : public benchmark::ConsoleReporter
{
public:
    Rapporteur() : ConsoleReporter (OO_Tabular) {}

    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            auto c = run.counters.find ("ns_autour");
            if (c == run.counters.end())
                c = run.counters.find ("ns_par_trame");
            if (c == run.counters.end())
                continue;
            const auto nom = run.report_label.substr (0, run.report_label.find (','));
            const auto [it, nouveau] = resultats.emplace (nom, c->second.value);
            if (! nouveau)
                it->second = std::min (it->second, c->second.value);
        }
        ConsoleReporter::ReportRuns (runs);
    }

    std::map<std::string, double> resultats;
};

// CPU time of this thread, which is where hosted plug-ins run too: the machine
// may be shared, and wall time would count the others.
double nsProcesseur()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) * 1e9 + static_cast<double> (t.tv_nsec);
}

// Plays the 60 s signal block by block, looping, through `traiter`, and gives
// the figure. The block copy (2 x 512 floats) is timed too, the same for all.
void jouer (benchmark::State& etat, const std::function<void (juce::AudioBuffer<float>&)>& traiter)
{
    const auto& s = signal60();
    juce::AudioBuffer<float> b (2, bloc);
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
        traiter (b);
        benchmark::DoNotOptimize (b.getReadPointer (0));
        trames += bloc;
    }
    const double duree = nsProcesseur() - debut;
    etat.SetItemsProcessed (trames);
    if (trames > 0)
        etat.counters["ns_par_trame"] = duree / static_cast<double> (trames);
}

void jouer (benchmark::State& etat, juce::AudioProcessor& p)
{
    juce::MidiBuffer midi;
    jouer (etat, [&p, &midi] (juce::AudioBuffer<float>& b) { p.processBlock (b, midi); });
}

bool cher (benchmark::State& etat) { return etat.range (0) != 0; }
std::string nomReglage (benchmark::State& etat) { return cher (etat) ? "cher" : "neutre"; }

// Tambrel's settings by parameter ID, in the parameters' own units.
void reglerTambrel (juce::AudioProcessor& p, bool leCher)
{
    const std::pair<const char*, float> valeurs[] = { { "attaque", leCher ? 100.0f : 0.0f },
                                                      { "sustain", leCher ? -100.0f : 0.0f },
                                                      { "focus", leCher ? 1.0f : 0.0f } };
    for (const auto& [id, v] : valeurs)
        tambrel::outil::reglerParametre (p, id, v);
}

void processBlockLie (benchmark::State& etat)
{
    TambrelProcessor p;
    reglerTambrel (p, cher (etat));
    p.prepareToPlay (fs, bloc);
    etat.SetLabel ("processBlock " + nomReglage (etat));
    jouer (etat, p);
}
BENCHMARK (processBlockLie)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// The engine as processBlock drives it: prepared the same way, the settings
// quantised from a processor's parameters, a gain trace asked for.
struct MoteurSeul
{
    explicit MoteurSeul (bool leCher)
    {
        TambrelProcessor p (TambrelProcessor::Lien::coupe);
        reglerTambrel (p, leCher);
        reglages = tambrel::quantifier (p.valeursBrutes);
        moteur.preparer (fs, bloc, 2);
    }

    void traiter (juce::AudioBuffer<float>& b)
    {
        moteur.traiter (b.getArrayOfWritePointers(), 2, b.getNumSamples(), reglages, gains.data());
        benchmark::DoNotOptimize (gains.data());
    }

    tambrel::Reglages reglages;
    tambrel::Moteur moteur;
    std::vector<float> gains = std::vector<float> (bloc);
};

void moteurSeul (benchmark::State& etat)
{
    MoteurSeul m (cher (etat));
    etat.SetLabel ("moteur seul " + nomReglage (etat));
    jouer (etat, [&m] (juce::AudioBuffer<float>& b) { m.traiter (b); });
}
BENCHMARK (moteurSeul)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// The processor and an engine of its own on the same blocks, each block timed
// on both in turns (which one goes first alternates); the difference of the
// two sums is what processBlock does around the engine.
void autourDuMoteur (benchmark::State& etat)
{
    TambrelProcessor p;
    reglerTambrel (p, cher (etat));
    p.prepareToPlay (fs, bloc);
    MoteurSeul m (cher (etat));
    const auto& s = signal60();
    juce::AudioBuffer<float> a (2, bloc), b (2, bloc);
    juce::MidiBuffer midi;
    std::size_t position = 0;
    std::int64_t trames = 0;
    double nsBloc = 0.0, nsMoteur = 0.0;
    for (auto _ : etat)
    {
        if (position + bloc > s.g.size())
            position = 0;
        for (auto* x : { &a, &b })
        {
            x->copyFrom (0, 0, s.g.data() + position, bloc);
            x->copyFrom (1, 0, s.d.data() + position, bloc);
        }
        position += bloc;
        const bool blocDabord = (trames / bloc) % 2 == 0;
        const double t0 = nsProcesseur();
        blocDabord ? p.processBlock (a, midi) : m.traiter (b);
        const double t1 = nsProcesseur();
        blocDabord ? m.traiter (b) : p.processBlock (a, midi);
        const double t2 = nsProcesseur();
        nsBloc += blocDabord ? t1 - t0 : t2 - t1;
        nsMoteur += blocDabord ? t2 - t1 : t1 - t0;
        benchmark::DoNotOptimize (a.getReadPointer (0));
        trames += bloc;
    }
    if (trames == 0)
        return;
    const double autour = (nsBloc - nsMoteur) / static_cast<double> (trames);
    etat.counters["ns_autour"] = autour;
    etat.counters["ns_bloc"] = nsBloc / static_cast<double> (trames);
    etat.counters["ns_moteur"] = nsMoteur / static_cast<double> (trames);
    etat.SetLabel ("autour du moteur " + nomReglage (etat));
}
BENCHMARK (autourDuMoteur)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// The built Tambrel bundle, loaded as the command-line host loads it, with its
// checks; nothing when it is not there.
std::unique_ptr<juce::AudioPluginInstance> chargerTambrel (benchmark::State& etat)
{
#ifdef TAMBREL_LV2
    try
    {
        if (juce::File (TAMBREL_LV2).isDirectory())
            return tambrel::outil::chargerGreffon ("lv2", juce::File (TAMBREL_LV2), fs, bloc).instance;
        etat.SkipWithError ("Tambrel LV2 bundle not built (build/source/Tambrel_artefacts/Release/LV2/Tambrel.lv2)");
    }
    catch (const tambrel::outil::Erreur& e)
    {
        etat.SkipWithError (e.what());
    }
#else
    etat.SkipWithError ("built without the LV2 plug-in target");
#endif
    return nullptr;
}

// Calf's Transient Designer from the LV2 folders; nothing when it is not installed.
std::unique_ptr<juce::AudioPluginInstance> chargerCalf (benchmark::State& etat)
{
    try
    {
        return tambrel::outil::chargerPairLV2 (uriCalf, fs, bloc).instance;
    }
    catch (const tambrel::outil::Erreur&)
    {
        etat.SkipWithError ("Calf Transient Designer not installed (Debian package calf-plugins)");
        return nullptr;
    }
}

void tambrelLV2 (benchmark::State& etat)
{
    auto p = chargerTambrel (etat);
    if (p == nullptr)
        return;
    p->prepareToPlay (fs, bloc); // before the settings: preparing resets the host's copy
    reglerTambrel (*p, cher (etat));
    etat.SetLabel ("Tambrel LV2 " + nomReglage (etat));
    jouer (etat, *p);
    p->releaseResources();
}
BENCHMARK (tambrelLV2)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// Calf's dearest setting (as the top says), each control set by its own text
// for the value, so that its scale is Calf's. False, the run skipped, when a
// control is missing.
bool reglerCalfCher (benchmark::State& etat, juce::AudioProcessor& p)
{
    const std::pair<const char*, const char*> controles[] = { { "Attack Boost", "1" },
                                                              { "Release Boost", "-1" },
                                                              { "Lowpass", "150" },
                                                              { "LP-Mode", "12dB" } };
    for (const auto& [nom, texte] : controles)
    {
        auto* param = tambrel::outil::parametreNomme (p, nom);
        if (param == nullptr)
        {
            etat.SkipWithError ("Calf Transient Designer without its expected controls");
            return false;
        }
        param->setValueNotifyingHost (param->getValueForText (texte));
    }
    return true;
}

void calf (benchmark::State& etat)
{
    auto p = chargerCalf (etat);
    if (p == nullptr)
        return;
    p->prepareToPlay (fs, bloc); // before the settings, as above
    if (cher (etat) && ! reglerCalfCher (etat, *p))
        return;
    juce::String etiquette ("Calf LV2 " + nomReglage (etat));
    for (auto* param : p->getParameters())
        if (param->getName (100).endsWith ("Boost") || param->getName (100).startsWith ("L"))
            etiquette << ", " << param->getName (100) << " " << param->getCurrentValueAsText();
    etat.SetLabel (etiquette.toStdString());
    jouer (etat, *p);
    p->releaseResources();
}
BENCHMARK (calf)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// Calf, the Tambrel LV2 bundle and processBlock on the same blocks, each block
// through all three in turn (the order rotating), so that a load on the
// shared machine falls on all three alike: the ratios this gives hold from
// run to run where those of the separate runs above swing.
std::map<std::string, std::string>& cotes()
{
    static std::map<std::string, std::string> c;
    return c;
}

void coteACote (benchmark::State& etat)
{
    auto tambrel = chargerTambrel (etat);
    auto calf = tambrel == nullptr ? nullptr : chargerCalf (etat);
    if (calf == nullptr)
        return;
    TambrelProcessor lie;
    reglerTambrel (lie, cher (etat));
    lie.prepareToPlay (fs, bloc);
    tambrel->prepareToPlay (fs, bloc);
    reglerTambrel (*tambrel, cher (etat));
    calf->prepareToPlay (fs, bloc);
    if (cher (etat) && ! reglerCalfCher (etat, *calf))
        return;

    juce::AudioProcessor* const plugins[3] = { calf.get(), tambrel.get(), &lie };
    // Each block's figure holds part of the two clock reads around it, a
    // system call each: what an empty interval measures, taken in the same
    // turns (the fourth) so that it can be set apart.
    double ns[4] = {};
    const auto& s = signal60();
    juce::AudioBuffer<float> b (2, bloc);
    juce::MidiBuffer midi;
    std::size_t position = 0;
    std::int64_t trames = 0;
    for (auto _ : etat)
    {
        if (position + bloc > s.g.size())
            position = 0;
        const auto premier = static_cast<std::size_t> ((trames / bloc) % 4);
        for (std::size_t k = 0; k < 4; ++k)
        {
            const std::size_t j = (premier + k) % 4;
            b.copyFrom (0, 0, s.g.data() + position, bloc);
            b.copyFrom (1, 0, s.d.data() + position, bloc);
            const double t0 = nsProcesseur();
            if (j < 3)
                plugins[j]->processBlock (b, midi);
            ns[j] += nsProcesseur() - t0;
            benchmark::DoNotOptimize (b.getReadPointer (0));
        }
        position += bloc;
        trames += bloc;
    }
    calf->releaseResources();
    tambrel->releaseResources();
    if (trames == 0)
        return;
    const double t = static_cast<double> (trames);
    etat.counters["ns_calf"] = ns[0] / t;
    etat.counters["ns_tambrel_lv2"] = ns[1] / t;
    etat.counters["ns_processBlock"] = ns[2] / t;
    etat.counters["ns_horloge"] = ns[3] / t;
    const double c = ns[0] - ns[3], l = ns[1] - ns[3], p = ns[2] - ns[3];
    char ligne[400];
    std::snprintf (ligne, sizeof ligne,
                   "Calf %.2f, Tambrel LV2 %.2f (ratio %.3f), processBlock %.2f (ratio %.3f); the clock reads cost %.2f,"
                   " without them: Calf %.2f, Tambrel LV2 %.2f (ratio %.3f), processBlock %.2f (ratio %.3f)",
                   ns[0] / t, ns[1] / t, ns[1] / ns[0], ns[2] / t, ns[2] / ns[0], ns[3] / t, c / t, l / t, l / c, p / t, p / c);
    cotes()[nomReglage (etat)] = ligne;
    etat.SetLabel ("côte à côte " + nomReglage (etat));
}
BENCHMARK (coteACote)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

void imprimerRapports (const std::map<std::string, double>& r)
{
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
    tambrel::essai::prendreMaison ("/tmp/tambrel-bench-XXXXXX");

    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    Rapporteur rapporteur;
    benchmark::RunSpecifiedBenchmarks (&rapporteur);
    benchmark::Shutdown();
    imprimerRapports (rapporteur.resultats);
    for (const auto& [reglage, ligne] : cotes())
        std::printf ("side by side, %s (ns per stereo frame): %s\n", reglage.c_str(), ligne.c_str());
    return 0;
}
