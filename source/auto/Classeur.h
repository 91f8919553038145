#pragma once

#include <string>

namespace velmoro::mixauto
{

enum class Categorie
{
    kick,
    caisseClaire,
    percussions,
    basse,
    sub808,
    voix,
    choeurs,
    lead,
    nappe,
    effets,
    batterie,
    inconnu,
    bus
};

// What a track is, from the name engineers gave it ("Kick In", "SN top",
// "Lead Vox", "Drum Bus"). Plain substring matching on the UTF-8 bytes after
// lower-casing A-Z only; the first matching test wins.
Categorie classer (std::string nom);

} // namespace velmoro::mixauto
