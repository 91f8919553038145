/*
 * Checks the editor's fonts, the tracking of the system's dark mode and the colours a theme
 * installs. The dark-mode tracker is driven by hand: its flag is set to the wrong value and the
 * change callback is called directly, so the system setting is never touched.
 */
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "editor/Suivi.h"
#include "editor/Theme.h"

#include <gtest/gtest.h>

TEST (Theme, PolicesProportionnelleEtAChasseFixe)
{
    const auto proportionnelle = tambrel::police (12.5f, true);
    const auto fixe = tambrel::chasse (12.5f, true);
    EXPECT_NE (proportionnelle.getTypefacePtr()->getName(), fixe.getTypefacePtr()->getName());
    EXPECT_FLOAT_EQ (proportionnelle.getHeight(), 12.5f);
    EXPECT_FLOAT_EQ (fixe.getHeight(), 12.5f);
    EXPECT_TRUE (proportionnelle.isBold());
    EXPECT_EQ (fixe.getTypefaceStyle(), "Bold");
    EXPECT_EQ (tambrel::chasse (10.0f, false).getTypefaceStyle(), "Regular");
    EXPECT_FALSE (tambrel::police (10.0f, false).isBold());

    // The monospaced face really is fixed-pitch.
    EXPECT_FLOAT_EQ (fixe.getStringWidthFloat ("iiii"), fixe.getStringWidthFloat ("MMMM"));
}

TEST (Theme, SuiviNAppelleQueSurUnChangement)
{
    std::vector<bool> appels;
    velmoro::theme::Suivi suivi ([&appels] (bool sombre) { appels.push_back (sombre); });
    // Read from the system, so the test holds on a light or a dark desktop.
    const bool actuel = juce::Desktop::getInstance().isDarkModeActive();
    EXPECT_EQ (suivi.sombre, actuel);
    EXPECT_TRUE (appels.empty()) << "no call at construction";

    suivi.darkModeSettingChanged();
    EXPECT_TRUE (appels.empty()) << "same flag as before";

    suivi.sombre = ! actuel; // as if the system had changed since the last look
    suivi.darkModeSettingChanged();
    ASSERT_EQ (appels.size(), 1u);
    EXPECT_EQ (appels[0], actuel);
    EXPECT_EQ (suivi.sombre, actuel);

    // With no callback to call, the flag must still be brought up to date.
    velmoro::theme::Suivi sansRappel (nullptr);
    sansRappel.sombre = ! actuel;
    sansRappel.darkModeSettingChanged();
    EXPECT_EQ (sansRappel.sombre, actuel);
}

TEST (Theme, AppliquerChoisitClairEtRemetLesCouleurs)
{
    juce::LookAndFeel_V4 apparence;
    apparence.setColour (juce::Slider::thumbColourId, juce::Colours::red);
    // Starts from the other palette, so that finding CLAIR afterwards can only come from the call.
    tambrel::paletteActuelle = &tambrel::SOMBRE;

    // Here true means light, the reverse of the flag Suivi passes to its callback, where true
    // means dark.
    tambrel::appliquerTheme (apparence, true);

    EXPECT_EQ (tambrel::paletteActuelle, &tambrel::CLAIR);
    EXPECT_NE (apparence.findColour (juce::Slider::thumbColourId), juce::Colours::red) << "earlier settings are reset";
    EXPECT_EQ (apparence.findColour (juce::TooltipWindow::backgroundColourId), juce::Colour (tambrel::CLAIR.surface));
    EXPECT_EQ (apparence.findColour (juce::TooltipWindow::outlineColourId), juce::Colour (tambrel::CLAIR.contour));
    EXPECT_EQ (apparence.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (tambrel::CLAIR.survol));
}
