/*
 * Pins down the French texts the user reads: numbers formatted with a comma, a true minus sign and
 * a unit, then the standalone window's translations. Those come by two routes, a global JUCE
 * mapping for what goes through TRANS and a walk over the components for what does not. The
 * mapping outlives a test, so the test that sets it also clears it.
 */
#include "editor/Textes.h"
#include "processor/Traductions.h"

#include <gtest/gtest.h>

namespace
{
// U+2212, not the ASCII hyphen; the explicit UTF-8 pointer is needed because a juce::String built
// from a plain char pointer expects ASCII.
const juce::String moins { juce::CharPointer_UTF8 ("\u2212") };
}

TEST (Textes, NombresAffiches)
{
    struct Cas
    {
        juce::String (*texte) (double);
        double valeur;
        juce::String attendu;
    };
    // Fixes the number of decimals at 1; having no capture, the lambda still converts to the plain
    // function pointer in Cas.
    auto signe1 = [] (double v) { return tambrel::signe (v, 1); };
    // The sign follows the rounded value, not the input: -0.04 dB rounds to zero and shows no
    // minus. The ties use values a double holds exactly (0.25, 2.5), so they really test the
    // rounding rule.
    const Cas cas[] = {
        { tambrel::pourcentSigne, 35.0, "+35 %" },
        { tambrel::pourcentSigne, -20.0, moins + "20 %" },
        { tambrel::pourcentSigne, 0.0, "0 %" },
        { tambrel::pourcentSigne, 0.4, "0 %" },
        { tambrel::pourcentSigne, -0.5, "0 %" }, // halves go to even: no sign on a zero
        { tambrel::pourcentSigne, 2.5, "+2 %" },
        { tambrel::pourcentSigne, 3.5, "+4 %" },
        { tambrel::pourcent, 62.0, "62 %" },
        { tambrel::pourcent, 62.5, "62 %" },
        { tambrel::pourcent, 0.0, "0 %" },
        { tambrel::decibels, 3.5, "+3,5 dB" },
        { tambrel::decibels, 0.0, "0,0 dB" },
        { tambrel::decibels, -0.04, "0,0 dB" },
        { tambrel::decibels, -12.0, moins + "12,0 dB" },
        { tambrel::decibels, 18.0, "+18,0 dB" },
        { signe1, 0.25, "+0,3" }, // halves go away from zero
        { signe1, -0.25, moins + "0,3" },
        { signe1, 1234.5, "+1234,5" },
    };
    for (const auto& c : cas)
        EXPECT_EQ (c.texte (c.valeur), c.attendu) << c.valeur;
}

// The standalone app's JUCE texts (options menu, audio settings) in French;
// a translation already in place is left alone.
TEST (Textes, FenetreAutonomeEnFrancais)
{
    // Starts with no mapping, since one left in place would keep the French texts from being
    // installed.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    tambrel::installerTraductionsAutonome();
    EXPECT_EQ (TRANS ("Audio/MIDI Settings..."), juce::String::fromUTF8 ("Réglages audio et MIDI…"));
    EXPECT_EQ (TRANS ("Sample rate:"), juce::String::fromUTF8 ("Fréquence d'échantillonnage :"));
    EXPECT_EQ (
        TRANS ("Resets the audio interface - sometimes needed after changing a device's properties in its custom "
               "control panel"),
        juce::String::fromUTF8 (
            "Réinitialise l'interface audio : parfois nécessaire après avoir changé ses propriétés dans son propre panneau"));

    // JUCE takes ownership of the mapping. If the call replaced it, TRANS would find no entry for
    // "Test" and return the key itself.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("\"Test\" = \"Essai\"", false));
    tambrel::installerTraductionsAutonome();
    EXPECT_EQ (TRANS ("Test"), "Essai");
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

// What JUCE's standalone window writes without TRANS, found wherever it stands.
TEST (Textes, FenetreAutonomeSansTrans)
{
    juce::Component fenetre, zone;
    juce::Label avis;
    juce::TextButton reglages ("Settings..."), autre ("Options");
    avis.setText ("Audio input is muted to avoid feedback loop", juce::dontSendNotification);
    // The two known texts sit a level below the component passed in, so a search of its direct
    // children alone would miss them.
    zone.addAndMakeVisible (avis);
    zone.addAndMakeVisible (reglages);
    fenetre.addAndMakeVisible (zone);
    fenetre.addAndMakeVisible (autre);
    tambrel::traduireSansTrans (fenetre);
    EXPECT_EQ (avis.getText(), juce::String::fromUTF8 ("Entrée audio coupée pour éviter le larsen"));
    EXPECT_EQ (reglages.getButtonText(), juce::String::fromUTF8 ("Réglages…"));
    EXPECT_EQ (autre.getButtonText(), "Options");
}
