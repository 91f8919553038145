// Any bytes as a track name: a category always, and the same one whatever the
// case of A-Z, since the classifier lower-cases only those.

#include "auto/Classeur.h"
#include "Echec.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* donnees, std::size_t taille)
{
    using velmoro::mixauto::Categorie;
    const std::string nom (reinterpret_cast<const char*> (donnees), taille);
    const auto c = velmoro::mixauto::classer (nom);
    if (static_cast<int> (c) < static_cast<int> (Categorie::kick) || static_cast<int> (c) > static_cast<int> (Categorie::bus))
        fuzz::echec ("catégorie inconnue");

    std::string majuscules = nom;
    for (auto& ch : majuscules)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char> (ch - 'a' + 'A');
    if (velmoro::mixauto::classer (majuscules) != c)
        fuzz::echec ("la casse change la catégorie");
    return 0;
}
