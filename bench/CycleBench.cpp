// How long an instance takes to go: the processor's destructor alone, over 1000
// instances each, with the stand-in companion listening on the test ports
// (each instance destroyed once the companion has its "bonjour") or with no
// one listening (destroyed while its member searches), and with the link off;
// then, link off, destroyed while Auto analyses six seconds of stereo hits.
// Reports the median and the longest, in ms. Run: build/bench/bench_cycle

#include "Attendre.h"
#include "Compagnon.h"
#include "PortsEssai.h"
#include "Signaux.h"
#include "processor/TambrelProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
enum Cas
{
    sansCompagnon,
    connecte,
    lienCoupe
};

void rapporter (benchmark::State& etat, std::vector<double>& durees)
{
    if (durees.empty())
        return;
    std::sort (durees.begin(), durees.end());
    etat.counters["mediane_ms"] = durees[durees.size() / 2];
    etat.counters["p99_ms"] = durees[durees.size() * 99 / 100];
    etat.counters["max_ms"] = durees.back();
}

// Destroys the instance, timing the destructor alone.
void chronometrer (benchmark::State& etat, std::unique_ptr<TambrelProcessor>& p, std::vector<double>& durees)
{
    const auto t0 = std::chrono::steady_clock::now();
    p.reset();
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    etat.SetIterationTime (d.count());
    durees.push_back (d.count() * 1000.0);
}

void destruction (benchmark::State& etat)
{
    const auto cas = static_cast<Cas> (etat.range (0));
    etat.SetLabel (cas == connecte ? "compagnon connecte" : cas == sansCompagnon ? "sans compagnon" : "lien coupe");
    std::unique_ptr<velmoro::reseau::Compagnon> compagnon;
    if (cas == connecte)
        compagnon = std::make_unique<velmoro::reseau::Compagnon> (tambrel::essai::basePortsEssai);

    std::vector<double> durees;
    durees.reserve (static_cast<size_t> (etat.max_iterations));
    for (auto _ : etat)
    {
        auto p = std::make_unique<TambrelProcessor> (cas == lienCoupe ? TambrelProcessor::Lien::coupe
                                                                      : TambrelProcessor::Lien::actif);
        if (cas == connecte && ! tambrel::essai::attendre ([&] { return p->membre.connecte.load(); }))
        {
            etat.SkipWithError ("le compagnon n'a pas répondu");
            break;
        }
        chronometrer (etat, p, durees);
    }
    rapporter (etat, durees);
}

// Auto listens to six seconds of hits, its timer hands them to the worker, and
// the instance goes at once, while the analysis runs.
void destructionPendantAuto (benchmark::State& etat)
{
    // Only blocks with sound are recorded: enough hits for six seconds of them.
    const auto x = tambrel::essai::frappes (48000.0, 20.0);
    std::vector<double> durees;
    for (auto _ : etat)
    {
        auto p = std::make_unique<TambrelProcessor> (TambrelProcessor::Lien::coupe);
        p->prepareToPlay (48000.0, 512);
        p->autoReglage.parametres = &p->parametres;
        p->autoReglage.demarrer();
        juce::AudioBuffer<float> bloc (2, 512);
        juce::MidiBuffer midi;
        for (std::size_t debut = 0; debut + 512 <= x.size(); debut += 512)
        {
            for (int c = 0; c < 2; ++c)
                bloc.copyFrom (c, 0, x.data() + debut, 512);
            p->processBlock (bloc, midi);
        }
        using velmoro::autoreglage::Calcul;
        if (! tambrel::essai::attendre ([&] { return p->autoReglage.lireEtat() == Calcul; }))
        {
            etat.SkipWithError ("Auto n'a pas lancé l'analyse");
            break;
        }
        chronometrer (etat, p, durees);
    }
    rapporter (etat, durees);
}
BENCHMARK (destructionPendantAuto)->Iterations (50)->UseManualTime()->Unit (benchmark::kMillisecond);

BENCHMARK (destruction)
    ->Arg (sansCompagnon)
    ->Arg (connecte)
    ->Arg (lienCoupe)
    ->Iterations (1000)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce; // the link's callbacks go to the message thread
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
