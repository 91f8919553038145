/*
 * Describes a processor's ranged parameters as JSON-ready objects and applies requested values to
 * them. One lambda hands over the full list, read afresh on each call; the other two take an id
 * and a number, either normalised or in the parameter's own units, clamp it and set it through a
 * single gesture.
 */
#include "link/Brancher.h"

namespace velmoro::reseau
{

juce::var decrireParametres (juce::AudioProcessor& processeur)
{
    juce::Array<juce::var> liste;
    for (auto* p : processeur.getParameters())
    {
        auto* r = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (r == nullptr)
            continue;
        const float valeur = r->getValue();
        auto texte = r->getCurrentValueAsText();
        const auto unite = r->getLabel();
        // The unit is added only where the text lacks it: "50" with "%" becomes "50 %", while "50
        // %" stays as it is.
        if (unite.isNotEmpty() && ! texte.endsWith (unite))
            texte << " " << unite;
        liste.add (objet ({ { "id", r->paramID },
                            { "nom", r->getName (40) },
                            { "valeur", valeur },
                            { "brut", r->convertFrom0to1 (valeur) },
                            { "texte", texte },
                            { "pas", r->getNumSteps() } }));
    }
    return liste;
}

namespace
{
// One gesture per change, so the host records it as a user's edit.
void poser (juce::RangedAudioParameter& p, float normalise)
{
    p.beginChangeGesture();
    p.setValueNotifyingHost (normalise);
    p.endChangeGesture();
}
} // namespace

void brancher (Membre& membre, juce::AudioProcessorValueTreeState& parametres)
{
    membre.fournirParametres = [&parametres] { return decrireParametres (parametres.processor); };
    membre.reglerValeur = [&parametres] (const juce::String& id, float v) {
        // An unknown id gives null here, and the request is dropped.
        if (auto* p = parametres.getParameter (id))
            poser (*p, juce::jlimit (0.0f, 1.0f, v));
    };
    membre.reglerBrut = [&parametres] (const juce::String& id, float x) {
        if (auto* p = parametres.getParameter (id))
        {
            // Clamping comes before conversion, in the parameter's units: on a range of -18 to 18,
            // a request for 30 becomes 18, then 1.0.
            const auto& plage = p->getNormalisableRange();
            poser (*p, p->convertTo0to1 (juce::jlimit (plage.start, plage.end, x)));
        }
    };
}

} // namespace velmoro::reseau
