// The Auto controller driven as host and user drive it: audio blocks from one
// thread, the message loop pumped on the test's thread, clicks as calls.

#include "Attendre.h"
#include "Gestes.h"
#include "Lecture.h"
#include "Signaux.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace essai = tambrel::essai;
using namespace velmoro::autoreglage;

namespace
{
// Plays a signal into the processor in 512-sample blocks on an audio thread of
// its own, at about real-time pace divided by `acceleration`, until destroyed.
struct Lecture : essai::Lecture
{
    Lecture (TambrelProcessor& p, std::vector<float> signal, double acceleration = 20.0)
        : essai::Lecture (p, jeu (std::move (signal), acceleration))
    {
    }

    static Jeu jeu (std::vector<float> signal, double acceleration)
    {
        Jeu j;
        j.signal = std::move (signal);
        j.acceleration = acceleration;
        return j;
    }
};

// Lets a held analysis go on every way out of a test, before the processor
// that waits for it is destroyed.
struct Liberation
{
    juce::WaitableEvent& evenement;
    ~Liberation() { evenement.signal(); }
};

struct Controleur : testing::Test
{
    juce::WaitableEvent liberer; // what a held analysis waits for; outlives p
    TambrelProcessor p;
    Auto& a = p.autoReglage;
    const Liberation liberation { liberer };

    void SetUp() override
    {
        p.prepareToPlay (48000.0, 512);
        a.parametres = &p.parametres; // as the button does on every click
    }

    bool attendreEtat (int e, int delaiMs = 10000)
    {
        return essai::attendre ([&] { return a.lireEtat() == e; }, delaiMs);
    }
};
} // namespace

TEST_F (Controleur, AutoCompletPuisRetour)
{
    essai::regler (p, "mix", 70.0f);
    const auto avant = essai::valeurs (p);
    essai::Gestes gestes (p);

    Lecture lecture (p, essai::frappes (48000.0, 2.0));
    a.demarrer();
    EXPECT_EQ (a.lireEtat(), Ecoute);
    ASSERT_TRUE (essai::attendre ([&] { return a.lireEtat() != Ecoute; }, 20000));
    ASSERT_TRUE (attendreEtat (Applique));

    // Seven values applied, each in its own gesture; the summary is the message.
    EXPECT_EQ (gestes.debuts, 7);
    EXPECT_EQ (gestes.fins, 7);
    EXPECT_EQ (p.valeursBrutes[tambrel::pMix]->load(), 100.0f);
    EXPECT_NE (essai::valeurs (p), avant);
    EXPECT_TRUE (a.lireMessage().contains (" : Attack +")) << a.lireMessage();

    // A knob moved afterwards is overwritten too: the click restores all seven.
    essai::regler (p, "attaque", -80.0f);
    a.retablir();
    EXPECT_EQ (essai::valeurs (p), avant);
    EXPECT_EQ (a.lireEtat(), Repos);
    EXPECT_EQ (a.lireMessage(), juce::String::fromUTF8 ("Réglages d'avant l'Auto remis."));
}

TEST_F (Controleur, SilenceSeulement)
{
    a.limiteEcouteMs = 300.0; // instead of 25 s
    Lecture lecture (p, std::vector<float> (48000, 0.0f));
    a.demarrer();
    ASSERT_TRUE (attendreEtat (Echec));
    EXPECT_EQ (a.lireMessage(), juce::String::fromUTF8 ("Auto : je n'ai rien entendu : lance la lecture d'un passage où "
                                                        "ta piste joue, puis clique sur Auto."));
    EXPECT_EQ (a.progression(), 0.0f);
}

TEST (ControleurSeul, ClicAvantPreparation)
{
    TambrelProcessor p;
    p.autoReglage.parametres = &p.parametres;
    p.autoReglage.demarrer();
    EXPECT_EQ (p.autoReglage.lireEtat(), Echec);
    EXPECT_EQ (p.autoReglage.lireMessage(),
               juce::String::fromUTF8 ("Auto : le plugin n'est pas encore prêt : relance la lecture."));
}

