// The Auto controller driven as host and user drive it: audio blocks from one
// thread, the message loop pumped on the test's thread, clicks as calls.

#include "Attendre.h"
#include "Rendu.h"
#include "Signaux.h"

#include <gtest/gtest.h>

#include <thread>

namespace essai = tambrel::essai;
using namespace velmoro::autoreglage;

namespace
{
// Plays a signal into the processor in 512-sample blocks on its own thread,
// at about real-time pace divided by `acceleration`, until told to stop.
struct Lecture
{
    Lecture (TambrelProcessor& p, std::vector<float> signal, int acceleration = 20)
        : fil ([this, &p, s = std::move (signal), acceleration] {
              juce::AudioBuffer<float> b (2, 512);
              juce::MidiBuffer midi;
              for (size_t debut = 0; ! arret; debut = (debut + 512) % (s.size() - 512))
              {
                  for (int c = 0; c < 2; ++c)
                      b.copyFrom (c, 0, s.data() + debut, 512);
                  p.processBlock (b, midi);
                  std::this_thread::sleep_for (std::chrono::microseconds (10667 / acceleration));
              }
          })
    {
    }
    ~Lecture()
    {
        arret = true;
        fil.join();
    }
    std::atomic<bool> arret { false };
    std::thread fil;
};

std::vector<float> valeurs (TambrelProcessor& p)
{
    std::vector<float> v;
    for (auto* b : p.valeursBrutes)
        v.push_back (b->load());
    return v;
}

struct Gestes : juce::AudioProcessorListener
{
    std::atomic<int> debuts { 0 }, fins { 0 };
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++debuts; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++fins; }
};

struct Controleur : testing::Test
{
    TambrelProcessor p;
    Auto& a = p.autoReglage;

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
    const auto avant = valeurs (p);
    Gestes gestes;
    p.addListener (&gestes);

    Lecture lecture (p, essai::frappes (48000.0, 2.0));
    a.demarrer();
    EXPECT_EQ (a.lireEtat(), Ecoute);
    ASSERT_TRUE (essai::attendre ([&] { return a.lireEtat() != Ecoute; }));
    ASSERT_TRUE (attendreEtat (Applique));

    // Seven values applied, each in its own gesture; the summary is the message.
    EXPECT_EQ (gestes.debuts.load(), 7);
    EXPECT_EQ (gestes.fins.load(), 7);
    EXPECT_EQ (p.valeursBrutes[tambrel::pMix]->load(), 100.0f);
    EXPECT_NE (valeurs (p), avant);
    EXPECT_TRUE (a.lireMessage().contains (" : Attack +")) << a.lireMessage();

    // A knob moved afterwards is overwritten too: the click restores all seven.
    essai::regler (p, "attaque", -80.0f);
    a.retablir();
    EXPECT_EQ (valeurs (p), avant);
    EXPECT_EQ (a.lireEtat(), Repos);
    EXPECT_EQ (a.lireMessage(), juce::String::fromUTF8 ("Réglages d'avant l'Auto remis."));
    p.removeListener (&gestes);
}

TEST_F (Controleur, SilenceSeulement)
{
    a.limiteEcouteMs = 300.0; // instead of 25 s
    Lecture lecture (p, std::vector<float> (48000, 0.0f));
    a.demarrer();
    ASSERT_TRUE (attendreEtat (Echec, 3000));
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
    EXPECT_EQ (p.autoReglage.lireMessage(), juce::String::fromUTF8 ("Auto : le plugin n'est pas encore prêt : relance la lecture."));
}

