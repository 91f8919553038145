#pragma once

#include "editor/Suivi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class TambrelProcessor;

namespace velmoro::decor
{
class Fond;
}

// The plug-in window, 980 × 624, fixed size. It owns its controls and reads
// everything else from the processor, so closing it loses nothing. Its controls
// are nested classes, each in a file of its own: Ecran.h (waveform display),
// Bouton.h (knob), Interrupteur.h (switch), Selecteur.h (selector),
// BoutonAuto.h (Auto button).
// Message thread only.
class TambrelEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    class Ecran;
    class Bouton;
    class Interrupteur;
    class Selecteur;
    class BoutonAuto;

    explicit TambrelEditor (TambrelProcessor& p);
    ~TambrelEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Every 33 ms: dark-mode poll once a second, link state, Auto message, and a
    // display repaint only when the feed has moved. Repaints nothing when idle.
    void timerCallback() override;

    // The latency text of the status line as painted now: the long form without
    // an Auto message, the short form with one, the link suffix when connected.
    juce::String texteStatut() const;

    // State in construction order (destroyed in reverse). Only the window writes
    // it; the tests read it.
    TambrelProcessor& processeur;
    std::unique_ptr<Ecran> ecran;
    std::unique_ptr<Bouton> attaque, sustain, vitesse, sortie, mix;
    std::unique_ptr<Selecteur> focus;
    std::unique_ptr<Interrupteur> clip;
    std::unique_ptr<BoutonAuto> boutonAuto;
    juce::String dernierMessage; // Auto message last seen by the timer
    juce::LookAndFeel_V4 apparence;
    juce::TooltipWindow bulles;
    bool relie = false; // link state last seen by the timer
    // Laid out by resized(); zoneAuto is the Auto button's place in the header.
    juce::Rectangle<int> zoneEntete, zoneEcran, zoneBoutons, zoneStatut, zoneAuto;
    velmoro::theme::Suivi suivi;
    int compteurTheme = 0; // timer ticks since the last dark-mode poll
    std::unique_ptr<velmoro::decor::Fond> fond;

private:
    // Applies the palette to the look-and-feel, then to every child, and repaints.
    void appliquerTheme (bool sombre);

    // The Auto controller's status message, and whether it reports a failure.
    juce::String messageAuto() const;
    bool autoEnEchec() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TambrelEditor)
};
