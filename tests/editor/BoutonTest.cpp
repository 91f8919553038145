/*
 * Tests the knobs of the editor window in three ways: how they paint, how they return to their
 * default, and how a vertical drag moves them. Painting is checked twice, against a knob built
 * from a reference table and at chosen points of the dial, so that a fault common to both knobs is
 * still caught by the points. The mouse tests send events to the component found under the
 * pointer, then read the parameter back from the processor. The window, the reference knobs and
 * the readings all share the fixture's processor.
 */
#include "editor/Bouton.h"
#include "Images.h"
#include "editor/Palette.h"
#include "Rendu.h"
#include "processor/TambrelProcessor.h"
#include "editor/Textes.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using tambrel::essai::ecart;
using Bouton = TambrelEditor::Bouton;

namespace
{
// The five knobs as they are meant to be, at the window's sizes. The
// tests act on the window's own knobs, and check that each paints as one
// built from this table.
struct Modele
{
    const char* id;
    const char* nom;
    bool grand;
    Bouton::Couleur couleur;
    // Turns the parameter's value into the text shown on the knob.
    juce::String (*enTexte) (double);
    const char* bas;
    const char* haut;
    // Null for the small knobs, which have no subtitle.
    const char* sousTitre;
};

const Modele MODELES[] = {
    { "attaque", "ATTACK", true, Bouton::selonSigne, tambrel::pourcentSigne, "SOFT", "PUNCH", "le début de chaque coup" },
    { "sustain", "SUSTAIN", true, Bouton::selonSigne, tambrel::pourcentSigne, "SHORT", "LONG", "la queue de chaque coup" },
    { "vitesse", "SPEED", false, Bouton::verte, tambrel::pourcent, "SLOW", "FAST", nullptr },
    { "sortie", "OUTPUT", false, Bouton::claire, tambrel::decibels, "\u221218", "+18", nullptr },
    { "mix", "MIX", false, Bouton::verte, tambrel::pourcent, "DRY", "WET", nullptr },
};

const Modele& modele (const juce::String& id)
{
    for (const auto& m : MODELES)
        if (id == m.id)
            return m;
    // An unknown id throws, so a mistyped id in a test fails at once instead of comparing with the
    // wrong knob.
    throw std::invalid_argument (id.toStdString());
}

// Opens a real editor on its own processor for each test. `processeur` is declared before
// `fenetre`, so the window is destroyed first, while the processor it refers to still exists.
struct BoutonTest : ::testing::Test
{
    void SetUp() override
    {
        fenetre = std::make_unique<TambrelEditor> (processeur);
        fenetre->setVisible (true); // as a host shows it, so that it finds what is under a point
        // The palette is a global shared by everything that paints. It is set after the window is
        // built, so that CLAIR is in force when the images are taken, whatever was selected
        // before; the expected colours are read from CLAIR.
        tambrel::paletteActuelle = &tambrel::CLAIR;
    }

    // The window's knob for `id`.
    Bouton& creer (const char* id)
    {
        // Nothing is created here: the reference is to a knob the window owns, valid as long as
        // `fenetre` lives.
        const std::pair<const char*, Bouton*> boutons[] = { { "attaque", fenetre->attaque.get() },
                                                            { "sustain", fenetre->sustain.get() },
                                                            { "vitesse", fenetre->vitesse.get() },
                                                            { "sortie", fenetre->sortie.get() },
                                                            { "mix", fenetre->mix.get() } };
        for (const auto& [nom, b] : boutons)
            if (juce::String (nom) == id)
                return *b;
        throw std::invalid_argument (id);
    }

    // A knob built from the table above, at the window's size.
    std::unique_ptr<Bouton> selonLeModele (const char* id)
    {
        // The reference knob is attached to the same parameters as the window's, so both show the
        // same value and their images can be compared pixel by pixel.
        const auto& m = modele (id);
        auto b = std::make_unique<Bouton> (processeur.parametres, m.id, m.nom, m.grand, m.couleur, m.enTexte, m.bas, m.haut,
                                           m.sousTitre);
        // These sizes put the dial centres used below, x = 113 and x = 68, at half the width.
        b->setBounds (0, 0, m.grand ? 226 : 136, m.grand ? 236 : 128);
        b->setVisible (true);
        return b;
    }

    // `id` must name an existing parameter, because JUCE returns a null pointer for an unknown one
    // and it is dereferenced here.
    float valeur (const char* id) { return processeur.parametres.getRawParameterValue (id)->load(); }

