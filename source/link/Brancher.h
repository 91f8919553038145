#pragma once

#include "link/Membre.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmoro::reseau
{

// Ties the member to a parameter state: what the companion sees of every
// parameter, and its "regler" requests applied as host-visible gestures.
// The member must not outlive `parametres`.
void brancher (Membre& membre, juce::AudioProcessorValueTreeState& parametres);

// The description alone: one object per ranged parameter, in host order, with
// "id", "nom", "valeur", "brut", "texte" and "pas".
juce::var decrireParametres (juce::AudioProcessor& processeur);

} // namespace velmoro::reseau
