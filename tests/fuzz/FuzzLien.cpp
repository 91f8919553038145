// Any bytes as the stream a companion sends: frames are cut from it as the
// connection does and each one is dispatched as the member does, with
// "regler" reaching the real parameters.

#include "Banc.h"
#include "Trame.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* donnees, std::size_t taille)
{
    using namespace velmoro::reseau;
    auto& p = fuzz::Banc::le().processeur;

    std::size_t position = 0;
    const Remplir remplir = [&] (void* destination, int n) {
        if (n < 0 || taille - position < static_cast<std::size_t> (n))
            return false;
        std::memcpy (destination, donnees + position, static_cast<std::size_t> (n));
        position += static_cast<std::size_t> (n);
        return true;
    };

    juce::MemoryBlock contenu;
    for (;;)
    {
        const auto lecture = lireTrame (remplir, contenu);
        if (lecture != Lecture::trame)
            break;
        if (contenu.getSize() > TAILLE_MAX)
            fuzz::echec ("trame plus grande que la limite");
        p.membre.recevoir (contenu);
    }

    fuzz::verifierParametres (p);
    // What the companion would be shown next stays describable.
    if (! p.membre.fournirParametres().isArray())
        fuzz::echec ("description des paramètres perdue");
    fuzz::verifierAudio (p);
    return 0;
}