    TambrelProcessor processeur;
    std::unique_ptr<TambrelEditor> fenetre;
};

// How many pixels differ between two images of the same size.
int pixelsDifferents (const juce::Image& a, const juce::Image& b)
{
    // The loops follow the size of `a`, so the caller checks first that the two bounds are equal.
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

// Dial geometry of the two sizes, to find the track and the pointer in an image.
struct Cadran
{
    // Centre of the dial, radius of the track and radius that the pointer is measured by, in
    // pixels of the knob's image.
    float cx, cy, ra, rb;

    // Colour at `angle` radians, clockwise from the top, and distance `r` from the centre. The
    // cosine is subtracted because y grows downwards: on the large dial, angle 0 at radius 58
    // reads the point (113, 46).
    juce::Colour a (const juce::Image& image, float angle, float r) const
    {
        return tambrel::essai::pixel (image, cx + r * std::sin (angle), cy - r * std::cos (angle));
    }
};
constexpr Cadran GRAND { 113.0f, 104.0f, 58.0f, 44.0f };
constexpr Cadran PETIT { 68.0f, 58.0f, 28.0f, 20.0f };

// Expected pointer colour away from the neutral value: the accent, moved towards the palette's
// pointer tint by the palette's own proportion.
juce::Colour teinte (juce::uint32 accent)
{
    return juce::Colour (accent).interpolatedWith (juce::Colour (tambrel::CLAIR.teinteAiguille), tambrel::CLAIR.dosageAiguille);
}
} // namespace

TEST_F (BoutonTest, ArcEtAiguilleSelonLaValeur)
{
    const auto& P = tambrel::CLAIR;
    struct Point
    {
        float angle;
        bool surLArc; // on the track (radius Ra), else on the pointer
        juce::Colour attendu;
        bool egal; // the pixel is that colour, or clearly not
    };
    struct Cas
    {
        const char* id;
        float valeur;
        const char* image;
        std::vector<Point> points;
    };
    // The dial turns 2.356194 rad either side of the top. An attack of 5 out of 100 puts the
    // pointer at 0.05 × 2.356194 = 0.1178, so the points at ±0.09 fall just inside the arc on one
    // side and off it on the other. For an output of -12 out of 18 the pointer is at -1.571: the
    // arc covers -0.6 and leaves 0.6 on the rail. At zero attack both sides show the rail, so no
    // arc may be drawn.
    const Cas cas[] = {
        { "attaque",
          0.0f,
          "bouton-attaque-0",
          { { -0.09f, true, juce::Colour (P.rail), true },
            { 0.09f, true, juce::Colour (P.rail), true },
            { 0.0f, false, juce::Colour (P.aiguille), true } } },
        { "attaque",
          -5.0f,
          "bouton-attaque-moins5",
          { { -0.09f, true, juce::Colour (P.accentViolet), true },
            { 0.09f, true, juce::Colour (P.accentViolet), false },
            { -0.1178f, false, teinte (P.accentViolet), true } } },
        { "attaque",
          5.0f,
          "bouton-attaque-plus5",
          { { 0.09f, true, juce::Colour (P.accent), true },
            { -0.09f, true, juce::Colour (P.accent), false },
            { 0.1178f, false, teinte (P.accent), true } } },
        { "sustain", 35.0f, "bouton-sustain-plus35", { { 0.5f, true, juce::Colour (P.accent), true } } },
        { "vitesse",
          0.0f,
          "bouton-vitesse-min",
          { { -1.2f, true, juce::Colour (P.rail), true }, { -2.356194f, false, juce::Colour (P.aiguille), true } } },
        { "vitesse", 50.0f, "bouton-vitesse-50", { { -1.2f, true, juce::Colour (P.accent), true } } },
        { "sortie",
          -12.0f,
          "bouton-sortie-moins12",
          { { -0.6f, true, juce::Colour (P.accentClair), true }, { 0.6f, true, juce::Colour (P.rail), true } } },
        { "sortie", 0.0f, "bouton-sortie-0", { { 0.0f, false, juce::Colour (P.aiguille), true } } },
        { "mix", 62.0f, "bouton-mix-62", { { 0.2f, true, juce::Colour (P.accent), true } } },
    };

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.image);
        auto& b = creer (c.id);
        tambrel::essai::regler (processeur, c.id, c.valeur);
        const auto image = tambrel::essai::photographier (b, c.image);
        // Labels, value text, colours and the arc for this value: as the table says.
        const auto attendue = tambrel::essai::photographier (*selonLeModele (c.id), juce::String (c.image) + "-modele");
        // Stops here if the sizes differ, since a pixel count would then mean nothing.
        ASSERT_EQ (image.getBounds(), attendue.getBounds());
        EXPECT_EQ (pixelsDifferents (image, attendue), 0);
        const auto& d = modele (c.id).grand ? GRAND : PETIT;
        for (const auto& p : c.points)
        {
            // Track points are read on its radius, pointer points at 0.6 of `rb`, between the
            // centre and that radius.
            const auto vu = d.a (image, p.angle, p.surLArc ? d.ra : 0.6f * d.rb);
            // The two limits leave a gap: a match allows a difference of 3 for rendering, while a
            // mismatch must exceed 40, so a half-blended pixel passes neither check.
            if (p.egal)
                EXPECT_LE (ecart (vu, p.attendu), 3) << p.angle << ": " << vu.toString() << " for " << p.attendu.toString();
            else
                EXPECT_GT (ecart (vu, p.attendu), 40) << p.angle << ": " << vu.toString();
        }
    }
}

