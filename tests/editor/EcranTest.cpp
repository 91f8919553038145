/*
 * Checks the envelope and gain display at two levels: the rectangle lists that ColonnesEcran
 * computes from the audio feed, and the pixels that Ecran paints from the same feed. The table
 * test and the hint test write columns straight into the fixture processor's feed, while the other
 * two play sound through a processor of their own, so their gains come from real processing. The
 * fixture's feed keeps a running column counter, which has to go back to 0 before each case. The
 * pixel tests tell things apart by colour alone, so they depend on the light palette chosen in
 * SetUp.
 */
#include "editor/ColonnesEcran.h"
#include "editor/Ecran.h"
#include "Flux.h"
#include "Images.h"
#include "editor/Palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace essai = tambrel::essai;
using Colonne = tambrel::LectureAffichage::Colonne;

namespace
{
// Geometry restated by hand, so that a change of layout shows up as a failure. The plot has one
// column per pixel, the width minus 60: 948 gives 888 columns, x 46 to 933. The envelope spans y
// 34 to 166 around YC, and the gain bars grow up and down from YG.
constexpr float LARGEUR = 948.0f, HAUTEUR = 236.0f; // as in the window
constexpr float X0 = 46.0f, DEMI = 66.0f, YC = 100.0f, YG = 204.0f;

// The linear level drawn `h` pixels from the centre line.
float niveauA (float h) { return (h / DEMI) * (h / DEMI) * 1.4125375f; }

// Inverse of niveauA, clipped at the lane's 66 px. The scale is a square root, so a quarter of the
// level has half the height: 0.5 gives 39.27 px and 0.125 gives 19.63 px.
float hauteurDe (float niveau) { return std::min (1.0f, std::sqrt (niveau / 1.4125375f)) * DEMI; }

std::vector<Colonne> repeter (Colonne c, int n) { return std::vector<Colonne> (static_cast<std::size_t> (n), c); }

// Joins runs of columns in the order given, so the oldest run must come first.
std::vector<Colonne> suite (std::initializer_list<std::vector<Colonne>> morceaux)
{
    std::vector<Colonne> tout;
    for (const auto& m : morceaux)
        tout.insert (tout.end(), m.begin(), m.end());
    return tout;
}

// −1 stands for an empty list; no real height is negative, so it cannot be mistaken for a
// rectangle.
float hauteurDerniere (const juce::RectangleList<float>& l)
{
    return l.isEmpty() ? -1.0f : l.getRectangle (l.getNumRectangles() - 1).getHeight();
}

struct EcranTest : ::testing::Test
{
    // The palette is a global pointer that other tests may leave on the dark one, so it is set
    // again before each test.
    void SetUp() override { tambrel::paletteActuelle = &tambrel::CLAIR; }

    tambrel::ColonnesEcran calculer (float largeur = LARGEUR)
    {
        tambrel::ColonnesEcran c;
        c.calculer (tambrel::LectureAffichage (processeur.affichage), tambrel::GeometrieEcran (largeur, HAUTEUR));
        return c;
    }

    juce::Image photographier (const juce::String& nom, int largeur = static_cast<int> (LARGEUR))
    {
        ecran.setBounds (0, 0, largeur, static_cast<int> (HAUTEUR));
        return essai::photographier (ecran, nom);
    }

    // Declared before the display, which takes it by reference: it is built first and destroyed
    // last.
    TambrelProcessor processeur;
    TambrelEditor::Ecran ecran { processeur };
};

// The envelope lane and the gain lane, under the legend row.
const juce::Rectangle<int> TRACE { 46, 30, 888, 202 };

// The limit has to stay below the waveform's grey: in the "ecran-premier-son" case a column is
// drawn and must not count as text.
bool estTexteFonce (juce::Colour c) { return c.getBrightness() < 0.45f; }

// The grey input level over the display's background (grid lines are lighter
// and tinted).
bool estOnde (juce::Colour c) { return c.getSaturation() < 0.15f && c.getBrightness() < 0.8f; }
} // namespace