TEST_F (Controleur, AnnulerPendantLEcouteRienPendantLeCalcul)
{
    const auto avant = essai::valeurs (p);
    Lecture lecture (p, essai::frappes (48000.0, 2.0), 2.0);
    a.demarrer();
    ASSERT_TRUE (essai::attendre ([&] { return a.progression() > 0.0f; }));
    a.arreter();
    EXPECT_EQ (a.lireEtat(), Repos);
    EXPECT_EQ (a.lireMessage(), juce::String::fromUTF8 ("Auto arrêté."));
    EXPECT_EQ (essai::valeurs (p), avant);

    // Recording has stopped: once the block in flight is done, the progress
    // stays where it is while half a second of hits keeps playing.
    const long enCours = lecture.blocsJoues();
    ASSERT_TRUE (essai::attendre ([&] { return lecture.blocsJoues() > enCours; }));
    const float figee = a.progression();
    const long apres = lecture.blocsJoues();
    ASSERT_TRUE (essai::attendre ([&] { return lecture.blocsJoues() >= apres + 50; }));
    EXPECT_EQ (a.progression(), figee);
    EXPECT_EQ (a.lireEtat(), Repos);

    // A slow analysis, held until the test lets it go: clicking while it
    // computes changes nothing.
    a.analyse = [&] (const juce::AudioBuffer<float>&, double) {
        liberer.wait();
        return Resultat { { { "attaque", 25.0f }, { "inconnu", 3.0f }, { "mix", 50.0f } }, "fini", {} };
    };
    a.demarrer();
    ASSERT_TRUE (attendreEtat (Calcul, 20000));
    const float pleine = a.progression();
    a.demarrer();
    EXPECT_EQ (a.lireEtat(), Calcul) << "start while computing";
    EXPECT_EQ (a.progression(), pleine);
    a.arreter();
    EXPECT_EQ (a.lireEtat(), Calcul) << "stop while computing";
    EXPECT_EQ (a.lireMessage(), "");
    EXPECT_EQ (essai::valeurs (p), avant);
    liberer.signal();
    ASSERT_TRUE (attendreEtat (Applique));
    EXPECT_EQ (p.valeursBrutes[tambrel::pAttaque]->load(), 25.0f); // the unknown ID is skipped
    EXPECT_EQ (p.valeursBrutes[tambrel::pMix]->load(), 50.0f);
    EXPECT_EQ (a.lireMessage(), "fini");
}

TEST_F (Controleur, AnalyseQuiEchoue)
{
    struct Cas
    {
        std::function<Resultat (const juce::AudioBuffer<float>&, double)> analyse;
        const char* message;
    };
    const Cas cas[] = {
        { [] (const juce::AudioBuffer<float>&, double) -> Resultat { throw std::bad_alloc(); }, "Auto : le calcul a échoué." },
        { [] (const juce::AudioBuffer<float>&, double) {
             return Resultat { {}, {}, "je n'ai rien entendu" };
         },
          "Auto : je n'ai rien entendu." },
    };
    Lecture lecture (p, essai::frappes (48000.0, 2.0));
    for (const auto& c : cas)
    {
        const auto avant = essai::valeurs (p);
        a.analyse = c.analyse;
        a.demarrer();
        ASSERT_TRUE (attendreEtat (Echec));
        EXPECT_EQ (a.lireMessage(), juce::String::fromUTF8 (c.message));
        EXPECT_EQ (essai::valeurs (p), avant);
    }
}

TEST_F (Controleur, ChangementDeFrequencePendantLEcoute)
{
    a.limiteEcouteMs = 1500.0;
    a.demarrer();
    {
        Lecture lecture (p, essai::frappes (48000.0, 2.0), 4.0);
        ASSERT_TRUE (essai::attendre ([&] { return a.progression() > 0.0f; }));
    }
    p.prepareToPlay (44100.0, 512); // the recording stops and starts over at nothing
    EXPECT_EQ (a.progression(), 0.0f);
    EXPECT_EQ (a.lireEtat(), Ecoute);
    {
        Lecture lecture (p, essai::frappes (44100.0, 2.0), 4.0);
        ASSERT_TRUE (attendreEtat (Echec));
        EXPECT_EQ (a.progression(), 0.0f);
    }
    EXPECT_TRUE (a.lireMessage().contains (juce::String::fromUTF8 ("je n'ai rien entendu : lance")));
}

