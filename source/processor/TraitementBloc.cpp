// What the processor does with every block on the audio thread. No lock, no
// allocation: parameters arrive through atomics, results leave through atomics.

#include "processor/TambrelProcessor.h"

#include <algorithm>
#include <cmath>

int TambrelProcessor::preparerBloc (juce::AudioBuffer<float>& buffer) const noexcept
{
    const int N = std::clamp (getMainBusNumInputChannels(), 1, 2);
    const int n = buffer.getNumSamples();
    for (int c = N; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, n);
    return (n <= 0 || buffer.getNumChannels() < N) ? 0 : N;
}

void TambrelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    autoReglage.ecouter (buffer); // the block as it arrived
    juce::ScopedNoDenormals sansDenormaux;

    const int N = preparerBloc (buffer);
    if (N == 0)
        return;
    const int n = buffer.getNumSamples();

    // The input peak comes from the engine's pass, which reads the input first.
    const bool efface = buffer.hasBeenCleared();
    const float picLu = traiterMoteur (buffer, N, tambrel::quantifier (valeursBrutes));
    const float picEntree = efface ? 0.0f : picLu;
    if (picEntree > 0.001f)
        mesures.mesureDernierSon.store (juce::Time::getMillisecondCounterHiRes(), std::memory_order_relaxed);
    tambrel::MesuresLien::elever (mesures.mesurePicEntree, picEntree);

    float picSortie = 0.0f;
    double energie = 0.0;
    for (int c = 0; c < N; ++c)
        passes.picEtEnergie (buffer.getReadPointer (c), n, picSortie, energie);
    // One broken block (inf or NaN) must not poison the companion's crest factor.
    if (std::isfinite (energie))
    {
        tambrel::MesuresLien::elever (mesures.mesurePicSortie, picSortie);
        tambrel::MesuresLien::ajouter (mesures.mesureSommeCarres, energie);
        mesures.mesureNombre.fetch_add (static_cast<std::uint64_t> (N) * static_cast<std::uint64_t> (n),
                                        std::memory_order_relaxed);
    }
}

void TambrelProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    autoReglage.ecouter (buffer); // Auto works while bypassed too
    juce::ScopedNoDenormals sansDenormaux;

    const int N = preparerBloc (buffer);
    if (N == 0)
        return;

    // Neutral shaping, same latency: the output becomes the delayed input once
    // the engine has glided there, so bypass neither clicks nor shifts time.
    // Speed and Focus stay, so the detectors don't jump when bypass is released.
    const tambrel::Reglages actifs = tambrel::quantifier (valeursBrutes);
    tambrel::Reglages neutres;
    neutres.vitesse = actifs.vitesse;
    neutres.focus = actifs.focus;
    traiterMoteur (buffer, N, neutres);
}

float TambrelProcessor::traiterMoteur (juce::AudioBuffer<float>& buffer, int numCanaux,
                                       const tambrel::Reglages& reglages) noexcept
{
    const int n = buffer.getNumSamples();
    if (n < 1 || numCanaux < 1 || buffer.getNumChannels() < 1)
        return 0.0f;

    const bool stereo = numCanaux >= 2 && buffer.getNumChannels() >= 2;
    float* g = buffer.getWritePointer (0); // also marks the buffer as not clear
    float* d = stereo ? buffer.getWritePointer (1) : nullptr;

    float pic = 0.0f;
    tambrel::decouper (n, tambrel::TAILLE_TRANCHE, [&] (int debut, int longueur) {
        float* canaux[2] = { g + debut, stereo ? d + debut : nullptr };
        pic = passes.niveauxEtPic (canaux[0], canaux[1], tamponNiveaux.data(), longueur, pic);
        moteur.traiter (canaux, stereo ? 2 : 1, longueur, reglages, tamponGains.data());
        affichage.ecrire (tamponNiveaux.data(), tamponGains.data(), longueur);
    });
    return pic;
}
