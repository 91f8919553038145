#pragma once

#include "Rendu.h"
#include "processor/TambrelProcessor.h"

#include <initializer_list>
#include <utility>

namespace tambrel::essai
{

// A processor as a host leaves it before the first block: the settings given
// (in the parameters' own units, through the host's path), then prepared.
// The processor tests start from one instead of building it by hand.
class ProcesseurPret : public TambrelProcessor
{
public:
    using Reglage = std::pair<const char*, float>;

    explicit ProcesseurPret (double frequence = 48000.0, int bloc = 512, std::initializer_list<Reglage> reglages = {})
    {
        for (const auto& [id, valeur] : reglages)
            regler (*this, id, valeur);
        prepareToPlay (frequence, bloc);
    }
};

} // namespace tambrel::essai