TEST_F (Controleur, AnnulerPendantLEcouteRienPendantLeCalcul)
{
    const auto avant = valeurs (p);
    Lecture lecture (p, essai::frappes (48000.0, 2.0), 2);
    a.demarrer();
    essai::attendre ([&] { return a.progression() > 0.0f; });
    a.arreter();
    EXPECT_EQ (a.lireEtat(), Repos);
    EXPECT_EQ (a.lireMessage(), juce::String::fromUTF8 ("Auto arrêté."));
    EXPECT_EQ (valeurs (p), avant);

    // A slow analysis: clicking while it computes changes nothing.
    std::atomic<bool> liberer { false };
    a.analyse = [&] (const juce::AudioBuffer<float>&, double) {
        while (! liberer)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        return Resultat { { { "attaque", 25.0f }, { "inconnu", 3.0f }, { "mix", 50.0f } }, "fini", {} };
    };
    a.demarrer();
    ASSERT_TRUE (attendreEtat (Calcul, 20000));
    // (the button ignores clicks in Calcul: nothing to call)
    liberer = true;
    ASSERT_TRUE (attendreEtat (Applique));
    EXPECT_EQ (p.valeursBrutes[tambrel::pAttaque]->load(), 25.0f); // the unknown ID is skipped
    EXPECT_EQ (p.valeursBrutes[tambrel::pMix]->load(), 50.0f);
    EXPECT_EQ (a.lireMessage(), "fini");
}

TEST_F (Controleur, AnalyseQuiEchoue)
{
    struct Cas { std::function<Resultat (const juce::AudioBuffer<float>&, double)> analyse; const char* message; };
    const Cas cas[] = {
        { [] (const juce::AudioBuffer<float>&, double) -> Resultat { throw std::bad_alloc(); }, "Auto : le calcul a échoué." },
        { [] (const juce::AudioBuffer<float>&, double) { return Resultat { {}, {}, "je n'ai rien entendu" }; },
          "Auto : je n'ai rien entendu." },
    };
    Lecture lecture (p, essai::frappes (48000.0, 2.0));
    for (const auto& c : cas)
    {
        const auto avant = valeurs (p);
        a.analyse = c.analyse;
        a.demarrer();
        ASSERT_TRUE (attendreEtat (Echec));
        EXPECT_EQ (a.lireMessage(), juce::String::fromUTF8 (c.message));
        EXPECT_EQ (valeurs (p), avant);
    }
}

TEST_F (Controleur, ChangementDeFrequencePendantLEcoute)
{
    a.limiteEcouteMs = 1500.0;
    a.demarrer();
    {
        Lecture lecture (p, essai::frappes (48000.0, 2.0), 4);
        ASSERT_TRUE (essai::attendre ([&] { return a.progression() > 0.0f; }));
    }
    p.prepareToPlay (44100.0, 512); // the recording stops and starts over at nothing
    EXPECT_EQ (a.progression(), 0.0f);
    EXPECT_EQ (a.lireEtat(), Ecoute);
    {
        Lecture lecture (p, essai::frappes (44100.0, 2.0), 4);
        ASSERT_TRUE (attendreEtat (Echec, 5000));
        EXPECT_EQ (a.progression(), 0.0f);
    }
    EXPECT_TRUE (a.lireMessage().contains (juce::String::fromUTF8 ("je n'ai rien entendu : lance")));

    // Channels follow the inputs.
    a.preparer (48000.0, 1);
    a.demarrer();
    juce::AudioBuffer<float> b (2, 512);
    b.clear();
    b.setSample (1, 3, 0.5f); // only the second channel sounds
    a.ecouter (b);
    EXPECT_GT (a.progression(), 0.0f);
    a.arreter();
}

TEST (ControleurSeul, DestructionPendantLeCalcul)
{
    auto p = std::make_unique<TambrelProcessor>();
    p->prepareToPlay (48000.0, 512);
    p->autoReglage.parametres = &p->parametres;
    std::atomic<bool> termine { false };
    p->autoReglage.analyse = [&termine] (const juce::AudioBuffer<float>&, double) {
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        termine = true;
        return Resultat {};
    };
    {
        Lecture lecture (*p, essai::frappes (48000.0, 2.0));
        p->autoReglage.demarrer();
        ASSERT_TRUE (essai::attendre ([&] { return p->autoReglage.lireEtat() == Calcul; }, 10000));
    }
    EXPECT_FALSE (termine.load());
    p.reset();
    EXPECT_TRUE (termine.load()); // the worker was joined, not left running on a dead controller
}
