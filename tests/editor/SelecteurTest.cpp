/*
 * Drives the three-segment focus selector without a window, by handing made-up mouse events
 * straight to its handlers. One test reads the parameter and counts host gestures after each
 * press; the other compares pixels of rendered images. Each test gets a fresh processor and
 * selector, so no parameter value carries over, but the current palette is a global that the
 * fixture has to set again.
 */
#include "Gestes.h"
#include "Images.h"
#include "editor/Palette.h"
#include "Rendu.h"
#include "editor/Selecteur.h"
#include "processor/TambrelProcessor.h"

#include <gtest/gtest.h>

using tambrel::essai::ecart;
using tambrel::essai::souris;

namespace
{
struct SelecteurTest : ::testing::Test
{
    SelecteurTest()
    {
        // A global that appliquerTheme moves too; the colours expected below are taken from CLAIR,
        // so the fixture cannot rely on what ran before.
        tambrel::paletteActuelle = &tambrel::CLAIR;
        selecteur.setBounds (0, 0, 228, 72);
        selecteur.attache.sendInitialUpdate();
    }

    float focus() { return processeur.parametres.getRawParameterValue ("focus")->load(); }

    TambrelProcessor processeur;
    // Built from a parameter of processeur, so it must stay declared after it; it is then also
    // destroyed first.
    TambrelEditor::Selecteur selecteur { *processeur.parametres.getParameter ("focus") };
};
} // namespace

// Bounds are half open. At 228 wide a segment is 76: x = 75.9 is still segment 0, 76 begins
// segment 1, and 228 is past the last one. The row takes y from 22 up to but not including 54. A
// press outside leaves FULL.
TEST_F (SelecteurTest, UnAppuiDansUnSegmentLeChoisit)
{
    struct Cas
    {
        juce::Point<float> appui;
        int attendu; // the choice after the press, from FULL
        bool geste; // one host gesture
    };
    // Pressing FULL again writes the same index, which the attachment does not
    // pass on: the host sees nothing.
    const Cas cas[] = {
        { { 38, 38 }, 0, false },  { { 75.9f, 38 }, 0, false }, { { 76, 38 }, 1, true },      { { 151.9f, 38 }, 1, true },
        { { 152, 38 }, 2, true },  { { 227.9f, 22 }, 2, true }, { { 114, 21.9f }, 0, false }, { { 114, 54 }, 0, false },
        { { 114, 64 }, 0, false }, { { 228, 38 }, 0, false },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.appui.toString());
        // Done before the counters exist, so that going back to FULL is not counted as a gesture.
        tambrel::essai::regler (processeur, "focus", 0.0f);
        tambrel::essai::Gestes gestes (processeur);

        selecteur.mouseDown (souris (selecteur, c.appui, juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ (focus(), static_cast<float> (c.attendu));
        EXPECT_EQ (gestes.debuts, c.geste ? 1 : 0);
        EXPECT_EQ (gestes.fins, c.geste ? 1 : 0);
        EXPECT_EQ (gestes.changements, c.geste ? 1 : 0);
        selecteur.mouseUp (souris (selecteur, c.appui));
        EXPECT_EQ (focus(), static_cast<float> (c.attendu)) << "the release changes nothing";
    }
}

TEST_F (SelecteurTest, LeSegmentChoisiNePrendJamaisLAspectSurvole)
{
    const auto& P = tambrel::CLAIR;
    // The hover tint is laid at 0xb2, 178 of 255 or about 70 %, over the surface.
    const juce::Colour survole =
        juce::Colour (P.surface).overlaidWith (juce::Colour (P.survol).withAlpha (static_cast<juce::uint8> (0xb2)));
    const juce::Colour fond (P.surface);
    tambrel::essai::regler (processeur, "focus", 1.0f); // LOW

    // A point of each segment's inset pill, clear of the label.
    auto coin = [] (const juce::Image& image, int i) { return image.getPixelAt (i * 76 + 6, 27); };

    selecteur.mouseMove (souris (selecteur, { 114, 38 })); // over LOW, the selected one
    auto image = tambrel::essai::photographier (selecteur, "selecteur-low-survole");
    const auto choisi = coin (image, 1);
    EXPECT_GT (choisi.getGreen(), choisi.getBlue() + 60) << "selected green: " << choisi.toString();
    EXPECT_LE (ecart (coin (image, 0), fond), 1);
    EXPECT_LE (ecart (coin (image, 2), fond), 1);

    selecteur.mouseMove (souris (selecteur, { 200, 38 })); // over HIGH
    image = tambrel::essai::photographier (selecteur, "selecteur-low-high-survole");
    EXPECT_EQ (coin (image, 1), choisi);
    EXPECT_LE (ecart (coin (image, 2), survole), 2);
    // Without this, a tint almost equal to the background would pass the line above with no hover
    // drawn.
    EXPECT_GT (ecart (coin (image, 2), fond), 6);

    selecteur.mouseMove (souris (selecteur, { 200, 60 })); // below the row: no hover
    image = tambrel::essai::photographier (selecteur, "selecteur-low");
    EXPECT_LE (ecart (coin (image, 2), fond), 1);

    tambrel::essai::regler (processeur, "focus", 2.0f); // the host moves it
    selecteur.mouseMove (souris (selecteur, { 200, 38 }));
    image = tambrel::essai::photographier (selecteur, "selecteur-high-survole");
    // Exact equality holds because both samples sit at the same offset in their segment: (82, 27)
    // for LOW, (158, 27) for HIGH.
    EXPECT_EQ (coin (image, 2), choisi) << "the gradient runs the same in every segment";
    EXPECT_LE (ecart (coin (image, 1), fond), 1);
}
