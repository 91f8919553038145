// Instances come and go as in a long session: created, connected to the
// companion, played, edited, Auto started and abandoned, destroyed; or within
// milliseconds, as a host's scanner makes them. Every destructor returns
// promptly, no thread is left behind, memory comes back, and a process that
// ends with an instance still alive ends cleanly.

#include "Attendre.h"
#include "link/Brancher.h"
#include "Compagnon.h"
#include "DepartsRetenus.h"
#include "Fils.h"
#include "Memoire.h"
#include "editor/PluginEditor.h"
#include "PortsEssai.h"
#include "Rendu.h"
#include "Signaux.h"
#include "processor/TambrelProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace essai = tambrel::essai;

namespace
{
using essai::filsVivants;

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

void pause (std::mt19937& alea, int maxUs)
{
    std::this_thread::sleep_for (std::chrono::microseconds (std::uniform_int_distribution<int> (0, maxUs) (alea)));
}

// What a host's scanner, preset browser or session loader does to an
// instance, besides building it and destroying it a few milliseconds later.
enum class Vie
{
    rien, // destroyed while its member searches or connects
    preparee, // prepared, a few blocks played
    connectee, // destroyed once the companion has said hello to it
    autoCalcul // the command line's path: a short recording analysed on Auto's worker
};

void vivre (TambrelProcessor& p, Vie vie, const std::vector<float>& signal, std::mt19937& alea)
{
    if (vie == Vie::preparee || vie == Vie::autoCalcul)
    {
        p.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> b (2, 512);
        juce::MidiBuffer midi;
        std::size_t lecture = 0;
        if (vie == Vie::autoCalcul)
        {
            p.autoReglage.parametres = &p.parametres;
            p.autoReglage.limiteEcouteMs = 0.0; // analyse what there is at the first look
            p.autoReglage.demarrer();
        }
        // A few blocks, or for Auto a little over the two seconds of sound it
        // needs (a third of its recording).
        const bool ecoute = vie == Vie::autoCalcul;
        for (int k = 0; ecoute ? k < 1000 && p.autoReglage.progression() < 0.35f : k < 4; ++k)
        {
            essai::remplirEnBoucle (b, 512, signal, lecture);
            p.processBlock (b, midi);
        }
        if (vie == Vie::autoCalcul)
        {
            ASSERT_TRUE (essai::attendre ([&] { return p.autoReglage.lireEtat() == velmoro::autoreglage::Calcul; }));
        }
    }
    if (vie == Vie::connectee)
    {
        ASSERT_TRUE (essai::attendre ([&] { return p.membre.connecte.load(); }));
    }
    pause (alea, 5000);
}

// Ends the process as the command-line host did, and as a host that quits
// without closing its instances does: an instance still alive, in static
// storage, when the process ends. The machine is busy: that instance's
// threads get the processor last, only once the process has begun to destroy
// its statics. Before that, one instance comes and goes.
[[noreturn]] void finirAvecUneInstanceVivante (Vie vie, unsigned graine)
{
    {
        essai::RetenirLesDeparts tard (essai::RetenirLesDeparts::jusquALiberation);
        static TambrelProcessor derniere;
    }
    // Exit handlers and static destructors run in reverse order: this one after
    // the statics first touched from here on are gone, before the instance goes.
    std::atexit ([] { essai::libererLesDeparts(); });

    {
        std::mt19937 alea (graine);
        const auto signal = essai::frappes (48000.0, 2.5);
        std::unique_ptr<velmoro::reseau::Compagnon> compagnon;
        if (vie == Vie::connectee || vie == Vie::rien)
            compagnon = std::make_unique<velmoro::reseau::Compagnon> (essai::basePortsEssai);
        auto p = std::make_unique<TambrelProcessor>();
        vivre (*p, vie, signal, alea);
        p.reset();
    }
    // As a program ends: JUCE shut down (its timer thread stopped), then the
    // statics destroyed.
    juce::shutdownJuce_GUI();
    std::exit (testing::Test::HasFailure() ? 3 : 0);
}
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

