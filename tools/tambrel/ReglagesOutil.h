#pragma once

#include "Arguments.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>
#include <utility>
#include <vector>

namespace tambrel::outil
{

// A parameter as the command line offers it, read from the parameter table:
// the option is its ID, the English alias its name in lower case ("--attack"
// for Attack).
struct ReglageOutil
{
    const char* id;
    juce::String anglais;
    juce::NormalisableRange<float> plage; // the values the option takes
    juce::StringArray choix; // a choice's items in lower case ("full", "low", "high"); empty otherwise
    bool bascule = false; // a switch: a flag, "on" or "off"
};

// The parameters of PARAMETRES, in host order.
const std::vector<ReglageOutil>& reglagesOutil();

// The help's lines for them: each option, its English alias, the values it takes.
std::string texteReglages();

// The options that take a setting's value (every ID but the switch's), then `autres`.
juce::StringArray optionsReglages (const juce::StringArray& autres = {});

// The settings given on the command line, by ID in their own units, checked
// before any work starts. Throws ErreurUsage.
std::vector<std::pair<const char*, float>> lireReglages (const Arguments& a);

} // namespace tambrel::outil
