#pragma once

#include "editor/PluginEditor.h"

// A three-segment selector bound to a choice parameter: a press inside a
// segment selects it as one host gesture. Message thread.
class TambrelEditor::Selecteur : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit Selecteur (juce::RangedAudioParameter& parametre);
    ~Selecteur() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // The window sends its initial update right after construction.
    juce::ParameterAttachment attache;

private:
    // The segment (0 … 2) containing `pos`, or −1.
    int segmentSous (juce::Point<float> pos) const;

    int choix = 0;
    int survole = -1;

    JUCE_DECLARE_NON_COPYABLE (Selecteur)
};