TEST_F (EcranTest, ColonnesDepuisLeFlux)
{
    const float hMoitie = hauteurDe (0.5f);
    struct Attendu
    {
        // commun holds one rectangle per drawn column, centred on YC. creux and renfort hold two,
        // one above and one below the centre, so a single boosted column counts as 2.
        int commun, creux, renfort, haut, bas; // rectangles per list
        float hCreux, hRenfort, hHaut, hBas; // height of each list's newest rectangle, −1 for none
        // In dB and not limited as the bars are: a gain of 15 dB draws a 20 px bar but still reads
        // 15.
        float renfortMax, creuxMin;
        bool silence;
    };
    struct Cas
    {
        const char* quoi;
        // In the 250-column case only column 0 carries ±9 dB. The readouts take columns 10 to 249
        // and so give 3 and −2, while all 250 columns keep their bars.
        std::vector<Colonne> colonnes; // oldest first, from column 0
        float largeur;
        Attendu a;
    };
    // A bar has 20 px for 12 dB, so 6 dB gives 10 px and 5 dB gives 25/3 px. A gain counts only if
    // the input is above 0.00001 in its column or in one of the three before. In the held case
    // column 0 has sound but no gain, columns 1 to 3 are drawn with bars and column 4 is dropped:
    // 4 common rectangles, 3 bars each way.
    const Cas cas[] = {
        { "shaped equals input",
          repeter ({ 0.5f, 0.5f, 0.0f, 0.0f }, 8),
          LARGEUR,
          { 8, 0, 0, 0, 0, -1, -1, -1, -1, 0.0f, 0.0f, false } },
        { "0.2 px above: dead band",
          { { 0.5f, niveauA (hMoitie + 0.2f), 0.0f, 0.0f } },
          LARGEUR,
          { 1, 0, 0, 0, 0, -1, -1, -1, -1, 0.0f, 0.0f, false } },
        { "0.3 px above: boost",
          { { 0.5f, niveauA (hMoitie + 0.3f), 0.0f, 0.0f } },
          LARGEUR,
          { 1, 0, 2, 0, 0, -1, 0.3f, -1, -1, 0.0f, 0.0f, false } },
        { "a quarter of the input: cut",
          { { 0.5f, 0.125f, 0.0f, 0.0f } },
          LARGEUR,
          { 1, 2, 0, 0, 0, hMoitie - hauteurDe (0.125f), -1, -1, -1, 0.0f, 0.0f, false } },
        { "bars saturate at 12 dB",
          { { 0.5f, 0.5f, 15.0f, -30.0f } },
          LARGEUR,
          { 1, 0, 0, 1, 1, -1, -1, 20.0f, 20.0f, 15.0f, -30.0f, false } },
        { "6 dB up, 3 dB down",
          { { 0.5f, 0.5f, 6.0f, -3.0f } },
          LARGEUR,
          { 1, 0, 0, 1, 1, -1, -1, 10.0f, 5.0f, 6.0f, -3.0f, false } },
        { "within 0.05 dB: no bar",
          { { 0.5f, 0.5f, 0.04f, -0.04f } },
          LARGEUR,
          { 1, 0, 0, 0, 0, -1, -1, -1, -1, 0.04f, -0.04f, false } },
        { "gains in silence",
          repeter ({ 0.0f, 0.0f, 8.0f, -8.0f }, 6),
          LARGEUR,
          { 0, 0, 0, 0, 0, -1, -1, -1, -1, 0.0f, 0.0f, true } },
        { "at 0.00001: no bar, not silent either",
          { { 0.00001f, 0.00001f, 8.0f, -8.0f } },
          LARGEUR,
          { 1, 0, 0, 0, 0, -1, -1, -1, -1, 0.0f, 0.0f, false } },
        { "a hit held over three columns",
          suite ({ { { 0.5f, 0.5f, 0.0f, 0.0f } }, repeter ({ 0.0f, 0.0f, 5.0f, -5.0f }, 4) }),
          LARGEUR,
          { 4, 0, 0, 3, 3, -1, -1, 25.0f / 3.0f, 25.0f / 3.0f, 5.0f, -5.0f, false } },
        { "readouts cover the newest 240 columns",
          suite ({ { { 0.5f, 0.5f, 9.0f, -9.0f } }, repeter ({ 0.5f, 0.5f, 3.0f, -2.0f }, 249) }),
          LARGEUR,
          { 250, 0, 0, 250, 250, -1, -1, 5.0f, 10.0f / 3.0f, 3.0f, -2.0f, false } },
        { "60 px wide: no column",
          repeter ({ 0.5f, 0.5f, 6.0f, -6.0f }, 8),
          60.0f,
          { 0, 0, 0, 0, 0, -1, -1, -1, -1, 0.0f, 0.0f, true } },
        { "61 px wide: one column",
          repeter ({ 0.5f, 0.5f, 6.0f, -6.0f }, 8),
          61.0f,
          { 1, 0, 0, 1, 1, -1, -1, 10.0f, 10.0f, 6.0f, -6.0f, false } },
    };

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.quoi);
        // The cases share one processor; without this the columns would not start from 0 and the
        // expected positions would be off.
        processeur.affichage.colonnesEcrites.store (0);
        essai::poser (processeur.affichage, c.colonnes);
        const auto r = calculer (c.largeur);
        const auto& a = c.a;
        EXPECT_EQ (r.commun.getNumRectangles(), a.commun);
        EXPECT_EQ (r.creux.getNumRectangles(), a.creux);
        EXPECT_EQ (r.renfort.getNumRectangles(), a.renfort);
        EXPECT_EQ (r.gainHaut.getNumRectangles(), a.haut);
        EXPECT_EQ (r.gainBas.getNumRectangles(), a.bas);
        EXPECT_NEAR (hauteurDerniere (r.creux), a.hCreux, 0.01f);
        EXPECT_NEAR (hauteurDerniere (r.renfort), a.hRenfort, 0.01f);
        EXPECT_NEAR (hauteurDerniere (r.gainHaut), a.hHaut, 0.01f);
        EXPECT_NEAR (hauteurDerniere (r.gainBas), a.hBas, 0.01f);
        EXPECT_FLOAT_EQ (r.renfortMax, a.renfortMax);
        EXPECT_FLOAT_EQ (r.creuxMin, a.creuxMin);
        EXPECT_EQ (r.silence, a.silence);

        // The newest column is the rightmost; the picture fills in from the right.
        const auto n = static_cast<int> (c.largeur - 60.0f);
        // Without a drawn column there is no first or last rectangle to look up, as in silence or
        // at 60 px.
        if (a.commun > 0)
        {
            const auto premier = r.commun.getRectangle (0);
            const auto dernier = r.commun.getRectangle (r.commun.getNumRectangles() - 1);
            // When the newest column is silent, the last rectangle may belong to an older one: in
            // the held case it is column 3 of 0 to 4, one pixel left of the edge.
            if (c.colonnes.back().picEntree > 0.0f)
            {
                EXPECT_FLOAT_EQ (dernier.getX(), X0 + static_cast<float> (n - 1));
            }
            // Eight columns in 888 places start at x 46 + 880 = 926. With more columns than places
            // the oldest are left out, hence the max: 8 columns in 1 place start at x 46.
            EXPECT_FLOAT_EQ (premier.getX(), X0 + static_cast<float> (std::max (0, n - static_cast<int> (c.colonnes.size()))));
            EXPECT_FLOAT_EQ (premier.getCentreY(), YC) << "symmetric about the centre line";
        }
        for (const auto& b : r.gainHaut)
            EXPECT_FLOAT_EQ (b.getBottom(), YG);
        for (const auto& b : r.gainBas)
            EXPECT_FLOAT_EQ (b.getY(), YG);
    }
}