// The recording has one channel per input channel (two at most), each taken
// from the block's channel of the same rank, or from its last one.
TEST_F (Controleur, LesCanauxSuiventLesEntrees)
{
    auto ton = [] (int canal, int i) { return static_cast<float> (0.5 * std::sin (0.01 * (canal + 1) * i + canal)); };
    struct Cas
    {
        int canauxEntree, canauxBloc;
        std::vector<int> source;
    }; // source: block channel of each recorded one
    const Cas cas[] = { { 1, 2, { 0 } }, { 1, 1, { 0 } }, { 2, 2, { 0, 1 } }, { 2, 1, { 0, 0 } }, { 2, 3, { 0, 1 } } };

    juce::AudioBuffer<float> recu;
    a.analyse = [&recu] (const juce::AudioBuffer<float>& b, double) {
        recu.makeCopyOf (b);
        return Resultat {};
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (testing::Message() << c.canauxEntree << " input channel(s), blocks of " << c.canauxBloc);
        a.preparer (48000.0, c.canauxEntree);
        a.demarrer();
        juce::AudioBuffer<float> b (c.canauxBloc, 512);
        int n = 0;
        while (a.progression() < 1.0f)
        {
            for (int k = 0; k < c.canauxBloc; ++k)
                for (int i = 0; i < 512; ++i)
                    b.setSample (k, i, ton (k, n + i));
            a.ecouter (b);
            n += 512;
        }
        ASSERT_TRUE (attendreEtat (Applique));
        ASSERT_EQ (recu.getNumChannels(), static_cast<int> (c.source.size()));
        ASSERT_EQ (recu.getNumSamples(), 6 * 48000);
        for (int k = 0; k < recu.getNumChannels(); ++k)
            for (int i = 0; i < recu.getNumSamples(); ++i)
                ASSERT_EQ (recu.getSample (k, i), ton (c.source[static_cast<size_t> (k)], i))
                    << "channel " << k << ", sample " << i;
    }
}

// An instance that goes while Auto computes tells the analysis to stop rather
// than wait for its end.
TEST (ControleurSeul, DestructionAnnuleLeCalcul)
{
    auto p = std::make_unique<TambrelProcessor>();
    p->prepareToPlay (48000.0, 512);
    p->autoReglage.parametres = &p->parametres;
    std::atomic<bool> vu { false };
    const auto* annulation = &p->autoReglage.annulation();
    p->autoReglage.analyse = [&] (const juce::AudioBuffer<float>&, double) {
        // Bounded, so that a controller that never says so fails instead of
        // hanging; no message loop here, this is the worker thread.
        for (int i = 0; i < 20000 && ! annulation->load(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        vu = annulation->load();
        return Resultat {};
    };
    {
        Lecture lecture (*p, essai::frappes (48000.0, 2.0));
        p->autoReglage.demarrer();
        ASSERT_TRUE (essai::attendre ([&] { return p->autoReglage.lireEtat() == Calcul; }, 20000));
    }
    EXPECT_FALSE (annulation->load());
    p.reset();
    EXPECT_TRUE (vu.load());
}

TEST (ControleurSeul, DestructionPendantLeCalcul)
{
    juce::WaitableEvent liberer;
    auto p = std::make_unique<TambrelProcessor>();
    const Liberation liberation { liberer };
    p->prepareToPlay (48000.0, 512);
    p->autoReglage.parametres = &p->parametres;
    std::atomic<bool> termine { false };
    p->autoReglage.analyse = [&] (const juce::AudioBuffer<float>&, double) {
        liberer.wait();
        termine = true;
        return Resultat {};
    };
    {
        Lecture lecture (*p, essai::frappes (48000.0, 2.0));
        p->autoReglage.demarrer();
        ASSERT_TRUE (essai::attendre ([&] { return p->autoReglage.lireEtat() == Calcul; }, 20000));
    }
    EXPECT_FALSE (termine.load()); // held: the analysis is still running
    liberer.signal();
    p.reset();
    EXPECT_TRUE (termine.load()); // the worker was joined, not left running on a dead controller
}
