/*
 * Tests the whole editor window: its layout, tooltips, status line, repaints and theme, and its
 * opening and closing while audio runs. Most tests build a TambrelEditor on a processor and
 * compare its fields with fixed numbers, or its picture with sampled colours or a second drawing.
 * The timer is never waited for: timerCallback is called directly, so each tick and the repaints
 * it causes can be counted. The connection flag is written by hand, and the palette is a global
 * pointer that building an editor sets to the light one.
 */
#include "Attendre.h"
#include "editor/Bouton.h"
#include "editor/Ecran.h"
#include "commun/Ecriture.h"
#include "Flux.h"
#include "editor/Fond.h"
#include "Images.h"
#include "editor/Interrupteur.h"
#include "Lecture.h"
#include "editor/Palette.h"
#include "Repeints.h"
#include "editor/Selecteur.h"
#include "editor/Statut.h"

#include <gtest/gtest.h>

#include <array>

namespace essai = tambrel::essai;
using essai::ecart;

namespace
{
using velmoro::texte::utf8;

// The status line is cut around the latency figure, so that each test puts in the number it
// expects.
const juce::String LONG = utf8 ("Indépendant du niveau, sans seuil · latence ");
const juce::String FIN_LONG = utf8 (" ms (compensée par le logiciel)");
const juce::String RELIE = utf8 (" · relié à Mesurine");

// The processors here have no link thread: "connected" is only what a test
// says (a companion another test runs meanwhile must not connect them).
struct EditeurTest : ::testing::Test
{
    TambrelProcessor processeur { TambrelProcessor::Lien::coupe };
};

// The window's pixels in `zone` against another rendering's.
int ecartMax (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> zone)
{
    // Keeps the worst pixel rather than a mean, so that one wrong pixel is enough to fail. An
    // empty zone gives 0.
    int pire = 0;
    for (int y = zone.getY(); y < zone.getBottom(); ++y)
        for (int x = zone.getX(); x < zone.getRight(); ++x)
            pire = std::max (pire, ecart (a.getPixelAt (x, y), b.getPixelAt (x, y)));
    return pire;
}
} // namespace

TEST_F (EditeurTest, FenetreFixeEtDisposition)
{
    // Starts from the dark palette so that finding the light one below proves the constructor
    // changed it.
    tambrel::paletteActuelle = &tambrel::SOMBRE;
    TambrelEditor e (processeur);

    EXPECT_EQ (e.getWidth(), 980);
    EXPECT_EQ (e.getHeight(), 624);
    EXPECT_FALSE (e.isResizable());
    EXPECT_EQ (tambrel::paletteActuelle, &tambrel::CLAIR);
    EXPECT_EQ (&e.getLookAndFeel(), &e.apparence);
    EXPECT_EQ (e.apparence.findColour (juce::TooltipWindow::backgroundColourId), juce::Colour (tambrel::CLAIR.surface));
    EXPECT_EQ (e.bulles.getParentComponent(), &e);

    struct Place
    {
        juce::Component* controle;
        juce::Rectangle<int> bornes;
        // Only the start is compared, which is enough to tell the controls apart and leaves the
        // rest of the wording free.
        const char* bulle; // how the tooltip under the mouse at its centre starts
    };
    const Place places[] = {
        { e.ecran.get(), { 16, 56, 948, 236 }, "La forme d'onde" }, { e.attaque.get(), { 40, 312, 226, 236 }, "Attack :" },
        { e.sustain.get(), { 270, 312, 226, 236 }, "Sustain :" },   { e.vitesse.get(), { 542, 316, 136, 128 }, "Speed :" },
        { e.sortie.get(), { 678, 316, 136, 128 }, "Output :" },     { e.mix.get(), { 814, 316, 136, 128 }, "Mix :" },
        { e.focus.get(), { 558, 472, 228, 72 }, "Focus :" },        { e.clip.get(), { 810, 472, 124, 72 }, "Clip :" },
    };
    e.setVisible (true); // as in a window: only then does it answer mouse look-ups
    for (const auto& p : places)
    {
        SCOPED_TRACE (p.bulle);
        EXPECT_EQ (p.controle->getBounds(), p.bornes);
        EXPECT_EQ (p.controle->getParentComponent(), &e);
        EXPECT_TRUE (p.controle->isVisible());
        // What the tooltip window finds there: the deepest component that takes the mouse.
        auto* client = dynamic_cast<juce::TooltipClient*> (e.getComponentAt (p.bornes.getCentre()));
        // Stops the test here, since the next line uses the pointer.
        ASSERT_NE (client, nullptr);
        EXPECT_TRUE (client->getTooltip().startsWith (p.bulle)) << client->getTooltip();
    }

    // The Auto button's place in the header, and the three panels that cast a
    // shadow on the background, in order.
    EXPECT_EQ (e.zoneAuto, juce::Rectangle<int> (786, 15, 178, 30));
    const std::vector<std::array<float, 5>> ombres = { { 16, 56, 948, 236, 10 },
                                                       { 16, 302, 948, 252, 10 },
                                                       { 786, 15, 178, 30, 7 } };
    // A difference in size ends the test before the loop can read past the end of the zones.
    ASSERT_EQ (e.fond->zones.size(), ombres.size());
    for (std::size_t i = 0; i < ombres.size(); ++i)
    {
        const auto& z = e.fond->zones[i];
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ ((std::array<float, 5> { z.x, z.y, z.largeur, z.hauteur, z.rayon }), ombres[i]) << i;
    }
}

