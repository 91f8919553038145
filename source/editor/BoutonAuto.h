#pragma once

#include "editor/PluginEditor.h"

// The Auto button: starts listening, stops it, or puts the earlier settings
// back, and always shows what the processor's Auto controller is doing. The
// controller is the only state; the button keeps just enough to repaint only
// on visible change. Message thread.
class TambrelEditor::BoutonAuto : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit BoutonAuto (TambrelProcessor& p);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Reads the controller; repaints when the label, the progress (by more
    // than 0.004) or the state changed. Called on every editor tick.
    void suivre();

    const juce::String& texte() const noexcept { return libelle; }

private:
    TambrelProcessor& processeur;
    juce::String libelle { "AUTO" };
    float progression = 0.0f;
    int etatAffiche = 0;
    bool survole = false;

    JUCE_DECLARE_NON_COPYABLE (BoutonAuto)
};
