#pragma once

#include "Erreur.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

namespace tambrel::outil
{

// A subcommand's arguments: "--nom valeur" or "--nom=valeur" options, "--nom"
// flags (which also take "on" or "off": "--clip off", "--clip=on") and the
// remaining positional words. Options have French names and English aliases
// ("--attack" is "--attaque"); anything not declared, or given twice under
// either name, is a usage error.
class Arguments
{
public:
    // `options` take one value; `doubles` take two ("--hote vst3 CHEMIN"). All
    // by their French names.
    Arguments (const juce::StringArray& mots, const juce::StringArray& options, const juce::StringArray& drapeaux,
               const juce::StringArray& doubles = {});

    const juce::StringArray& positionnels() const { return libres; }

    // The flag is given and not "off".
    bool drapeau (const juce::String& nom) const { return bascule (nom).value_or (false); }
    // The flag's state when given: "--clip" and "--clip on" are true, "--clip off" false.
    std::optional<bool> bascule (const juce::String& nom) const;

    std::optional<juce::String> option (const juce::String& nom) const;
    std::optional<std::pair<juce::String, juce::String>> optionDouble (const juce::String& nom) const;

    // A number option within [bas, haut]; the message says when it is not a
    // number, and names the range when it is out of it.
    std::optional<float> nombre (const juce::String& nom, float bas, float haut) const;
    // The same for a whole number: "64.5" is refused, not rounded.
    std::optional<int> entier (const juce::String& nom, int bas, int haut) const;

    // The option as the user wrote it ("--attack"), for messages.
    juce::String ecrit (const juce::String& nom) const;

    // The French name of an option or subcommand written in English, else the word itself.
    static juce::String francais (const juce::String& nom);

private:
    juce::StringArray libres;
    std::map<juce::String, bool> bascules;
    std::map<juce::String, juce::String> valeurs, ecrits;
    std::map<juce::String, std::pair<juce::String, juce::String>> paires;
};

} // namespace tambrel::outil
