// Any bytes handed to setStateInformation: the processor refuses them, leaving
// every parameter exactly as it was, or takes a state that saves and restores
// to itself; it keeps its parameters in range and still processes audio.

#include "Banc.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace fuzz
{
// How many inputs the reader refused, for the seed replay to check which.
long etatsRefuses = 0;
} // namespace fuzz

namespace
{
std::vector<float> valeurs (TambrelProcessor& p)
{
    std::vector<float> v;
    for (auto* param : p.getParameters())
        v.push_back (param->getValue());
    return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* donnees, std::size_t taille)
{
    if (taille > INT_MAX)
        return 0;
    auto& p = fuzz::Banc::le().processeur;
    const auto anciennes = valeurs (p);
    const bool accepte = TambrelProcessor::lireEtat (donnees, static_cast<int> (taille)) != nullptr;
    p.setStateInformation (donnees, static_cast<int> (taille));
    if (! accepte)
        ++fuzz::etatsRefuses;
    if (! accepte && valeurs (p) != anciennes)
        fuzz::echec ("un état refusé change les paramètres");
    fuzz::verifierParametres (p);

    juce::MemoryBlock sauve;
    p.getStateInformation (sauve);
    if (TambrelProcessor::lireEtat (sauve.getData(), static_cast<int> (sauve.getSize())) == nullptr)
        fuzz::echec ("l'état sauvé n'est pas relisible");

    // What was saved restores to the same values and saves to the same bytes.
    const auto avant = valeurs (p);
    p.setStateInformation (sauve.getData(), static_cast<int> (sauve.getSize()));
    if (valeurs (p) != avant)
        fuzz::echec ("relire l'état sauvé change les paramètres");
    juce::MemoryBlock encore;
    p.getStateInformation (encore);
    if (encore != sauve)
        fuzz::echec ("l'état sauvé deux fois diffère");

    fuzz::verifierAudio (p);
    return 0;
}