TEST_F (EditeurTest, LatenceDansLaLigneDEtat)
{
    struct Cas
    {
        double frequence; // 0: none set
        bool prepare;
        int latenceHote; // −1: as prepared; else reported to the host afterwards
        const char* ms;
    };
    // The delay is 1.5 ms at each rate, 72 samples at 48000 Hz, and the same figure appears before
    // any preparation. In the last row 64 samples at 48000 Hz make 1.33 ms, shown as 1,3: the text
    // follows the latency reported to the host, not a constant.
    const Cas cas[] = { { 0.0, false, -1, "1,5" },    { 44100.0, false, -1, "1,5" }, { 44100.0, true, -1, "1,5" },
                        { 48000.0, true, -1, "1,5" }, { 96000.0, true, -1, "1,5" },  { 48000.0, true, 64, "1,3" } };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (juce::String (c.frequence) + (c.prepare ? " prepared" : ""));
        TambrelProcessor p (TambrelProcessor::Lien::coupe);
        if (c.frequence > 0.0)
            p.setRateAndBufferSizeDetails (c.frequence, 512);
        if (c.prepare)
            p.prepareToPlay (c.frequence, 512);
        // Comes after the preparation so that this value is the one that stands when the editor
        // reads it.
        if (c.latenceHote >= 0)
            p.setLatencySamples (c.latenceHote);
        TambrelEditor e (p);
        EXPECT_EQ (e.texteStatut(), LONG + c.ms + FIN_LONG);
        // The same editor gives the new text at once: texteStatut reads the flag at each call,
        // without waiting for a tick.
        p.membre.connecte.store (true);
        EXPECT_EQ (e.texteStatut(), LONG + c.ms + FIN_LONG + RELIE);
        p.membre.connecte.store (false);
    }
}

TEST_F (EditeurTest, LaLigneDEtatPeinteEstCelleDuTexte)
{
    essai::jouer (processeur, {}, 0.5);
    TambrelEditor e (processeur);
    const auto fenetre = essai::photographier (e, "editeur-neutre");

    // The same line drawn alone over the same background.
    juce::Image reference (juce::Image::ARGB, 980, 624, true);
    {
        // The graphics context ends with this block, before the pixels are read.
        juce::Graphics g (reference);
        e.fond->dessiner (g, 980, 624);
        tambrel::dessinerStatut (g, e.zoneStatut, tambrel::SOMBRE, LONG + "1,5" + FIN_LONG, {}, false);
    }
    // One level of difference is allowed for rounding, as the window and the reference are not
    // composed in the same way.
    EXPECT_LE (ecartMax (fenetre, reference, e.zoneStatut), 1);

    // Light text on the dark band, from the left edge of the zone.
    int gauche = 980;
    // These rows lie inside the status band. gauche starts at 980, past the last column, so a line
    // with no light pixel fails the upper bound below.
    for (int y = 560; y < 578; ++y)
        for (int x = 0; x < 980; ++x)
            if (fenetre.getPixelAt (x, y).getBrightness() > 0.45f)
                gauche = std::min (gauche, x);
    EXPECT_GE (gauche, 22);
    EXPECT_LE (gauche, 25);
}

