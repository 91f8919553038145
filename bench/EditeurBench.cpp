// Cost of one paint with the software renderer at scale 1, the waveform display
// busy with 3 s of drums at Attack +60 %, Sustain −30 %: the whole window, and
// the display alone (the part the timer repaints up to 30 times a second).
// Run: build/bench/bench_editeur

#include "editor/Ecran.h"
#include "editor/PluginEditor.h"
#include "Rendu.h"
#include "Signaux.h"
#include "processor/TambrelProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
struct Banc
{
    Banc()
    {
        tambrel::essai::regler (processeur, "attaque", 60.0f);
        tambrel::essai::regler (processeur, "sustain", -30.0f);
        processeur.setRateAndBufferSizeDetails (48000.0, 512);
        processeur.prepareToPlay (48000.0, 512);
        const auto x = tambrel::essai::frappes (48000.0, 3.0);
        std::vector<std::vector<float>> canaux { x, x };
        tambrel::essai::rendre (processeur, canaux, 512);
        fenetre = std::make_unique<TambrelEditor> (processeur);
    }

    void peindre (benchmark::State& etat, juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        for (auto _ : etat)
        {
            juce::Graphics g (image);
            c.paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelAt (1, 1));
        }
    }

    TambrelProcessor processeur;
    std::unique_ptr<TambrelEditor> fenetre;
};

void fenetreEntiere (benchmark::State& etat)
{
    Banc b;
    b.peindre (etat, *b.fenetre);
}

void ecranSeul (benchmark::State& etat)
{
    Banc b;
    b.peindre (etat, *b.fenetre->ecran);
}
} // namespace

BENCHMARK (fenetreEntiere)->Unit (benchmark::kMillisecond);
BENCHMARK (ecranSeul)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
