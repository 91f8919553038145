// The Auto button follows the controller and clicks only on a release inside.

#include "Attendre.h"
#include "Images.h"
#include "editor/BoutonAuto.h"
#include "editor/PluginEditor.h"
#include "Rendu.h"
#include "Signaux.h"

#include <gtest/gtest.h>

using velmoro::autoreglage::Etat;
namespace essai = tambrel::essai;

namespace
{
// Joins a processor to a button outside any window, and replaces the analysis with one that waits
// for `liberer`. A test can therefore stay in Calcul as long as it needs, then let the result
// through. `p` is declared before `bouton`, which keeps a reference to it.
struct Bouton : testing::Test
{
    TambrelProcessor p;
    TambrelEditor::BoutonAuto bouton { p };
    juce::MidiBuffer midi;

    void SetUp() override
    {
        bouton.setBounds (0, 0, 170, 34);
        // Blocks of 4800 samples at 48 kHz last 0.1 s, so the block counts in the tests read as
        // tenths of a second.
        p.prepareToPlay (48000.0, 4800);
        p.autoReglage.analyse = [this] (const juce::AudioBuffer<float>&, double) {
            // Holds the controller in Calcul until the test sets `liberer`; the flag is atomic so
            // that it can be set from another thread than the one waiting here.
            while (! liberer)
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            return velmoro::autoreglage::Resultat { { { "attaque", 20.0f } }, "fini", {} };
        };
    }

    // Ends an analysis still waiting, for example after a failed ASSERT in the middle of a test;
    // otherwise its loop would never finish while the fixture is being destroyed.
    void TearDown() override { liberer = true; }

    // A press at `depuis` released at `vers`, as the mouse delivers it.
    void cliquer (juce::Point<float> depuis, juce::Point<float> vers)
    {
        bouton.mouseDown (essai::souris (bouton, depuis, juce::ModifierKeys::leftButtonModifier));
        bouton.mouseUp (essai::souris (bouton, vers));
    }

    // Plays `blocs` blocks of a sine of amplitude `niveau`, zero giving pure silence. The buffer
    // is refilled for every block because processBlock works in place and may have changed it.
    void jouer (float niveau, int blocs)
    {
        juce::AudioBuffer<float> b (2, 4800);
        for (int k = 0; k < blocs; ++k)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 4800; ++i)
                    b.setSample (c, i, niveau * std::sin (0.05f * static_cast<float> (i)));
            p.processBlock (b, midi);
        }
    }

    std::atomic<bool> liberer { false };
};
} // namespace

TEST_F (Bouton, EtiquettesAuFilDeLAuto)
{
    bouton.suivre();
    EXPECT_EQ (bouton.texte(), "AUTO");

    // The label is read straight after the click, without suivre(), so the click must refresh it
    // by itself.
    cliquer ({ 85, 17 }, { 90, 20 });
    EXPECT_EQ (p.autoReglage.lireEtat(), Etat::Ecoute);
    EXPECT_EQ (bouton.texte(), juce::String::fromUTF8 ("LANCE LA LECTURE…"));

    jouer (0.0f, 5); // silence is not recorded
    bouton.suivre();
    EXPECT_EQ (bouton.texte(), juce::String::fromUTF8 ("LANCE LA LECTURE…"));

    struct Etape
    {
        int blocs;
        const char* texte;
    };
    // The counts add up: after 1, 21 and 52 blocks, 0.1, 2.1 and 5.2 s are recorded out of 6,
    // leaving 5.9, 3.9 and 0.8 s, shown as 6, 4 and 1. The last 10 blocks go past the end of the
    // recording.
    const Etape etapes[] = { { 1, "ÉCOUTE… 6 s" }, { 20, "ÉCOUTE… 4 s" }, { 31, "ÉCOUTE… 1 s" }, { 10, "CALCUL…" } };
    for (const auto& e : etapes)
    {
        jouer (0.5f, e.blocs);
        bouton.suivre();
        EXPECT_EQ (bouton.texte(), juce::String::fromUTF8 (e.texte));
    }
    // The state is awaited rather than read at once, since it may reach Calcul a little after the
    // label has changed.
    ASSERT_TRUE (essai::attendre ([&] { return p.autoReglage.lireEtat() == Etat::Calcul; }));
    bouton.suivre();
    EXPECT_EQ (bouton.texte(), juce::String::fromUTF8 ("CALCUL…"));
    cliquer ({ 85, 17 }, { 85, 17 }); // nothing while computing
    EXPECT_EQ (p.autoReglage.lireEtat(), Etat::Calcul);

    liberer = true;
    ASSERT_TRUE (essai::attendre ([&] { return p.autoReglage.lireEtat() == Etat::Applique; }));
    bouton.suivre();
    EXPECT_EQ (bouton.texte(), "ANNULER L'AUTO");
    EXPECT_EQ (p.valeursBrutes[tambrel::pAttaque]->load(), 20.0f);

    // In the Applique state a click undoes the result: the attack goes from the analysis's 20 back
    // to the 0 it had before.
    cliquer ({ 85, 17 }, { 85, 17 });
    EXPECT_EQ (bouton.texte(), "AUTO");
    EXPECT_EQ (p.valeursBrutes[tambrel::pAttaque]->load(), 0.0f);
}

