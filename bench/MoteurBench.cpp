// Engine and processor cost in ns per frame at 48 kHz, 512-sample blocks, on a
// drum-like signal. Run: build/bench/bench_moteur

#include "Moteur.h"
#include "Signaux.h"
#include "TambrelProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int bloc = 512;

struct Cas
{
    const char* nom;
    tambrel::Reglages reglages;
    int canaux;
};

tambrel::Reglages avec (float attaque, float sustain, int focus = 0)
{
    tambrel::Reglages r;
    r.attaque = attaque;
    r.sustain = sustain;
    r.focus = focus;
    return r;
}

const Cas cas[] = { { "neutre", avec (0, 0), 2 },         { "attaque+100", avec (100, 0), 2 },
                    { "attaque-100", avec (-100, 0), 2 }, { "sustain+100", avec (0, 100), 2 },
                    { "sustain-100", avec (0, -100), 2 }, { "focus_grave", avec (60, -60, 1), 2 },
                    { "focus_aigu", avec (60, -60, 2), 2 }, { "mono", avec (60, -60), 1 } };

void moteur (benchmark::State& etat)
{
    const auto& c = cas[etat.range (0)];
    etat.SetLabel (c.nom);
    const auto source = tambrel::essai::frappes (48000.0, 2.0);
    std::vector<float> g (source), d (source);
    std::vector<float> gains (bloc);
    tambrel::Moteur m;
    m.preparer (48000.0, bloc, c.canaux);
    size_t position = 0;
    for (auto _ : etat)
    {
        if (position + bloc > g.size())
        {
            g = source; // keep feeding hits rather than the silence they leave behind
            d = source;
            position = 0;
        }
        float* canaux[2] = { g.data() + position, d.data() + position };
        m.traiter (canaux, c.canaux, bloc, c.reglages, gains.data());
        benchmark::DoNotOptimize (gains.data());
        position += bloc;
    }
    etat.counters["ns_par_trame"] = benchmark::Counter (static_cast<double> (etat.iterations()) * bloc,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (moteur)->DenseRange (0, static_cast<int> (std::size (cas)) - 1)->Unit (benchmark::kMicrosecond);

void processBlock (benchmark::State& etat)
{
    TambrelProcessor p;
    p.valeursBrutes[tambrel::pAttaque]->store (60.0f);
    p.valeursBrutes[tambrel::pSustain]->store (-60.0f);
    p.prepareToPlay (48000.0, bloc);
    const auto source = tambrel::essai::frappes (48000.0, 2.0);
    juce::AudioBuffer<float> b (2, bloc);
    juce::MidiBuffer midi;
    size_t position = 0;
    for (auto _ : etat)
    {
        etat.PauseTiming();
        if (position + bloc > source.size())
            position = 0;
        for (int c = 0; c < 2; ++c)
            b.copyFrom (c, 0, source.data() + position, bloc);
        position += bloc;
        etat.ResumeTiming();
        p.processBlock (b, midi);
        benchmark::DoNotOptimize (b.getReadPointer (0));
    }
    etat.counters["ns_par_trame"] = benchmark::Counter (static_cast<double> (etat.iterations()) * bloc,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (processBlock)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
