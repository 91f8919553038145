/*
 * Builds the host's parameter layout from the PARAMETRES table and turns raw parameter values back
 * into engine settings. Both directions read the same rows, so a changed step or item count
 * reaches the two together. The quantifying half neither allocates nor locks; the layout and text
 * functions build strings.
 */
#include "processor/Parametres.h"

#include "commun/Ecriture.h"

#include <cmath>

namespace tambrel
{

// The host's plain formatting, not the editor's `pourcentSigne`: hyphen-minus, no unit.
juce::String texteEntierSigne (float valeur, int)
{
    // The sign comes from the rounded integer, not from the float, so -0.4 is treated as zero.
    const int n = static_cast<int> (std::nearbyint (valeur));
    return velmoro::texte::signeDe (n, "-") + juce::String (std::abs (n)); // the host's own minus
}

// The host's plain formatting, not the editor's `decibels`.
juce::String texteDecimalSigne (float valeur, int) { return (valeur > 0.04f ? "+" : "") + juce::String (valeur, 1); }

juce::String texteEntier (float valeur, int) { return juce::String (static_cast<int> (std::nearbyint (valeur))); }

juce::AudioProcessorValueTreeState::ParameterLayout reglages()
{
    juce::AudioProcessorValueTreeState::ParameterLayout couche;
    for (const auto& p : PARAMETRES)
    {
        const juce::ParameterID id { p.id, 1 };
        switch (p.genre)
        {
            case Genre::flottant:
            {
                auto attributs = juce::AudioParameterFloatAttributes().withLabel (p.unite);
                if (p.texte == TexteHote::entierSigne)
                    attributs = attributs.withStringFromValueFunction (texteEntierSigne);
                else if (p.texte == TexteHote::decimalSigne)
                    attributs = attributs.withStringFromValueFunction (texteDecimalSigne);
                else if (p.texte == TexteHote::entier)
                    attributs = attributs.withStringFromValueFunction (texteEntier);
                // The last 1.0f is the skew: the host's 0 to 1 travel maps linearly onto the
                // range.
                couche.add (std::make_unique<juce::AudioParameterFloat> (
                    id, p.nom, juce::NormalisableRange<float> { p.bas, p.haut, p.pas, 1.0f }, p.defaut, attributs));
                break;
            }
            case Genre::choix:
            {
                juce::StringArray items;
                for (int i = 0; i < p.nbChoix; ++i)
                    items.add (p.choix[static_cast<size_t> (i)]);
                couche.add (std::make_unique<juce::AudioParameterChoice> (id, p.nom, items, static_cast<int> (p.defaut)));
                break;
            }
            case Genre::bascule:
                couche.add (std::make_unique<juce::AudioParameterBool> (id, p.nom, p.defaut > 0.5f));
                break;
        }
    }
    return couche;
}

float quantifier (const Parametre& p, float brute) noexcept
{
    switch (p.genre)
    {
        case Genre::flottant:
        {
            // Rounded because 0.1 has no exact float and the factor must be a whole 10: 3.14 then
            // goes through 31.4 and 31 to 3.1. The range is not applied here.
            const float parUnite = std::round (1.0f / p.pas); // 1 or 10: the steps are whole or tenths
            return std::round (brute * parUnite) / parUnite;
        }
        case Genre::choix:
        {
            const float i = std::nearbyint (brute);
            // Searching down from the last item clamps without casting an unchecked float to int:
            // with three items, 7 gives 2 and -1 gives 0.
            for (int k = p.nbChoix - 1; k > 0; --k)
                if (i >= static_cast<float> (k))
                    return static_cast<float> (k);
            return 0.0f; // NaN falls to the first item
        }
        case Genre::bascule:
            return brute > 0.5f ? 1.0f : 0.0f;
    }
    return brute;
}

Reglages quantifier (const std::vector<std::atomic<float>*>& brutes) noexcept
{
    // One index picks both the row and the pointer, so brutes must follow IndexParametre's order
    // with no null entry. The loads are independent: of two parameters changed together, one may
    // be seen only on the next call.
    auto lire = [&brutes] (IndexParametre p) {
        return quantifier (PARAMETRES[static_cast<size_t> (p)],
                           brutes[static_cast<size_t> (p)]->load (std::memory_order_relaxed));
    };

    Reglages r;
    r.attaque = lire (pAttaque);
    r.sustain = lire (pSustain);
    r.vitesse = lire (pVitesse);
    r.focus = static_cast<std::int32_t> (lire (pFocus));
    r.sortie = lire (pSortie);
    r.mix = lire (pMix);
    r.clip = lire (pClip) > 0.5f;
    return r;
}

} // namespace tambrel