TEST_F (Bouton, RelacherDehorsNeFaitRien)
{
    // x = 300 lies outside the 170-pixel button, so the press alone must not start listening.
    cliquer ({ 85, 17 }, { 300, 17 });
    EXPECT_EQ (p.autoReglage.lireEtat(), Etat::Repos);
    cliquer ({ 85, 17 }, { 85, 17 });
    EXPECT_EQ (p.autoReglage.lireEtat(), Etat::Ecoute);
    cliquer ({ 85, 17 }, { 85, 17 }); // a second click stops listening
    EXPECT_EQ (p.autoReglage.lireEtat(), Etat::Repos);
    EXPECT_EQ (p.autoReglage.lireMessage(), juce::String::fromUTF8 ("Auto arrêté."));
}

TEST_F (Bouton, ApparenceSelonLEtat)
{
    const auto image = [&] { return bouton.createComponentSnapshot (bouton.getLocalBounds(), true, 1.0f); };
    bouton.suivre();
    const auto repos = image();
    cliquer ({ 85, 17 }, { 85, 17 });
    jouer (0.5f, 30); // half the recording: the translucent fill covers the left half
    bouton.suivre();
    const auto ecoute = image();
    // Thirty blocks are 3 s out of 6, so the bar should end near x = 85 of 170: x = 40 is well
    // inside it and x = 150 well beyond.
    EXPECT_NE (ecoute.getPixelAt (40, 31), repos.getPixelAt (40, 31)); // bar along the bottom, left half
    EXPECT_EQ (ecoute.getPixelAt (150, 31), repos.getPixelAt (150, 31)); // not yet on the right
    bouton.suivre();
}

// The window shows the controller as it is, whenever it opens, bypassed or not.
TEST_F (Bouton, FenetreRouverteEtLigneDEtat)
{
    // The click goes to the fixture's own button, before any window exists, so the windows opened
    // below can learn the state only from the controller.
    cliquer ({ 85, 17 }, { 85, 17 });
    juce::AudioBuffer<float> b (2, 4800);
    for (int k = 0; k < 61; ++k) // six seconds of sound, through the bypassed path
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4800; ++i)
                b.setSample (c, i, 0.5f * std::sin (0.05f * static_cast<float> (i)));
        p.processBlockBypassed (b, midi);
    }
    ASSERT_TRUE (essai::attendre ([&] { return p.autoReglage.lireEtat() == Etat::Calcul; }));
    {
        // This window closes before the analysis is released, so the result arrives with no window
        // open. The timer callback is called by hand to refresh the display without waiting for
        // the timer.
        TambrelEditor fenetre (p);
        fenetre.timerCallback();
        EXPECT_EQ (fenetre.boutonAuto->texte(), juce::String::fromUTF8 ("CALCUL…"));
        EXPECT_EQ (fenetre.boutonAuto->getBounds(), juce::Rectangle<int> (786, 15, 178, 30));
    }
    liberer = true;
    ASSERT_TRUE (essai::attendre ([&] { return p.autoReglage.lireEtat() == Etat::Applique; }));
    // A window opened after the result must still show the undo label and the analysis's message.
    TambrelEditor fenetre (p);
    fenetre.timerCallback();
    EXPECT_EQ (fenetre.boutonAuto->texte(), "ANNULER L'AUTO");
    EXPECT_EQ (fenetre.dernierMessage, "fini");

    // `neuf` is declared before `autre` so that the processor outlives the editor that refers to
    // it.
    TambrelProcessor neuf; // never prepared: the click fails, the status line says why
    TambrelEditor autre (neuf);
    neuf.autoReglage.parametres = &neuf.parametres;
    neuf.autoReglage.demarrer();
    autre.timerCallback();
    EXPECT_EQ (autre.dernierMessage, juce::String::fromUTF8 ("Auto : le plugin n'est pas encore prêt : relance la lecture."));
    EXPECT_EQ (autre.boutonAuto->texte(), "AUTO");
}
