#pragma once

#include <juce_core/juce_core.h>

#include <iostream>
#include <ostream>
#include <string>

namespace tambrel::outil
{

// The subcommands; each returns the exit code and throws Erreur/ErreurUsage
// for the caller to print. Warnings (the work was done, but…) go to
// `avertissements`, one line each. The processors they build are offline (link
// off): a command never talks to a running companion, and leaves no thread behind.
int commandeRendre (const juce::StringArray& arguments, std::ostream& sortie, std::ostream& avertissements = std::cerr);
int commandeDemo (const juce::StringArray& arguments, std::ostream& sortie);
int commandeEtat (const juce::StringArray& arguments, std::ostream& sortie, std::ostream& avertissements = std::cerr);
// Several inputs: one line each on `sortie`, each failure on `avertissements`,
// the others done; exit 1 if any failed.
int commandeAuto (const juce::StringArray& arguments, std::ostream& sortie, std::ostream& avertissements = std::cerr);
int commandeCapture (const juce::StringArray& arguments, std::ostream& sortie);

// The help text (its settings from the parameter table).
const std::string& aide();
extern const char* const version;

} // namespace tambrel::outil
