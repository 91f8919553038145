#pragma once

#include "auto/Resultat.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace velmoro::autoreglage
{

// The controller's states; the numbers are what the Auto button keeps.
enum Etat
{
    Repos = 0,
    Ecoute = 1,
    Calcul = 2,
    Applique = 3,
    Echec = 4
};

// Runs one automatic setting from click to result: records six seconds of
// sounding audio on the audio thread, analyses a copy on a worker thread,
// applies the values as host-visible gestures and keeps the earlier ones for
// undo. Everything but ecouter() and the worker runs on the message thread.
class Auto : private juce::Timer
{
public:
    using Valeurs = std::vector<std::pair<std::string, float>>;

    Auto() = default;
    // Stops the timer, tells the analysis to stop and joins the worker: an
    // instance that goes while Auto computes does not wait for the result.
    // Message thread.
    ~Auto() override;

    // The analysis; set by the owner before the first click.
    std::function<Resultat (const juce::AudioBuffer<float>&, double)> analyse;

    // Sizes the recording for a rate and input channel count (1 or 2 kept).
    // Not concurrent with ecouter(); may allocate.
    void preparer (double sampleRate, int canauxEntree);

    // Records the incoming block while listening. Audio thread: no lock, no allocation.
    void ecouter (const juce::AudioBuffer<float>& bloc) noexcept;

    // The clicks. Each does nothing while the analysis computes.
    void demarrer();
    void arreter();
    void retablir();
    void poser (const Valeurs& valeurs);
    void echouer (const juce::String& raison);

    // For the editor (message thread).
    int lireEtat() const noexcept { return etat.load(); }
    float progression() const noexcept;
    juce::String lireMessage() const;

    // True once the controller is going: the analysis checks it between chunks
    // (the owner hands it to what `analyse` runs).
    const std::atomic<bool>& annulation() const noexcept { return annule; }

    // Where values are read and written; the Auto button sets it on every click.
    juce::AudioProcessorValueTreeState* parametres = nullptr;

    // The capture's rules, in one place for everything that listens the way
    // the controller does (the command-line host replays files with them).
    // Samples that six seconds hold at a rate (rounded up).
    static int capaciteEcoute (double sampleRate) noexcept;
    // Fewest samples worth analysing: two seconds, truncated.
    static int minimumEcoute (double sampleRate) noexcept;
    // Whether samples [debut, debut + n) of the block peak at or above 0.001
    // (-60 dBFS) on some channel: only such blocks are recorded. Real-time safe.
    static bool sonore (const juce::AudioBuffer<float>& bloc, int debut, int n) noexcept;
    // How long listening may wait for six seconds of sound.
    static constexpr double LIMITE_ECOUTE_S = 25.0;

    // The same limit in ms, for this controller (tests shorten it).
    double limiteEcouteMs = 1000.0 * LIMITE_ECOUTE_S;

private:
    void timerCallback() override;
    void lancerCalcul (int nombre);

    mutable std::mutex verrou; // message and the reshaping of capture
    juce::AudioBuffer<float> capture;
    juce::AudioBuffer<float> copie;
    double frequence = 0.0;
    double debut = 0.0;
    std::atomic<int> position { 0 };
    std::atomic<bool> enEcoute { false };
    std::atomic<bool> resultatPret { false };
    std::atomic<int> etat { Repos };
    std::atomic<bool> annule { false };
    std::thread fil;
    Valeurs valeurs;
    std::string resume;
    std::string messageErreur;
    Valeurs avant;
    juce::String message;
};

} // namespace velmoro::autoreglage
