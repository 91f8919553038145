/*
 * Clicks, hovers and photographs the clip switch, then checks the parameter, the host gestures and
 * the pixels that result. The fixture ties one switch to the "clip" parameter of its own
 * processor. Tests set that parameter through the processor, act on the component with synthetic
 * mouse events, and read back either the parameter or a snapshot.
 */
#include "Gestes.h"
#include "Images.h"
#include "editor/Interrupteur.h"
#include "editor/Palette.h"
#include "Rendu.h"
#include "processor/TambrelProcessor.h"

#include <gtest/gtest.h>

using tambrel::essai::ecart;
using tambrel::essai::souris;

namespace
{
struct InterrupteurTest : ::testing::Test
{
    InterrupteurTest()
    {
        // The palette is a global pointer, so it is set here for the colours compared with CLAIR
        // below.
        tambrel::paletteActuelle = &tambrel::CLAIR;
        interrupteur.setBounds (0, 0, 124, 72);
        interrupteur.attache.sendInitialUpdate();
    }

    float clip() { return processeur.parametres.getRawParameterValue ("clip")->load(); }

    // Both events go to the switch even when the release lies outside it, as JUCE delivers a
    // mouse-up to the component that took the press.
    void cliquer (juce::Point<float> appui, juce::Point<float> relache)
    {
        interrupteur.mouseDown (souris (interrupteur, appui, juce::ModifierKeys::leftButtonModifier));
        interrupteur.mouseUp (souris (interrupteur, relache));
    }

    // Declared before the switch, which holds on to one of its parameters: members are destroyed
    // in reverse order, so the switch goes first.
    TambrelProcessor processeur;
    TambrelEditor::Interrupteur interrupteur { *processeur.parametres.getParameter ("clip") };
};
} // namespace

TEST_F (InterrupteurTest, SeuleUneRelacheDansLaPastilleBascule)
{
    struct Cas
    {
        const char* quoi;
        juce::Point<float> appui, relache;
        bool bascule;
    };
    // The pill covers x from 0 up to but not including 124, and y from 22 up to but not including
    // 54. Hence a release at (123.9, 53.9) toggles, while y = 54 or x = 124 does not. Press and
    // release may be far apart as long as both fall inside.
    const Cas cas[] = {
        { "inside the pill", { 20, 38 }, { 20, 38 }, true },
        { "pill's corners", { 0, 22 }, { 123.9f, 53.9f }, true },
        { "title", { 60, 8 }, { 60, 8 }, false },
        { "caption", { 60, 64 }, { 60, 64 }, false },
        { "pill's lower edge", { 60, 38 }, { 60, 54 }, false },
        { "inside, released below", { 20, 38 }, { 20, 90 }, false },
        { "inside, released to the right", { 20, 38 }, { 124, 38 }, false },
        { "inside, released to the left", { 20, 38 }, { -1, 38 }, false },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.quoi);
        // Reset before the gesture counter exists, so that only the clicks are counted.
        tambrel::essai::regler (processeur, "clip", 0.0f);
        tambrel::essai::Gestes gestes (processeur);

        cliquer (c.appui, c.relache);
        EXPECT_EQ (clip(), c.bascule ? 1.0f : 0.0f);
        // One host gesture around one value per toggle.
        EXPECT_EQ (gestes.debuts, c.bascule ? 1 : 0);
        EXPECT_EQ (gestes.fins, c.bascule ? 1 : 0);
        EXPECT_EQ (gestes.changements, c.bascule ? 1 : 0);

        if (c.bascule)
        {
            // The same counter keeps running, so the totals reach 2 after this second click.
            cliquer (c.appui, c.relache);
            EXPECT_EQ (clip(), 0.0f) << "and back";
            EXPECT_EQ (gestes.debuts, 2);
            EXPECT_EQ (gestes.fins, 2);
        }
    }
}

TEST_F (InterrupteurTest, LumiereEtSurvol)
{
    const auto& P = tambrel::CLAIR;
    struct Cas
    {
        const char* image;
        bool actif, survole;
        juce::uint32 lumiere, pastille;
    };
    const Cas cas[] = {
        { "interrupteur-eteint", false, false, P.eteint, P.surface },
        { "interrupteur-en-service", true, false, P.accent, P.surface },
        { "interrupteur-survole", false, true, P.eteint, P.survol },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.image);
        tambrel::essai::regler (processeur, "clip", c.actif ? 1.0f : 0.0f);
        // The rows share one switch, so the hover state is set explicitly for each.
        if (c.survole)
            interrupteur.mouseEnter (souris (interrupteur, { 60, 8 })); // over the title counts too
        else
            interrupteur.mouseExit (souris (interrupteur, { 60, 100 }));

        const auto image = tambrel::essai::photographier (interrupteur, c.image);
        // One point in the light at the left, one near the pill's top right corner: hovering
        // changes only the second.
        EXPECT_LE (ecart (image.getPixelAt (20, 38), juce::Colour (c.lumiere)), 2);
        EXPECT_LE (ecart (image.getPixelAt (116, 27), juce::Colour (c.pastille)), 2);
    }
}

// The caption reads whole at the switch's width, as with all the room it could
// want: same pixels, no ellipsis, in both states. (It was cut to
// "jamais au-dessus de 0 d…" with Debian's fonts.)
TEST_F (InterrupteurTest, LegendeEntiere)
{
    TambrelEditor::Interrupteur large { *processeur.parametres.getParameter ("clip") };
    large.setBounds (0, 0, 400, 72);
    for (const bool actif : { false, true })
    {
        SCOPED_TRACE (actif);
        tambrel::essai::regler (processeur, "clip", actif ? 1.0f : 0.0f);
        large.attache.sendInitialUpdate();
        // Only the caption band: what carries ink there, cut to its bounds.
        auto encre = [] (const juce::Image& image) {
            juce::Rectangle<int> boite;
            // The rows start below the pill, which ends at 54. Cropping to the ink removes the
            // caption's position, which differs between widths 124 and 400.
            for (int y = 58; y < 72; ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y).getAlpha() > 0)
                        boite = boite.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : boite.getUnion ({ x, y, 1, 1 });
            return image.getClippedImage (boite);
        };
        const auto ici = encre (tambrel::essai::photographier (interrupteur, actif ? "legende-en-service" : "legende-eteint"));
        const auto ailleurs = encre (tambrel::essai::photographier (large, "legende-au-large"));
        // Without this, two blank captions would count as equal.
        EXPECT_GT (ici.getWidth(), 100);
        // Cropped images start at (0, 0), so this compares sizes; the loop below relies on them
        // matching.
        ASSERT_EQ (ici.getBounds(), ailleurs.getBounds());
        int differents = 0;
        for (int y = 0; y < ici.getHeight(); ++y)
            for (int x = 0; x < ici.getWidth(); ++x)
                differents += ecart (ici.getPixelAt (x, y), ailleurs.getPixelAt (x, y)) > 2 ? 1 : 0;
        EXPECT_EQ (differents, 0);
    }
}
