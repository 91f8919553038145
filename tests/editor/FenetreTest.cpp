// The standalone app in a real window, on a virtual X screen: it shows the
// editor at 980 × 624, pixel for pixel as rendered headless, and quits cleanly
// when its window is closed.

#include "EcranVirtuel.h"
#include "Images.h"
#include "Trouver.h"
#include "editor/PluginEditor.h"
#include "processor/TambrelProcessor.h"

#include <gtest/gtest.h>

#include <optional>

namespace essai = tambrel::essai;

using essai::HAUTEUR;
using essai::LARGEUR;
using essai::patienter;
using essai::trouver;

TEST (Fenetre, LAppAutonomeMontreLEditeurEtQuitteProprement)
{
    // The reference: the same editor on a fresh processor, rendered headless.
    // JUCE in this process must not reach the virtual screen (without DISPLAY
    // it would try :0, where Xvfb may well be).
    setenv ("DISPLAY", "", 1);
    juce::Image reference;
    {
        TambrelProcessor p;
        TambrelEditor e (p);
        reference = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
    }

    const juce::File dossier (TAMBREL_RENDUS);
    dossier.createDirectory();
    const auto journal = dossier.getChildFile ("fenetre-journal.txt");
    journal.deleteFile();

    // Xvfb is part of the test setup: a screen that does not start is a failure.
    essai::EcranVirtuel ecran (journal.getFullPathName().toStdString());
    ASSERT_TRUE (ecran.pret()) << "Xvfb does not start: " << journal.loadFileAsString();
    ecran.pointer (1, 1); // away from the window: no hover, no tooltip

    essai::Processus app ({ TAMBREL_AUTONOME }, { "DISPLAY=" + ecran.nom }, journal.getFullPathName().toStdString());
    ASSERT_TRUE (app.lance());
    unsigned long id = 0;
    patienter ([&] { return (id = ecran.fenetre ("Tambrel")) != 0 || ! app.enCours(); }, 30000);
    ASSERT_NE (id, 0u) << "no window; " << journal.loadFileAsString();

    // Once painted, the window holds the editor whole.
    std::optional<essai::Place> place;
    juce::Image capture;
    patienter ([&] { return (place = trouver (reference, capture = ecran.capturer (id))) && place->differents == 0; }, 15000);
    essai::garder (capture, "fenetre-xvfb");
    ASSERT_TRUE (place.has_value()) << "the editor is not in the window (see fenetre-xvfb.png)";
    EXPECT_EQ (place->differents, 0) << "pixels unlike the headless rendering";

    // Nothing else of the editor's size around it: only the window's frame,
    // as wide below as on the sides, and its title bar above.
    const auto b = ecran.bornes (id);
    const auto coin = place->coin;
    EXPECT_EQ (b.getWidth(), LARGEUR + 2 * coin.x);
    EXPECT_EQ (b.getHeight(), coin.y + HAUTEUR + coin.x);

    // JUCE's event loop reads X events when its connection turns readable;
    // an event that arrives with the reply to one of its own requests (the
    // tooltips poll the pointer ten times a second) waits in Xlib's queue for
    // the next one. A desktop always sends more; this bare screen does not,
    // so the test does, until the app has gone.
    const auto statut = ecran.fermer (id, app);
    ASSERT_TRUE (statut.has_value()) << "still running after its window was closed";
    EXPECT_TRUE (WIFEXITED (*statut) && WEXITSTATUS (*statut) == 0) << "wait status " << *statut;
}
