#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tambrel::outil
{

// A state file holds exactly the block the plug-in gives its host.

// Reads a state file; throws Erreur if the plug-in would refuse it, saying
// why (not a plug-in's state, cut short, XML it will not read, another
// plug-in's). A value in it that is not a number ("60,0", "abc", as a hand
// may write it) is named on `avertissements`: its parameter takes its default.
juce::MemoryBlock lireEtat (const juce::File& fichier, std::ostream* avertissements = nullptr);

// A state is written over nothing or over a Tambrel state only: any other
// file there (a recording given by mistake) is refused, before any work.
// Throws ErreurUsage naming it; `quoi` is the option as written.
void verifierEtatEcrit (const juce::File& fichier, const juce::String& quoi);

// Written under a temporary name, then renamed (through a link to its
// target) once every step succeeded; the old file stays otherwise. Throws Erreur.
void ecrireEtat (const juce::File& fichier, const juce::MemoryBlock& etat);

// Applies a state to the linked processor, or to a loaded bundle through its
// parameters (a bundle's own state format is the wrapper's, not ours).
void appliquerEtat (juce::AudioProcessor& p, const juce::MemoryBlock& etat);

// The plug-in's state block for the processor's current settings.
juce::MemoryBlock etatDe (juce::AudioProcessor& p);

// The seven values, one per line: "attaque    40 %".
juce::String decrire (juce::AudioProcessor& p);

} // namespace tambrel::outil
