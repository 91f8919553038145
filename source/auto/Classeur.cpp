/*
 * Sorts a track name into a category with substring and prefix tests run in a fixed order.
 * classer() lower-cases its own copy first, because the lists are in lower case, then returns at
 * the first test that matches. Words overlap between lists, so moving a test changes the answers.
 */
#include "auto/Classeur.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

namespace velmoro::mixauto
{

namespace
{
using Liste = std::initializer_list<const char*>;

// Stored order kept as the lists were written; any match gives the same answer.
const Liste motsBus { "st out", "stereo out", "master", "/", "bus", "aux", "somme", "sum", "stack", "group" };
// Matched at the start only: "out 1" is a bus, while "layout 1", which also holds "out ", is not.
const Liste prefixesSortie { "out ", "out1", "output", "grp", "fx bus" };
const Liste motsKick { "kick", "kck", "kic" };
const Liste motsCaisse { "snare", "snr", "clap", "clp", "snap" };
const Liste motsKit { "kit", "drum", "drm", "batterie", "loop", "break" };
const Liste motsPercu { "hh", "h-h", "hat", "cym", "ride", "crash", "shak", "shk", "tamb", "perc", "conga", "bongo", "toms" };
const Liste motsSub { "sub", "808" };
const Liste motsBasse { "bass", "bss" };
const Liste motsChoeurs { "choir", "choeur", "chœur", "bvox", "bgv", "back", "adlib", "ad lib", "harmo" };
const Liste motsVoix { "vox", "voc", "voix", "vocal", "chant", "rap" };
// "tambourine" holds "amb" but does not get this far, as motsPercu catches "tamb" earlier;
// likewise "harp" meets motsNappe before the "arp" of motsLead.
const Liste motsEffets { "fx", "riser", "sweep", "impact", "noise", "uplift", "downlift", "whoosh", "atmo", "amb" };
const Liste motsNappe { "pad",  "string", "str",   "violin", "viol", "cello", "chord", "piano", "pno",
                        "keys", "organ",  "orgue", "harp",   "glsp", "glock", "bell",  "orch",  "rhodes" };
const Liste motsLead { "lead", "trmpt", "trump", "trp", "sax",  "flute", "flsolo",   "solo", "gtr",
                       "guit", "pluck", "brass", "brs", "horn", "tbn",   "trombone", "melo", "arp" };

bool contient (const std::string& texte, const Liste& mots)
{
    for (const char* mot : mots)
        if (texte.find (mot) != std::string::npos)
            return true;
    return false;
}

bool commencePar (const std::string& texte, const Liste& prefixes)
{
    for (const char* p : prefixes)
        if (texte.compare (0, std::strlen (p), p) == 0 && texte.size() >= std::strlen (p))
            return true;
    return false;
}

// "rim" at the start of a word: rim, rimshot, snare_rim, top rim; not trim or prim.
bool rimEnDebutDeMot (const std::string& texte)
{
    // Goes on after a rejected match, so "trim rim" passes on its second one. The cast is needed
    // because isalpha() is undefined for most negative values, which UTF-8 bytes can be as char.
    for (auto i = texte.find ("rim"); i != std::string::npos; i = texte.find ("rim", i + 1))
        if (i == 0 || ! std::isalpha (static_cast<unsigned char> (texte[i - 1])))
            return true;
    return false;
}
} // namespace

Categorie classer (std::string nom)
{
    for (char& c : nom)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c + 32);

    if (contient (nom, motsBus) || commencePar (nom, prefixesSortie))
        return Categorie::bus;
    // "bd" counts only at the start; as a substring it would make "subdrop" a kick instead of
    // sub808.
    if (contient (nom, motsKick) || commencePar (nom, { "bd" }))
        return Categorie::kick;
    if (contient (nom, motsCaisse) || rimEnDebutDeMot (nom) || commencePar (nom, { "sn" }))
        return Categorie::caisseClaire;
    // Comes after the single drums, so "snare drum" is caisseClaire, but before the basses, so
    // "bass drum" is batterie.
    if (contient (nom, motsKit))
        return Categorie::batterie;
    if (contient (nom, motsPercu))
        return Categorie::percussions;
    if (contient (nom, motsSub))
        return Categorie::sub808;
    if (contient (nom, motsBasse))
        return Categorie::basse;
    // "back vox" is choeurs and "lead vox" is voix because the tests run choeurs, voix, lead.
    if (contient (nom, motsChoeurs))
        return Categorie::choeurs;
    if (contient (nom, motsVoix))
        return Categorie::voix;
    if (contient (nom, motsEffets))
        return Categorie::effets;
    if (contient (nom, motsNappe))
        return Categorie::nappe;
    if (contient (nom, motsLead))
        return Categorie::lead;
    return Categorie::inconnu;
}

} // namespace velmoro::mixauto
