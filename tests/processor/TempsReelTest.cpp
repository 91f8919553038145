#include "Rendu.h"
#include "Signaux.h"
#include "Surveillance.h"
#include "Attendre.h"
#include "Compagnon.h"
#include "PluginEditor.h"
#include "PortsEssai.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace essai = tambrel::essai;


// The detector itself must see what it is meant to see, or a zero proves nothing.
TEST (TempsReel, LaSurveillanceDetecte)
{
    essai::Surveillance::remettreAZero();
    {
        essai::Surveillance::FilAudio fil;
        std::vector<int> v (static_cast<size_t> (essai::Surveillance::verrous() + 3));
        std::mutex m;
        m.lock();
        m.unlock();
        juce::CriticalSection cs;
        const juce::ScopedLock sl (cs);
    }
    EXPECT_GE (essai::Surveillance::allocations(), 1);
    EXPECT_GE (essai::Surveillance::verrous(), 2);

    essai::Surveillance::remettreAZero();
    std::vector<int> v (static_cast<size_t> (essai::Surveillance::verrous() + 3)); // not an audio thread: not counted
    EXPECT_EQ (essai::Surveillance::allocations(), 0);
}

// The audio thread runs blocks of random sizes, active and bypassed, while the
// message thread automates every parameter and saves and restores the state.
TEST (TempsReel, AucuneAllocationNiVerrouSurLeFilAudio)
{
    TambrelProcessor p;
    p.prepareToPlay (48000.0, 4096);
    const auto signal = essai::frappes (48000.0, 2.0);

    // Auto listening: the audio thread records into its buffer.
    p.autoReglage.parametres = &p.parametres;
    p.autoReglage.demarrer();
    ASSERT_EQ (p.autoReglage.lireEtat(), velmoro::autoreglage::Ecoute);

    essai::Surveillance::remettreAZero();
    std::atomic<bool> fini { false };
    std::atomic<bool> contourne { false };
    std::atomic<long> echantillons { 0 };

    std::thread audio ([&] {
        // A little headroom: JUCE's setSize() rounds its needs up past what the
        // constructor allocated for exactly 4096.
        juce::AudioBuffer<float> b (2, 4096 + 16);
        juce::MidiBuffer midi;
        std::mt19937 alea (11);
        std::uniform_int_distribution<int> taille (1, 4096);
        size_t lecture = 0;

        essai::Surveillance::FilAudio fil;
        for (int k = 0; k < 3000; ++k)
        {
            const int n = k % 50 == 0 ? 1 : taille (alea);
            essai::remplirEnBoucle (b, n, signal, lecture);
            if (contourne.load())
                p.processBlockBypassed (b, midi);
            else
                p.processBlock (b, midi);
            echantillons += n;
        }
        fini = true;
    });

    std::mt19937 alea (5);
    juce::MemoryBlock etat;
    int tour = 0;
    while (! fini)
    {
        for (auto* param : p.getParameters())
            param->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (alea));
        contourne = ! contourne.load();
        if (++tour % 10 == 0)
        {
            p.getStateInformation (etat);
            p.setStateInformation (etat.getData(), static_cast<int> (etat.getSize()));
        }
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    audio.join();

    EXPECT_GT (echantillons.load(), 1000000);
    EXPECT_GT (p.autoReglage.progression(), 0.0f);
    EXPECT_GT (tour, 10);
    EXPECT_EQ (essai::Surveillance::allocations(), 0);
    EXPECT_EQ (essai::Surveillance::verrous(), 0);
}

// Everything at once around the audio thread: the companion connected, sending
// "regler" and receiving parameters and measurements, the editor open and
// repainting, host automation, Auto listening. Still nothing on the audio thread.
TEST (TempsReel, AvecLeLienEtLEditeur)
{
    velmoro::reseau::Compagnon compagnon (essai::basePortsEssai);
    ASSERT_TRUE (compagnon.ecoute());
    TambrelProcessor p;
    p.prepareToPlay (48000.0, 4096);
    ASSERT_TRUE (essai::attendre ([&] { return p.membre.connecte.load(); }, 10000));
    auto fenetre = std::make_unique<TambrelEditor> (p);
    p.autoReglage.parametres = &p.parametres;
    p.autoReglage.demarrer();

    const auto signal = essai::frappes (48000.0, 2.0);
    essai::Surveillance::remettreAZero();
    std::atomic<bool> fini { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> b (2, 4096 + 16);
        juce::MidiBuffer midi;
        std::mt19937 alea (17);
        size_t lecture = 0;
        essai::Surveillance::FilAudio fil;
        for (int k = 0; k < 2500; ++k)
        {
            const int n = std::uniform_int_distribution<int> (1, 4096) (alea);
            essai::remplirEnBoucle (b, n, signal, lecture);
            if (k % 7 == 3)
                p.processBlockBypassed (b, midi);
            else
                p.processBlock (b, midi);
            // roughly real time divided by 30, so the other threads get to run
            std::this_thread::sleep_for (std::chrono::microseconds (n / 2));
        }
        fini = true;
    });

    std::mt19937 alea (23);
    int tour = 0;
    while (! fini)
    {
        if (++tour % 3 == 0)
            compagnon.envoyerATous (velmoro::reseau::objet ({ { "type", "regler" }, { "parametre", "attaque" },
                                                             { "brut", std::uniform_real_distribution<double> (-100.0, 100.0) (alea) } }));
        p.getParameters()[5]->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (alea));
        fenetre->timerCallback();
        fenetre->createComponentSnapshot (fenetre->getLocalBounds(), true, 1.0f);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    audio.join();

    EXPECT_EQ (essai::Surveillance::allocations(), 0);
    EXPECT_EQ (essai::Surveillance::verrous(), 0);
    EXPECT_GT (compagnon.messagesDeType ("mesures").size(), 0u);
    EXPECT_GT (compagnon.messagesDeType ("parametres").size(), 0u);
    fenetre.reset();
}