TEST_F (EcranTest, SansEffetLeSonResteGris)
{
    // Two ways to have no effect: nothing set, and strong settings with the mix at 0, where the
    // display must follow what is heard rather than the knobs.
    const std::pair<const char*, std::vector<essai::Reglage>> cas[] = {
        { "ecran-neutre", {} },
        { "ecran-mix-sec", { { "attaque", 100.0f }, { "sustain", -60.0f }, { "mix", 0.0f } } },
    };
    for (const auto& [nom, reglages] : cas)
    {
        SCOPED_TRACE (nom);
        // A new processor per case, so that no column or setting of the previous one remains.
        TambrelProcessor p;
        TambrelEditor::Ecran e (p);
        essai::jouer (p, reglages);
        e.setBounds (0, 0, static_cast<int> (LARGEUR), static_cast<int> (HAUTEUR));
        const auto image = essai::photographier (e, nom);

        EXPECT_EQ (essai::compter (image, TRACE, essai::estVert), 0);
        EXPECT_EQ (essai::compter (image, TRACE, essai::estViolet), 0);
        // Keeps the two zero counts above from passing on an empty picture.
        EXPECT_GT (essai::compter (image, TRACE, [] (juce::Colour c) { return c.getBrightness() < 0.8f; }), 2000)
            << "the waveform is there";

        // Both readouts "0,0 dB", in the discreet colour.
        tambrel::ColonnesEcran colonnes;
        colonnes.calculer (tambrel::LectureAffichage (p.affichage), tambrel::GeometrieEcran (LARGEUR, HAUTEUR));
        // Below 0.05 dB a value rounds to 0,0 with one decimal; it is also the range in which no
        // bar is drawn.
        EXPECT_LE (colonnes.renfortMax, 0.05f);
        EXPECT_GE (colonnes.creuxMin, -0.05f);
        // The right part of the legend row, y 10 to 25, above the area covered by TRACE.
        const juce::Rectangle<int> releves (700, 10, 232, 16);
        const auto discret = juce::Colour (tambrel::CLAIR.texteDiscret);
        EXPECT_GT (essai::compter (image, releves, [&] (juce::Colour c) { return essai::ecart (c, discret) <= 4; }), 10);
        EXPECT_EQ (essai::compter (image, releves, essai::estVert), 0);
        EXPECT_EQ (essai::compter (image, releves, essai::estViolet), 0);
    }
}

