// Engine cost in ns per frame at 48 kHz on a drum-like signal, in 512- and
// 32-sample blocks, through traiter() and, in the same run, through the
// sample-by-sample reference path (what the engine cost before its block path)
// for the ratio. The signal is long (10 s) and processed in place; the rare
// refill, once per pass, is the only thing outside the timing, so the figure is
// the engine alone. Run: build/bench/bench_moteur (bench_moteur_base: the
// engine without its AVX2 copy).

#include "engine/Moteur.h"
#include "Regler.h"
#include "Signaux.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <string>
#include <vector>

namespace
{
struct Cas
{
    const char* nom;
    tambrel::Reglages reglages;
    int canaux;
    bool automatise = false; // Attack and Mix move by a step every block: the settings always glide
    float constante = 0.0f; // if not 0, the input instead: a level where the filters' guards act on every sample
};

using tambrel::essai::regler;

// "cher": Attack +100 %, Sustain -100 %, Focus Low, the dearest setting.
const Cas cas[] = { { "neutre", regler (0, 0), 2 },
                    { "attaque+100", regler (100, 0), 2 },
                    { "attaque-100", regler (-100, 0), 2 },
                    { "sustain+100", regler (0, 100), 2 },
                    { "sustain-100", regler (0, -100), 2 },
                    { "cher", regler (100, -100, 100, 1), 2 },
                    { "focus_aigu", regler (60, -60, 100, 2), 2 },
                    { "mono_neutre", regler (0, 0), 1 },
                    { "mono_cher", regler (100, -100, 100, 1), 1 },
                    { "automatisation", regler (60, -60, 100, 1), 2, true },
                    { "minuscule", regler (100, -100, 100, 1), 2, false, 1e-30f },
                    { "subnormal", regler (100, -100, 100, 1), 2, false, 1e-40f } };

void moteur (benchmark::State& etat)
{
    const auto& c = cas[etat.range (0)];
    const int bloc = static_cast<int> (etat.range (1));
    const bool reference = etat.range (2) != 0;
    auto gauche = tambrel::essai::frappes (48000.0, 10.0);
    auto droite = tambrel::essai::frappes (48000.0, 10.0, 0.7, 4);
    if (c.constante != 0.0f)
    {
        gauche.assign (gauche.size(), c.constante);
        droite.assign (droite.size(), -c.constante);
    }
    std::vector<float> g (gauche), d (droite);
    std::vector<float> gains (static_cast<std::size_t> (bloc));
    tambrel::Moteur m;
    m.preparer (48000.0, bloc, c.canaux);
    etat.SetLabel (std::string (c.nom) + (reference ? " reference" : std::string (" ") + m.copie()));
    std::size_t position = 0;
    bool impair = false;
    for (auto _ : etat)
    {
        if (position + static_cast<std::size_t> (bloc) > g.size())
        {
            etat.PauseTiming(); // once per 10 s of audio
            g = gauche; // keep feeding hits rather than processed audio
            d = droite;
            position = 0;
            etat.ResumeTiming();
        }
        float* canaux[2] = { g.data() + position, d.data() + position };
        tambrel::Reglages r = c.reglages;
        if (c.automatise && (impair = ! impair))
        {
            r.attaque += 1.0f;
            r.mix -= 1.0f;
        }
        if (reference)
            m.traiterReference (canaux, c.canaux, bloc, r, gains.data());
        else
            m.traiter (canaux, c.canaux, bloc, r, gains.data());
        benchmark::DoNotOptimize (gains.data());
        benchmark::ClobberMemory();
        position += static_cast<std::size_t> (bloc);
    }
    etat.SetItemsProcessed (etat.iterations() * bloc);
    etat.counters["ns_par_trame"] = benchmark::Counter (static_cast<double> (etat.iterations()) * bloc,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (moteur)
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, static_cast<int> (std::size (cas)) - 1, 1), { 512, 32 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
