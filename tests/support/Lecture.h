#pragma once

// A host's audio thread for the tests: blocks into a processor, on a thread of
// its own, while the test plays the message thread.

#include "Rendu.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

namespace tambrel::essai
{

class Lecture
{
public:
    struct Jeu
    {
        // Looped on both channels, unless `remplir` fills the blocks instead.
        std::vector<float> signal;
        std::function<void (juce::AudioBuffer<float>&, long)> remplir;
        // Size of block k, at most `capacite` (the buffer is sized once, before the first block).
        std::function<int (long)> taille = [] (long) { return 512; };
        int capacite = 4096;
        // How many blocks, or -1 until stopped.
        long blocs = -1;
        // Pause after each block: its duration at 48 kHz divided by this; 0 for none.
        double acceleration = 0.0;
        // The blocks that go through processBlockBypassed.
        std::function<bool (long)> contourner;
        // Runs the loop inside it (after the buffers exist), e.g. to wait for a start.
        std::function<void (const std::function<void()>&)> autour;
        // Runs each block's processing inside it (without the host's filling and
        // pause around it), e.g. to mark the thread while the processor runs.
        std::function<void (const std::function<void()>&)> autourDuBloc;
    };

    Lecture (juce::AudioProcessor& p, Jeu j) : jeu (std::move (j)), fil ([this, &p] { jouer (p); }) {}
    ~Lecture() { arreter(); }

    // Stops after the current block; returns once the thread has ended.
    void arreter()
    {
        arret = true;
        if (fil.joinable())
            fil.join();
    }

    long blocsJoues() const { return blocs.load(); }
    long echantillonsJoues() const { return echantillons.load(); }
    bool fini() const { return termine.load(); }

    // Block sizes drawn uniformly in [1, maximum] from `graine`.
    static std::function<int (long)> taillesAleatoires (unsigned graine, int maximum)
    {
        return [alea = std::mt19937 (graine), maximum] (long) mutable {
            return std::uniform_int_distribution<int> (1, maximum) (alea);
        };
    }

private:
    void jouer (juce::AudioProcessor& p)
    {
        // A little headroom: JUCE's setSize() rounds its needs up past what the
        // constructor allocated for exactly `capacite`.
        juce::AudioBuffer<float> b (2, jeu.capacite + 16);
        juce::MidiBuffer midi;
        std::size_t lecture = 0;
        long k = 0;
        const std::function<void()> traiter = [&] {
            if (jeu.contourner && jeu.contourner (k))
                p.processBlockBypassed (b, midi);
            else
                p.processBlock (b, midi);
        };
        const std::function<void()> boucle = [&] {
            for (k = 0; ! arret && k != jeu.blocs; ++k)
            {
                const int n = jeu.taille (k);
                if (jeu.remplir)
                {
                    b.setSize (2, n, false, false, true);
                    jeu.remplir (b, k);
                }
                else
                    remplirEnBoucle (b, n, jeu.signal, lecture);
                if (jeu.autourDuBloc)
                    jeu.autourDuBloc (traiter);
                else
                    traiter();
                echantillons += n;
                ++blocs;
                if (jeu.acceleration > 0.0)
                    std::this_thread::sleep_for (std::chrono::microseconds (static_cast<long> (n * 1.0e6 / 48000.0
                                                                                               / jeu.acceleration)));
            }
        };
        if (jeu.autour)
            jeu.autour (boucle);
        else
            boucle();
        termine = true;
    }

    Jeu jeu;
    std::atomic<bool> arret { false }, termine { false };
    std::atomic<long> blocs { 0 }, echantillons { 0 };
    std::thread fil;
};

} // namespace tambrel::essai