TEST_F (BoutonTest, DoubleClicOuAltClicDansLeCarreRemetLeDefaut)
{
    struct Cas
    {
        const char* id;
        float depart;
        // Position in the knob's own coordinates, converted later for the component that receives
        // the click.
        juce::Point<int> position;
        bool alt;
        float attendu;
    };
    // The points bracket the slider square, centred on (113, 104) in a large knob: (52, 44) is 61
    // left and 60 up, still inside, while (190, 104) is 77 to the right, outside. Starting values
    // differ from the defaults, 0 for attack and 50 for speed, so a reset can be seen. Outside the
    // square the expected value is the starting one.
    const Cas cas[] = {
        { "attaque", 40.0f, { 113, 104 }, false, 0.0f }, // centre of the square
        { "attaque", 40.0f, { 52, 44 }, true, 0.0f }, // its corner, Alt-click
        { "vitesse", 10.0f, { 68, 58 }, false, 50.0f },   { "vitesse", 10.0f, { 68, 58 }, true, 50.0f },
        { "attaque", 40.0f, { 113, 10 }, false, 40.0f }, // the title
        { "attaque", 40.0f, { 113, 190 }, false, 40.0f }, // the value text
        { "attaque", 40.0f, { 190, 104 }, true, 40.0f }, // the tick ring beside the square
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + c.position.toString());
        auto& b = creer (c.id);
        tambrel::essai::regler (processeur, c.id, c.depart);

        // The click goes where the window sends it: the slider square, or
        // through the labels and the ring to the window itself.
        auto* cible = fenetre->getComponentAt (b.getBounds().getPosition() + c.position);
        ASSERT_NE (cible, nullptr);
        // Mouse positions are relative to the component receiving the event, which may be the
        // window itself rather than the knob.
        const auto pos = cible->getLocalPoint (&b, c.position).toFloat();
        const auto gauche = juce::ModifierKeys::leftButtonModifier;
        if (c.alt)
        {
            cible->mouseDown (tambrel::essai::souris (*cible, pos,
                                                      juce::ModifierKeys (gauche | juce::ModifierKeys::altModifier)));
            // The release carries Alt alone, as the left button is no longer down.
            cible->mouseUp (tambrel::essai::souris (*cible, pos, juce::ModifierKeys::altModifier));
        }
        else
        {
            // A double-click is played in full, the last argument being the click count: a first
            // press and release with 1, then the second click with 2.
            cible->mouseDown (tambrel::essai::souris (*cible, pos, gauche, 1));
            cible->mouseUp (tambrel::essai::souris (*cible, pos, {}, 1));
            cible->mouseDown (tambrel::essai::souris (*cible, pos, gauche, 2));
            cible->mouseDoubleClick (tambrel::essai::souris (*cible, pos, gauche, 2));
            cible->mouseUp (tambrel::essai::souris (*cible, pos, {}, 2));
        }
        EXPECT_FLOAT_EQ (valeur (c.id), c.attendu);
    }
}

TEST_F (BoutonTest, GlisserVerticalementParcourtToutLaPlage)
{
    struct Cas
    {
        const char* id;
        float distance; // pixels for the whole range
        float bas, milieu, haut;
    };
    // Attack covers 200 units in 320 pixels, so 160 pixels up from -100 gives 0 and 320 gives 100.
    // Speed covers 100 units in 240 pixels, so 120 pixels give 50.
    for (const Cas c : { Cas { "attaque", 320.0f, -100.0f, 0.0f, 100.0f }, Cas { "vitesse", 240.0f, 0.0f, 50.0f, 100.0f } })
    {
        SCOPED_TRACE (c.id);
        auto& b = creer (c.id);
        // Starting from the bottom of the range lets a single upward drag cross all of it.
        tambrel::essai::regler (processeur, c.id, c.bas);
        // The centre of the dial, at the same height as in GRAND and PETIT, so the press lands on
        // the slider and not on a label.
        const auto depart = juce::Point<int> (b.getWidth() / 2, modele (c.id).grand ? 104 : 58);
        auto* cible = b.getComponentAt (depart);
        ASSERT_NE (cible, nullptr);
        const auto pos = cible->getLocalPoint (&b, depart).toFloat();
        const auto gauche = juce::ModifierKeys::leftButtonModifier;

        cible->mouseDown (tambrel::essai::souris (*cible, pos, gauche));
        // Both drag positions are offsets from the press, not from the previous event, so the
        // second one covers the full distance and not half as much again. Up is negative in y.
        cible->mouseDrag (tambrel::essai::souris (*cible, pos.translated (0.0f, -c.distance / 2.0f), gauche));
        // Read while the button is still down: the parameter must follow the drag without waiting
        // for the release.
        EXPECT_FLOAT_EQ (valeur (c.id), c.milieu);
        cible->mouseDrag (tambrel::essai::souris (*cible, pos.translated (0.0f, -c.distance), gauche));
        EXPECT_FLOAT_EQ (valeur (c.id), c.haut);
        cible->mouseUp (tambrel::essai::souris (*cible, pos.translated (0.0f, -c.distance), {}));
    }
}