TEST (Statut, MessageADroiteDuTexteCourt)
{
    const auto& s = tambrel::SOMBRE;
    struct Cas
    {
        const char* message;
        bool echec;
        juce::uint32 couleur; // of the message
    };
    const Cas cas[] = { { "Auto : j'écoute ta piste…", false, s.texteActif }, { "Auto : pas assez de son.", true, s.erreur } };
    // The zone ends at x 22 + 936 = 958, the limit for the message's right edge below.
    const juce::Rectangle<int> zone (22, 10, 936, 18);
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.message);
        juce::Image image (juce::Image::ARGB, 980, 40, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            tambrel::dessinerStatut (g, zone, s, tambrel::texteStatut ("1,5", false, true), utf8 (c.message), c.echec);
        }
        essai::garder (image, c.echec ? "statut-echec" : "statut-message");

        // The message in its colour, flush right; the latency text on the left.
        int gaucheMessage = 980, droiteMessage = -1, droiteTexte = -1;
        // Finds the message by its own colour. Only the solid core of the letters matches within
        // 3, not their softened edges. If nothing matches, droiteMessage stays at −1 and fails the
        // check below.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 980; ++x)
                if (ecart (image.getPixelAt (x, y), juce::Colour (c.couleur)) <= 3)
                {
                    gaucheMessage = std::min (gaucheMessage, x);
                    droiteMessage = std::max (droiteMessage, x);
                }
        // Stops 4 px short of the message so that the soft edge of its first letter is not taken
        // for the end of the latency text. Any light on the black fill counts here, whatever its
        // colour.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < gaucheMessage - 4; ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.3f)
                    droiteTexte = std::max (droiteTexte, x);
        EXPECT_GE (droiteMessage, 950);
        EXPECT_LE (droiteMessage, 958);
        EXPECT_GT (droiteTexte, 100) << "the short latency text";
        EXPECT_LT (droiteTexte, gaucheMessage - 20) << "then a gap, then the message";
    }
}

TEST_F (EditeurTest, LaMinuterieNeRepeintQueCeQuiABouge)
{
    TambrelEditor e (processeur);
    e.stopTimer(); // ticks are driven by hand
    // Records the areas the editor asks to repaint. prendre hands them over and starts again from
    // nothing, so each check sees only what happened since the last one.
    auto& repeints = essai::Repeints::poser (e);
    processeur.setRateAndBufferSizeDetails (48000.0, 480);
    processeur.prepareToPlay (48000.0, 480);
    juce::AudioBuffer<float> bloc (2, 480);
    juce::MidiBuffer midi;
    using Zones = std::vector<juce::Rectangle<int>>;

    e.timerCallback();
    EXPECT_EQ (repeints.prendre(), Zones { e.zoneEcran }) << "first tick";

    // Without new columns or a change of link, a tick must ask for nothing, or an idle window
    // would keep redrawing.
    for (int i = 0; i < 20; ++i)
        e.timerCallback();
    EXPECT_EQ (repeints.prendre(), Zones {}) << "idle: audio stopped";

    // The block is silent, yet the display has to move: what counts is that columns were written,
    // not what they contain.
    bloc.clear();
    processeur.processBlock (bloc, midi); // four columns
    e.timerCallback();
    // The second tick finds the same column count and must not repaint again.
    e.timerCallback();
    EXPECT_EQ (repeints.prendre(), Zones { e.zoneEcran }) << "the feed moved once";

    // Two ticks while connected give one repaint, and the tick after the link drops gives the
    // other: the line is redrawn on a change, not for as long as the state lasts.
    processeur.membre.connecte.store (true);
    e.timerCallback();
    e.timerCallback();
    processeur.membre.connecte.store (false);
    e.timerCallback();
    EXPECT_EQ (repeints.prendre(), (Zones { e.zoneStatut, e.zoneStatut })) << "link up, then down";

    // The dark-mode poll runs on every 30th tick only, and a change of the
    // system flag reapplies the theme to the whole window.
    e.compteurTheme = 0;
    // The real system flag is read and its opposite stored in the editor, so the poll sees a
    // change whether the machine is in light or dark mode.
    const bool systeme = juce::Desktop::getInstance().isDarkModeActive();
    e.suivi.sombre = ! systeme;
    // Used as a marker: applying the theme sets the light palette, so as long as this one stays,
    // nothing has been reapplied.
    tambrel::paletteActuelle = &tambrel::SOMBRE;
    for (int tic = 1; tic <= 29; ++tic)
        e.timerCallback();
    EXPECT_EQ (e.suivi.sombre, ! systeme);
    EXPECT_EQ (tambrel::paletteActuelle, &tambrel::SOMBRE);
    EXPECT_EQ (repeints.prendre(), Zones {});
    // The 30th tick since the counter was set to 0, and so the one that polls.
    e.timerCallback();
    EXPECT_EQ (e.suivi.sombre, systeme);
    EXPECT_EQ (tambrel::paletteActuelle, &tambrel::CLAIR);
    const auto zones = repeints.prendre();
    // Searched for rather than compared as a list, because reapplying the theme may repaint
    // smaller areas too.
    EXPECT_NE (std::find (zones.begin(), zones.end(), e.getLocalBounds()), zones.end()) << "the whole window";
    // Ticks 31 to 60: the poll runs again on the last one, finds the flag it already holds and
    // leaves the window alone.
    for (int tic = 1; tic <= 30; ++tic)
        e.timerCallback();
    EXPECT_EQ (repeints.prendre(), Zones {}) << "same flag at tick 60";
}

