#pragma once

#include "Erreur.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

namespace tambrel::outil
{

// A subcommand's arguments: "--nom valeur" options, "--nom" flags and the
// remaining positional words. Anything not declared is a usage error.
class Arguments
{
public:
    // `options` take one value; `doubles` take two ("--hote vst3 CHEMIN").
    Arguments (const juce::StringArray& mots, const juce::StringArray& options, const juce::StringArray& drapeaux,
               const juce::StringArray& doubles = {});

    const juce::StringArray& positionnels() const { return libres; }
    bool drapeau (const juce::String& nom) const { return drapeaux.contains (nom); }
    std::optional<juce::String> option (const juce::String& nom) const;
    std::optional<std::pair<juce::String, juce::String>> optionDouble (const juce::String& nom) const;

    // A number option within [bas, haut]; the message names the range otherwise.
    std::optional<float> nombre (const juce::String& nom, float bas, float haut) const;

private:
    juce::StringArray libres, drapeaux;
    std::map<juce::String, juce::String> valeurs;
    std::map<juce::String, std::pair<juce::String, juce::String>> paires;
};

} // namespace tambrel::outil