TEST_F (EcranTest, AttaquePousseeOuAdoucie)
{
    struct Cas
    {
        const char* nom;
        float attaque;
        bool (*teinte) (juce::Colour);
        int rangeeBarre; // a row that a ±12 dB bar covers in the gain lane
    };
    // Each row lies 17 px into its side of the lane, so only a bar of at least 10.2 dB covers it
    // whole. Boost is looked for above YG, cut below it.
    const Cas cas[] = { { "ecran-attaque-plus100", 100.0f, essai::estVert, static_cast<int> (YG) - 17 },
                        { "ecran-attaque-moins100", -100.0f, essai::estViolet, static_cast<int> (YG) + 16 } };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        TambrelProcessor p;
        TambrelEditor::Ecran e (p);
        essai::jouer (p, { { "attaque", c.attaque } });
        e.setBounds (0, 0, static_cast<int> (LARGEUR), static_cast<int> (HAUTEUR));
        const auto image = essai::photographier (e, c.nom);

        // The colour shows on the envelope's outer edge (beyond the grey), and
        // the gain bars reach ±12 dB.
        int bords = 0;
        // For each pixel column, finds the first tinted and the first grey pixel going down from
        // the top of the envelope lane. The scan stops at the centre line because the drawing is
        // symmetric.
        for (int x = TRACE.getX(); x < TRACE.getRight(); ++x)
        {
            int teinte = -1, gris = -1;
            for (int y = 34; y < static_cast<int> (YC); ++y)
            {
                const auto px = image.getPixelAt (x, y);
                if (teinte < 0 && c.teinte (px))
                    teinte = y;
                if (gris < 0 && estOnde (px))
                    gris = y;
            }
            // Counts only columns where the tint comes first, or where there is no grey at all.
            // Tint at y 50 over grey at y 60 counts; the reverse does not.
            bords += teinte >= 0 && (gris < 0 || teinte < gris) ? 1 : 0;
        }
        EXPECT_GT (bords, 20);
        EXPECT_GT (essai::compter (image, { 46, c.rangeeBarre, 888, 1 }, c.teinte), 3);

        tambrel::ColonnesEcran colonnes;
        colonnes.calculer (tambrel::LectureAffichage (p.affichage), tambrel::GeometrieEcran (LARGEUR, HAUTEUR));
        // Only the readout on the side of the setting is checked; the other may hold a small gain
        // as well.
        if (c.attaque > 0.0f)
            EXPECT_GT (colonnes.renfortMax, 11.0f);
        else
            EXPECT_LT (colonnes.creuxMin, -11.0f);
    }
}

TEST_F (EcranTest, ConseilTantQueRienNeSonne)
{
    struct Cas
    {
        const char* nom;
        // 0.000005 lies under the 0.00001 limit, so a column has been written and the hint still
        // stays. At 60 px the level is ample, but there is no column to draw it in.
        float niveau; // input of the one column written, < 0 for none
        int largeur;
        bool conseil;
    };
    const Cas cas[] = {
        { "ecran-avant-le-son", -1.0f, 948, true },
        { "ecran-sous-le-seuil", 0.000005f, 948, true },
        { "ecran-premier-son", 0.001f, 948, false },
        { "ecran-60px", 0.5f, 60, true },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        processeur.affichage.colonnesEcrites.store (0);
        if (c.niveau >= 0.0f)
            essai::poser (processeur.affichage, { { c.niveau, c.niveau, 0.0f, 0.0f } });
        const auto image = photographier (c.nom, c.largeur);

        // The hint's text is the only dark ink over the plot.
        juce::Rectangle<int> encre;
        // Starts under the legend row, whose own text would otherwise be taken for the hint.
        for (int y = 30; y < 200; ++y)
            for (int x = 44; x < c.largeur; ++x)
                if (estTexteFonce (image.getPixelAt (x, y)))
                    encre = encre.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : encre.getUnion ({ x, y, 1, 1 });
        EXPECT_EQ (! encre.isEmpty(), c.conseil) << encre.toString();
        if (c.conseil && c.largeur == 948)
        {
            // The plot's middle is 46 + 444 = 490. The tolerance is there because the box around
            // the inked pixels is not exactly the box in which the text is centred. At 60 px the
            // text cannot fit, so its place is not checked.
            EXPECT_NEAR (encre.getCentreX(), X0 + 888.0f / 2.0f, 3.0f);
            EXPECT_NEAR (encre.getCentreY(), YC, 3.0f);
        }
    }
}
