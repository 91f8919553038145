// Instances come and go as in a long session: created, connected to the
// companion, played, edited, Auto started and abandoned, destroyed. Every
// destructor returns promptly, no thread is left behind and memory comes back.

#include "Attendre.h"
#include "Brancher.h"
#include "Compagnon.h"
#include "Memoire.h"
#include "PluginEditor.h"
#include "PortsEssai.h"
#include "Rendu.h"
#include "Signaux.h"
#include "TambrelProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace essai = tambrel::essai;

namespace
{
int filsVivants()
{
    int n = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator ("/proc/self/task"))
        ++n;
    return n;
}

// One instance in play: audio on its own thread until stopped.
struct Instance
{
    std::unique_ptr<TambrelProcessor> processeur = std::make_unique<TambrelProcessor>();
    std::unique_ptr<TambrelEditor> editeur;
    std::atomic<bool> arret { false };
    std::thread audio;

    explicit Instance (const std::vector<float>& signal, unsigned graine)
    {
        processeur->prepareToPlay (48000.0, 512);
        audio = std::thread ([this, &signal, graine] {
            juce::AudioBuffer<float> b (2, 4096 + 16);
            juce::MidiBuffer midi;
            std::mt19937 alea (graine);
            std::size_t lecture = 0;
            while (! arret)
            {
                const int n = std::uniform_int_distribution<int> (1, 4096) (alea);
                essai::remplirEnBoucle (b, n, signal, lecture);
                processeur->processBlock (b, midi);
                std::this_thread::sleep_for (std::chrono::microseconds (n / 4));
            }
        });
    }

    void arreterAudio()
    {
        arret = true;
        if (audio.joinable())
            audio.join();
    }

    // Closes the editor as a host does, then the processor; returns how long
    // the processor's destructor took, in ms.
    double detruire()
    {
        arreterAudio();
        editeur.reset();
        const auto t0 = std::chrono::steady_clock::now();
        processeur.reset();
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - t0).count();
    }

    ~Instance() { arreterAudio(); }
};

void demarrerAuto (TambrelProcessor& p)
{
    p.autoReglage.parametres = &p.parametres;
    p.autoReglage.demarrer();
}

void pomper (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

// JUCE's first editor loads fonts and images that stay cached, and its timer
// thread, once started, lives on: both belong in the baseline.
void echauffer (const std::vector<float>& signal)
{
    for (int i = 0; i < 3; ++i)
    {
        Instance x (signal, 1);
        x.editeur = std::make_unique<TambrelEditor> (*x.processeur);
        pomper (20);
        x.detruire();
    }
    pomper (50);
}

// The processor's threads stop on request: its destructor is documented to
// return within the link thread's limit of 3 s, and in practice at once.
constexpr double limiteDestructionMs = 3000.0;
} // namespace

TEST (CycleDeVie, DeuxCentsInstancesALaSuite)
{
    velmoro::reseau::Compagnon compagnon (essai::basePortsEssai);
    ASSERT_TRUE (compagnon.ecoute());
    const auto signal = essai::frappes (48000.0, 2.0);

    echauffer (signal);
    ASSERT_TRUE (essai::attendre ([&] { return compagnon.clientsConnectes() == 0; }, 5000));
    compagnon.oublierMessages();
    const int filsAvant = filsVivants();
    const double memoireAvant = essai::memoireResidente();

    double pire = 0.0;
    for (int i = 0; i < 200; ++i)
    {
        Instance x (signal, static_cast<unsigned> (i));
        ASSERT_TRUE (essai::attendre ([&] { return x.processeur->membre.connecte.load(); }, 5000)) << i;
        if (i % 4 == 0)
        {
            x.editeur = std::make_unique<TambrelEditor> (*x.processeur);
            x.editeur->timerCallback();
        }
        if (i % 2 == 0)
            demarrerAuto (*x.processeur);
        pomper (10);
        if (i % 6 == 0)
            x.processeur->autoReglage.arreter(); // abandoned by the user; otherwise by closing the session
        pire = std::max (pire, x.detruire());
    }

    EXPECT_LT (pire, limiteDestructionMs);
    EXPECT_TRUE (essai::attendre ([&] { return compagnon.clientsConnectes() == 0; }, 5000));
    EXPECT_TRUE (essai::attendre ([&] { return filsVivants() <= filsAvant; }, 5000))
        << filsVivants() << " fils au lieu de " << filsAvant;
    pomper (50);
    compagnon.oublierMessages();
    const double croissance = essai::memoireResidente() - memoireAvant;
    std::printf ("200 instances : destruction la plus lente %.1f ms, mémoire résidente %+.1f Mio, %d fils\n", pire,
                 croissance, filsVivants());
#if ! TAMBREL_SOUS_SANITISEUR // the sanitizers keep freed memory in quarantine
    EXPECT_LT (croissance, 16.0);
#endif
}

TEST (CycleDeVie, HuitInstancesEnMemeTemps)
{
    velmoro::reseau::Compagnon compagnon (essai::basePortsEssai);
    ASSERT_TRUE (compagnon.ecoute());
    const auto signal = essai::frappes (48000.0, 2.0);
    echauffer (signal);
    const int filsAvant = filsVivants();
    std::mt19937 alea (3);

    double pire = 0.0;
    for (int tour = 0; tour < 5; ++tour)
    {
        std::vector<std::unique_ptr<Instance>> instances;
        for (int k = 0; k < 8; ++k)
            instances.push_back (std::make_unique<Instance> (signal, static_cast<unsigned> (tour * 8 + k)));
        ASSERT_TRUE (essai::attendre ([&] { return compagnon.clientsConnectes() == 8; }, 10000)) << tour;

        auto& edite = *instances[static_cast<std::size_t> (tour)];
        edite.editeur = std::make_unique<TambrelEditor> (*edite.processeur);
        for (int k = 0; k < 8; k += 2)
            demarrerAuto (*instances[static_cast<std::size_t> (k)]->processeur);
        for (int r = 0; r < 5; ++r)
        {
            compagnon.envoyerATous (velmoro::reseau::objet ({ { "type", "regler" }, { "parametre", "sustain" },
                                                             { "brut", -20.0 * r } }));
            pomper (20);
        }

        // Closed in any order, each while the others keep playing.
        std::shuffle (instances.begin(), instances.end(), alea);
        for (auto& x : instances)
            pire = std::max (pire, x->detruire());
        EXPECT_TRUE (essai::attendre ([&] { return compagnon.clientsConnectes() == 0; }, 5000)) << tour;
    }

    EXPECT_LT (pire, limiteDestructionMs);
    EXPECT_TRUE (essai::attendre ([&] { return filsVivants() <= filsAvant; }, 5000))
        << filsVivants() << " fils au lieu de " << filsAvant;
    std::printf ("8 instances à la fois, 5 tours : destruction la plus lente %.1f ms\n", pire);
}
