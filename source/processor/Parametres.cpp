/*
 * Builds the parameter set the host sees and turns its raw values back into engine settings. Both
 * halves go by the same indices: reglages takes its IDs from IDS, and quantifier expects its
 * pointers in that order, as the processor's constructor gathers them. The text functions only
 * format values for display and don't alter what the engine receives.
 */
#include "Parametres.h"

#include "Ecriture.h"

#include <cmath>

namespace tambrel
{

// The host's plain formatting, not the editor's `pourcentSigne`: hyphen-minus, no unit.
juce::String texteEntierSigne (float valeur, int)
{
    // Rounding comes before the sign, so -0.4 becomes a plain 0 with no stray minus.
    const int n = static_cast<int> (std::nearbyint (valeur));
    return velmoro::texte::signeDe (n, "-") + juce::String (std::abs (n)); // the host's own minus
}

// The host's plain formatting, not the editor's `decibels`.
juce::String texteDecimalSigne (float valeur, int) { return (valeur > 0.04f ? "+" : "") + juce::String (valeur, 1); }

juce::String texteEntier (float valeur, int) { return juce::String (static_cast<int> (std::nearbyint (valeur))); }

juce::AudioProcessorValueTreeState::ParameterLayout reglages()
{
    using Attributs = juce::AudioParameterFloatAttributes;
    // Every range is linear (skew 1). quantifier rounds to these same steps, so a step changed
    // here must be changed there too.
    auto flottant = [] (const char* id, const char* nom, float bas, float haut, float pas, float defaut, const char* unite,
                        juce::String (*texte) (float, int)) {
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, nom,
                                                            juce::NormalisableRange<float> { bas, haut, pas, 1.0f }, defaut,
                                                            Attributs().withLabel (unite).withStringFromValueFunction (texte));
    };

    juce::AudioProcessorValueTreeState::ParameterLayout couche;
    couche.add (flottant (IDS[pAttaque], "Attack", -100.0f, 100.0f, 1.0f, 0.0f, "%", texteEntierSigne),
                flottant (IDS[pSustain], "Sustain", -100.0f, 100.0f, 1.0f, 0.0f, "%", texteEntierSigne),
                flottant (IDS[pVitesse], "Speed", 0.0f, 100.0f, 1.0f, 50.0f, "%", texteEntier),
                std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { IDS[pFocus], 1 }, "Focus",
                                                              juce::StringArray { "Full", "Low", "High" }, 0),
                flottant (IDS[pSortie], "Output", -18.0f, 18.0f, 0.1f, 0.0f, "dB", texteDecimalSigne),
                flottant (IDS[pMix], "Mix", 0.0f, 100.0f, 1.0f, 100.0f, "%", texteEntier),
                std::make_unique<juce::AudioParameterBool> (juce::ParameterID { IDS[pClip], 1 }, "Clip", false));
    return couche;
}

Reglages quantifier (const std::vector<std::atomic<float>*>& brutes) noexcept
{
    // Each load stands alone, so a block may see one knob's new value beside another's old one.
    auto lire = [&brutes] (IndexParametre p) { return brutes[static_cast<size_t> (p)]->load (std::memory_order_relaxed); };

    Reglages r;
    r.attaque = std::round (lire (pAttaque));
    r.sustain = std::round (lire (pSustain));
    r.vitesse = std::round (lire (pVitesse));
    r.mix = std::round (lire (pMix));
    // A choice's raw value is its index as a float; anything above 2 is held at 2.
    const float focus = std::nearbyint (lire (pFocus));
    r.focus = focus >= 2.0f ? 2 : (focus >= 1.0f ? 1 : 0); // NaN falls to 0
    // Tenths of a decibel: -3.24 becomes -32.4, then -32, then -3.2.
    r.sortie = std::round (lire (pSortie) * 10.0f) / 10.0f;
    r.clip = lire (pClip) > 0.5f;
    return r;
}

} // namespace tambrel