    double pire = 0.0, memoireAvant = 0.0;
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
        // The companion keeps every message it gets: forgotten as they come, so
        // that its store neither grows nor leaves the heap in pieces.
        if (i % 25 == 24)
        {
            pomper (50);
            compagnon.oublierMessages();
        }
        // Counted from here, once the first instances have left what stays
        // (caches, the allocator's per-thread arenas).
        if (i == 24)
            memoireAvant = essai::memoireResidente();
    }

    EXPECT_LT (pire, limiteDestructionMs);
    EXPECT_TRUE (essai::attendre ([&] { return compagnon.clientsConnectes() == 0; }, 5000));
    EXPECT_TRUE (essai::attendre ([&] { return filsVivants() <= filsAvant; }, 5000))
        << filsVivants() << " fils au lieu de " << filsAvant;
    pomper (50);
    compagnon.oublierMessages();
    const double croissance = essai::memoireResidente() - memoireAvant;
    std::printf ("200 instances : destruction la plus lente %.1f ms, mémoire résidente %+.2f Mio sur les 175 dernières, %d fils\n",
                 pire, croissance, filsVivants());
#if ! TAMBREL_SOUS_SANITISEUR // the sanitizers keep freed memory in quarantine
    // Measured: +0.04 to +0.13 MiB over these 175 instances, alone or with the
    // machine busy. 0.5 MiB is under 3 KiB an instance.
    EXPECT_LT (croissance, 0.5);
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
            compagnon.envoyerATous (
                velmoro::reseau::objet ({ { "type", "regler" }, { "parametre", "sustain" }, { "brut", -20.0 * r } }));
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

// Instances that live a moment, as a host's scanner, preset browser or session
// loader makes them: built and destroyed within a few milliseconds, some
// prepared, some while their member connects to the companion or once it has,
// a few while Auto analyses on its worker. Nothing is left behind.
TEST (CycleDeVie, InstancesEphemeres)
{
    velmoro::reseau::Compagnon compagnon (essai::basePortsEssai);
    ASSERT_TRUE (compagnon.ecoute());
    const auto signal = essai::frappes (48000.0, 2.5);
    echauffer (signal);
    ASSERT_TRUE (essai::attendre ([&] { return compagnon.clientsConnectes() == 0; }));
    const int filsAvant = filsVivants();

#if TAMBREL_SOUS_SANITISEUR // races show sooner there
    constexpr int nombre = 200;
#else
    constexpr int nombre = 500;
#endif
    std::mt19937 alea (15);
    for (int i = 0; i < nombre; ++i)
    {
        const Vie vie = i % 100 == 99 ? Vie::autoCalcul : static_cast<Vie> (i % 3);
        std::unique_ptr<TambrelProcessor> p;
        {
            // Half of them on a busy machine: their threads start up to 5 ms late.
            essai::RetenirLesDeparts tard (i % 2 == 0 ? std::uniform_int_distribution<int> (1, 5000) (alea) : 0);
            p = std::make_unique<TambrelProcessor>();
        }
        vivre (*p, vie, signal, alea);
        ASSERT_FALSE (testing::Test::HasFatalFailure()) << i;
        p.reset();
    }

    EXPECT_TRUE (essai::attendre ([&] { return compagnon.clientsConnectes() == 0; }));
    EXPECT_TRUE (essai::attendre ([&] { return filsVivants() <= filsAvant; }))
        << filsVivants() << " fils au lieu de " << filsAvant;
}

// The end of a process with an instance still alive whose threads have not
// started yet, each time in a fresh process (the one instance before it
// searching, prepared, or connected to a companion): it ends normally.
TEST (CycleDeVie, FinDuProcessusAvecUneInstanceVivante)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe"); // a fresh process, as a host or the command line starts
    for (unsigned k = 0; k < 4; ++k)
        EXPECT_EXIT (finirAvecUneInstanceVivante (static_cast<Vie> (k % 3), k), testing::ExitedWithCode (0), "") << k;
}
