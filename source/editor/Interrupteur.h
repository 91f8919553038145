#pragma once

#include "editor/PluginEditor.h"

// An on/off switch bound to a boolean parameter: a release inside the pill
// toggles it as one host gesture. Message thread.
class TambrelEditor::Interrupteur : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit Interrupteur (juce::RangedAudioParameter& parametre);
    ~Interrupteur() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // The window sends its initial update right after construction.
    juce::ParameterAttachment attache;

private:
    bool actif = false;
    bool survole = false;

    JUCE_DECLARE_NON_COPYABLE (Interrupteur)
};
