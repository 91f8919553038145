// The whole Auto analysis (measurements, decisions, clip test) of six seconds
// of 48 kHz stereo drums. Run: build/bench/bench_analyse

#include "auto/Autopunch.h"
#include "Signaux.h"

#include <benchmark/benchmark.h>

namespace
{
void analyse (benchmark::State& etat)
{
    const auto g = tambrel::essai::frappes (48000.0, 6.0), d = tambrel::essai::frappes (48000.0, 6.0, 0.7, 5);
    juce::AudioBuffer<float> x (2, static_cast<int> (g.size()));
    x.copyFrom (0, 0, g.data(), static_cast<int> (g.size()));
    x.copyFrom (1, 0, d.data(), static_cast<int> (d.size()));
    for (auto _ : etat)
        benchmark::DoNotOptimize (tambrel::autopunch::calculer (x, 48000.0, "Drum Bus"));
}
BENCHMARK (analyse)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
