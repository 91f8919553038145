/*
 * Runs a table of track names through classer and compares the category returned with the one
 * expected. Much of the table pins down which word wins when a name could fit several categories,
 * so a change to the word lists or to the order they are tried in shows up here as a changed row.
 */
#include "auto/Classeur.h"

#include <gtest/gtest.h>

using velmoro::mixauto::Categorie;
using velmoro::mixauto::classer;

TEST (Classeur, NomsDePistes)
{
    struct Cas
    {
        const char* nom;
        Categorie attendu;
    };
    // Rows that mix words fix the priorities: "Drum Bus" is a bus although it contains "Drum", and
    // "Bass Drum" is drums, neither bass nor kick. Case is ignored for ASCII letters, as "MASTER"
    // shows, but "CHŒUR" stays unknown while "chœur" is found, so the capital Œ is not folded.
    // "trim rim" needs a search that goes on after rejecting the "rim" inside "trim".
    const Cas cas[] = {
        // The reference table.
        { "Drum Bus", Categorie::bus },
        { "Kick/Snare", Categorie::bus },
        { "Output 3", Categorie::bus },
        { "BD 808", Categorie::kick },
        { "Rimshot", Categorie::caisseClaire },
        { "Trim FX", Categorie::effets },
        { "Bass Drum", Categorie::batterie },
        { "Sub Bass", Categorie::sub808 },
        { "Harp", Categorie::nappe },
        { "Brass", Categorie::lead },
        { "Trap Beat", Categorie::voix },
        { "CHŒUR", Categorie::inconnu },
        { "Grosse caisse", Categorie::inconnu },
        // Each list and prefix.
        { "MASTER", Categorie::bus },
        { "out 1-2", Categorie::bus },
        { "out1", Categorie::bus },
        { "grp drums", Categorie::bus },
        { "FX Bus", Categorie::bus },
        { "outro pad", Categorie::nappe },
        { "Kck", Categorie::kick },
        { "bdrum", Categorie::kick },
        { "SN top", Categorie::caisseClaire },
        { "Clap", Categorie::caisseClaire },
        { "Drum Loop", Categorie::batterie },
        { "HH", Categorie::percussions },
        { "Ride", Categorie::percussions },
        { "808", Categorie::sub808 },
        { "Bss DI", Categorie::basse },
        { "BGV 2", Categorie::choeurs },
        { "chœur", Categorie::choeurs },
        { "Lead Vox", Categorie::voix },
        { "Riser", Categorie::effets },
        { "Rhodes", Categorie::nappe },
        { "Gtr solo", Categorie::lead },
        { "Cowbell", Categorie::nappe },
        { "", Categorie::inconnu },
        // "rim" only at the start of a word.
        { "rim", Categorie::caisseClaire },
        { "snare_rim", Categorie::caisseClaire },
        { "top rim", Categorie::caisseClaire },
        { "trim", Categorie::inconnu },
        { "prim", Categorie::inconnu },
        { "trim rim", Categorie::caisseClaire },
        { "érim", Categorie::caisseClaire }, // a non-ASCII byte is not a letter
    };
    // The name is printed on failure because the rows share one expectation.
    for (const auto& c : cas)
        EXPECT_EQ (classer (c.nom), c.attendu) << c.nom;
}
