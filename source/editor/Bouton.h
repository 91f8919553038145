#pragma once

#include "editor/PluginEditor.h"

#include <functional>
#include <memory>

// A rotary knob that paints its whole dial around an invisible slider bound to
// one parameter. Only the slider square takes the mouse: drag, wheel,
// double-click or Alt-click to the default. Message thread.
class TambrelEditor::Bouton : public juce::Component, public juce::SettableTooltipClient
{
public:
    // Accent and value-text colours: by the value's sign (green ≥ 0, violet < 0),
    // green, or light.
    enum Couleur : int
    {
        selonSigne = 0,
        verte = 1,
        claire = 2
    };

    // `idParametre` must exist in `etat`; null texts give empty strings.
    Bouton (juce::AudioProcessorValueTreeState& etat, const juce::String& idParametre, const char* nom, bool grand,
            Couleur couleur, std::function<juce::String (double)> enTexte, const char* bas, const char* haut,
            const char* sousTitre);
    ~Bouton() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The slider square is the only part under the mouse, so it carries the
    // tooltip too.
    void setTooltip (const juce::String& texte) override;

private:
    juce::Slider curseur;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attache;
    juce::String nom;
    juce::String bas;
    juce::String haut;
    juce::String sousTitre;
    bool grand;
    Couleur couleur;
    std::function<juce::String (double)> enTexte;

    JUCE_DECLARE_NON_COPYABLE (Bouton)
};
