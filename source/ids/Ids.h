#pragma once

#include <array>
#include <cstddef>

namespace tambrel
{

// The seven parameters, in host order, written once: the processor's layout and
// quantisation, the engine's defaults, clamps and NaN fallbacks, the command
// line's options and help, and the completion's lists (checked by a test) all
// read this table. Plain data, no JUCE.

enum class Genre
{
    flottant, // a float in [bas, haut] on steps of `pas`
    choix, // an index into `choix`
    bascule // off (0) or on (1)
};

// How the host writes a float's value (the other kinds use the framework's texts).
enum class TexteHote
{
    entierSigne, // "+25", "0", "-30"
    decimalSigne, // "+1.5", "0.0", "-3.2"
    entier, // "50"
    aucun
};

struct Parametre
{
    const char* id; // saved states and the link name it by this: never change
    const char* nom; // the host's name, in English; in lower case, the command line's alias
    Genre genre;
    float bas, haut, pas; // in its own units; a choice's from 0 to its last index, a switch's 0 … 1
    float defaut;
    const char* unite; // the host's label: "%", "dB", or none ("")
    TexteHote texte;
    std::array<const char*, 3> choix; // a choice's items, as the host shows them
    int nbChoix;
};

inline constexpr std::array<Parametre, 7> PARAMETRES { {
    { "attaque", "Attack", Genre::flottant, -100.0f, 100.0f, 1.0f, 0.0f, "%", TexteHote::entierSigne, {}, 0 },
    { "sustain", "Sustain", Genre::flottant, -100.0f, 100.0f, 1.0f, 0.0f, "%", TexteHote::entierSigne, {}, 0 },
    { "vitesse", "Speed", Genre::flottant, 0.0f, 100.0f, 1.0f, 50.0f, "%", TexteHote::entier, {}, 0 },
    { "focus", "Focus", Genre::choix, 0.0f, 2.0f, 1.0f, 0.0f, "", TexteHote::aucun, { "Full", "Low", "High" }, 3 },
    { "sortie", "Output", Genre::flottant, -18.0f, 18.0f, 0.1f, 0.0f, "dB", TexteHote::decimalSigne, {}, 0 },
    { "mix", "Mix", Genre::flottant, 0.0f, 100.0f, 1.0f, 100.0f, "%", TexteHote::entier, {}, 0 },
    { "clip", "Clip", Genre::bascule, 0.0f, 1.0f, 1.0f, 0.0f, "", TexteHote::aucun, {}, 0 },
} };

// Index of each row of PARAMETRES (and of IDS, and of the processor's raw-value
// table). New parameters go at the end: hosts name them by index.
enum IndexParametre
{
    pAttaque,
    pSustain,
    pVitesse,
    pFocus,
    pSortie,
    pMix,
    pClip
};

// Parameter IDs in host order; every part of the plug-in names parameters by these.
inline constexpr std::array<const char*, PARAMETRES.size()> IDS = [] {
    std::array<const char*, PARAMETRES.size()> ids {};
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = PARAMETRES[i].id;
    return ids;
}();

namespace detail
{
constexpr bool memeTexte (const char* a, const char* b)
{
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}
} // namespace detail

static_assert (detail::memeTexte (IDS[pAttaque], "attaque") && detail::memeTexte (IDS[pSustain], "sustain")
                   && detail::memeTexte (IDS[pVitesse], "vitesse") && detail::memeTexte (IDS[pFocus], "focus")
                   && detail::memeTexte (IDS[pSortie], "sortie") && detail::memeTexte (IDS[pMix], "mix")
                   && detail::memeTexte (IDS[pClip], "clip"),
               "IndexParametre follows the rows of PARAMETRES");

} // namespace tambrel
