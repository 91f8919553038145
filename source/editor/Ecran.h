#pragma once

#include "editor/PluginEditor.h"

// The scrolling waveform display: one pixel column per 2.5 ms feed column, the
// input in grey, what the plug-in boosts in green and what it cuts in violet,
// the transient gain per column (±12 dB) in a lane underneath, a legend with
// the extremes of the last 0.6 s, and a hint while nothing has been played.
// Draws from the processor's feed alone; keeps no history of its own.
// Message thread; paint takes no lock and allocates only its rectangle lists.
class TambrelEditor::Ecran : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit Ecran (TambrelProcessor& p);
    ~Ecran() override;

    void paint (juce::Graphics& g) override;

    // The feed's column count at the last repaint request, −1 before the first;
    // written by the window's timer.
    int dernierCompte = -1;

private:
    TambrelProcessor& processeur;

    JUCE_DECLARE_NON_COPYABLE (Ecran)
};
