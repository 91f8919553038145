#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace tambrel::outil
{

// The subcommands; each returns the exit code and throws Erreur/ErreurUsage
// for the caller to print. The processors they build are offline (link off):
// a command never talks to a running companion, and leaves no thread behind.
int commandeRendre (const juce::StringArray& arguments, std::ostream& sortie);
int commandeDemo (const juce::StringArray& arguments, std::ostream& sortie);
int commandeEtat (const juce::StringArray& arguments, std::ostream& sortie);
int commandeAuto (const juce::StringArray& arguments, std::ostream& sortie);
int commandeCapture (const juce::StringArray& arguments, std::ostream& sortie);

extern const char* const aide;

} // namespace tambrel::outil