TEST_F (EditeurTest, OuvrirEtFermerPendantQueLeSonTourne)
{
    // A raised attack makes the strikes show green, the colour counted below.
    essai::regler (processeur, "attaque", 60.0f);
    processeur.setRateAndBufferSizeDetails (48000.0, 512);
    processeur.prepareToPlay (48000.0, 512);
    const auto x = essai::frappes (48000.0, 2.0);

    essai::Lecture::Jeu jeu;
    jeu.signal = x;
    essai::Lecture audio (processeur, jeu);

    // Let some history build up, then open and close while it keeps coming.
    ASSERT_TRUE (essai::attendre ([&] { return processeur.affichage.colonnesEcrites.load() > 1000; }));
    // Taken before the openings, so that the later wait proves the audio went on writing columns
    // through them.
    const auto avant = processeur.affichage.colonnesEcrites.load();
    for (int i = 0; i < 20; ++i)
    {
        // Each turn builds a new editor and destroys it at the end of the turn, while the audio is
        // still playing.
        auto e = std::make_unique<TambrelEditor> (processeur);
        // Called by hand, as nothing between the construction and the picture lets the timer run.
        e->timerCallback();
        const auto image = e->createComponentSnapshot (e->zoneEcran, true, 1.0f);
        EXPECT_GT (essai::compter (image, image.getBounds(), essai::estVert), 50) << "history shown at once, " << i;
    }
    EXPECT_TRUE (essai::attendre ([&] { return processeur.affichage.colonnesEcrites.load() > avant; }));
    // The audio has to stop before the next two pictures, or new columns would shift the display
    // between them.
    audio.arreter();

    // Closing loses nothing: the next window shows the same picture.
    juce::Image images[2];
    // Each picture comes from its own window, the first being closed before the second opens. What
    // they share can therefore only come from the processor.
    for (auto& image : images)
    {
        TambrelEditor e (processeur);
        image = e.createComponentSnapshot (e.zoneEcran, true, 1.0f);
    }
    // No tolerance here: the same code draws the same columns twice.
    EXPECT_EQ (ecartMax (images[0], images[1], images[0].getBounds()), 0);
}

TEST_F (EditeurTest, PhotographieDeLaFenetre)
{
    essai::jouer (processeur, { { "attaque", 60.0f }, { "sustain", -30.0f } });
    TambrelEditor e (processeur);
    const auto image = essai::photographier (e, "editeur");
    const auto& p = tambrel::CLAIR;

    // Header on the dark band, light panels below it.
    EXPECT_LT (image.getPixelAt (700, 22).getBrightness(), 0.35f);
    // The lower dark band, under the knob panel, which ends at y 302 + 252 = 554.
    EXPECT_LT (image.getPixelAt (490, 600).getBrightness(), 0.35f);
    // This point and the next lie near the top of their panels, where the upper colour of each is
    // expected, and far enough in to miss the rounded corners.
    EXPECT_LE (ecart (image.getPixelAt (30, 318), juce::Colour (p.panneauHaut)), 3);
    EXPECT_LE (ecart (image.getPixelAt (24, 64), juce::Colour (p.ecranHaut)), 3);

    // The knob panel's dividers: vertical at x 522, horizontal at y 458 from x 546 to 940.
    EXPECT_LE (ecart (image.getPixelAt (522, 420), juce::Colour (p.separateurVertical)), 3);
    // Two pixels to the side the colour is gone, so the divider is a thin line and not a filled
    // area.
    EXPECT_GT (ecart (image.getPixelAt (524, 420), juce::Colour (p.separateurVertical)), 3);
    EXPECT_LE (ecart (image.getPixelAt (546, 458), juce::Colour (p.separateurHorizontal)), 3);
    EXPECT_LE (ecart (image.getPixelAt (939, 458), juce::Colour (p.separateurHorizontal)), 3);
    // Just past the right end at 940, which proves that the line stops there.
    EXPECT_GT (ecart (image.getPixelAt (941, 458), juce::Colour (p.separateurHorizontal)), 3);

    // The boost shows in the display.
    EXPECT_GT (essai::compter (image, e.zoneEcran, essai::estVert), 200);
}
