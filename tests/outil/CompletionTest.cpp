// The bash completion is written by hand: its lists of settings must be the
// parameter table's (every option under its two names, a choice's items, a
// switch's on/off), so a parameter added to the table and not to the
// completion fails here.

#include "ids/Ids.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
using namespace tambrel;

juce::String anglais (const Parametre& p) { return juce::String (p.nom).toLowerCase(); }

// Its options as the command line takes them: "--attaque", "--attack".
juce::StringArray noms (const Parametre& p)
{
    juce::StringArray n { "--" + juce::String (p.id) };
    if (anglais (p) != p.id)
        n.add ("--" + anglais (p));
    return n;
}

// The case label (a|b|c) of the completion's line that names `option` in one.
juce::StringArray motifDe (const juce::StringArray& lignes, const juce::String& option)
{
    for (const auto& l : lignes)
    {
        const auto motif = l.trim().upToFirstOccurrenceOf (")", false, false);
        auto options = juce::StringArray::fromTokens (motif, "|", "");
        if (l.trim().containsChar (')') && options.contains (option))
            return options;
    }
    return {};
}

TEST (Completion, SuitLaTableDesParametres)
{
    const auto texte = juce::File (TAMBREL_COMPLETION).loadFileAsString();
    ASSERT_TRUE (texte.isNotEmpty()) << TAMBREL_COMPLETION;
    juce::StringArray lignes;
    lignes.addLines (texte);

    // The settings every command that takes them offers, in host order.
    juce::StringArray attendus;
    for (const auto& p : PARAMETRES)
        attendus.addArray (noms (p));
    const auto reglages =
        texte.fromFirstOccurrenceOf ("local reglages=\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    EXPECT_EQ (juce::StringArray::fromTokens (reglages, " ", "").joinIntoString (" "), attendus.joinIntoString (" "));

    for (const auto& p : PARAMETRES)
    {
        const auto nom = noms (p)[0];
        const auto motif = motifDe (lignes, nom);
        for (const auto& n : noms (p))
            EXPECT_TRUE (motif.contains (n)) << n << " beside " << nom << " in « " << motif.joinIntoString ("|") << " »";
        if (p.genre == Genre::choix)
        {
            juce::StringArray items;
            for (int i = 0; i < p.nbChoix; ++i)
                items.add (juce::String (p.choix[static_cast<size_t> (i)]).toLowerCase());
            juce::String proposes;
            for (const auto& l : lignes)
                if (l.trim().startsWith (nom + ")"))
                    proposes = l.fromFirstOccurrenceOf ("-W \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
            EXPECT_EQ (proposes, items.joinIntoString (" ")) << nom;
        }
        else if (p.genre == Genre::bascule)
            EXPECT_TRUE (motif.contains ("--bypass")) << nom << ": with the switches that take on or off";
        else
            EXPECT_TRUE (motif.contains ("--bloc")) << nom << ": with the options whose value completes to nothing";
    }
}

} // namespace
