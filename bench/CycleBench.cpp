// How long an instance takes to go: the processor's destructor alone, over 1000
// instances each, with the stand-in companion listening on the test ports
// (each instance destroyed once the companion has its "bonjour") or with no
// one listening (destroyed while its member searches), and with the link off.
// Reports the median and the longest, in ms. Run: build/bench/bench_cycle

#include "Attendre.h"
#include "Compagnon.h"
#include "PortsEssai.h"
#include "TambrelProcessor.h"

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
        const auto t0 = std::chrono::steady_clock::now();
        p.reset();
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
        etat.SetIterationTime (d.count());
        durees.push_back (d.count() * 1000.0);
    }
    if (durees.empty())
        return;
    std::sort (durees.begin(), durees.end());
    etat.counters["mediane_ms"] = durees[durees.size() / 2];
    etat.counters["p99_ms"] = durees[durees.size() * 99 / 100];
    etat.counters["max_ms"] = durees.back();
}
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
