#pragma once

#include "processor/Affichage.h"
#include "auto/Auto.h"
#include "processor/CopieNiveaux.h"
#include "link/Membre.h"
#include "processor/MesuresLien.h"
#include "engine/Tranches.h"
#include "engine/Moteur.h"
#include "processor/Parametres.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

// The object the host talks to: buses, the seven parameters, the engine, the
// display feed and the link measurements.
class TambrelProcessor : public juce::AudioProcessor
{
public:
    // Whether the instance talks to the companion analyser. The plug-in always
    // does; offline work (the command-line host) does not: no link thread, no
    // measurement thread, no socket, so no companion can change a render
    // half-way.
    enum class Lien
    {
        actif,
        coupe
    };

    explicit TambrelProcessor (Lien lien = Lien::actif);
    // Stops and joins its threads (measurements, link, Auto's worker): at
    // once, unless an Auto analysis, a connection attempt (at most 250 ms) or
    // a send to a companion that stopped reading (at most 200 ms) is under
    // way. When it returns, none of them runs any more. Message thread, with
    // the audio stopped.
    ~TambrelProcessor() override;

    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;

    const juce::String getName() const override { return "Tambrel"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // The one program has a name: hosts list it (an LV2 preset, a VST3 program list) and
    // both formats' checks call a nameless one a fault.
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void updateTrackProperties (const TrackProperties& properties) override;

    // The state block's XML if the plug-in would accept it, else null.
    static std::unique_ptr<juce::XmlElement> lireEtat (const void* data, int sizeInBytes);
    static constexpr const char* typeEtat = "TAMBREL";
    static constexpr int tailleEtatMax = 64 * 1024;

    // Runs the engine over the first numCanaux channels in chunks of TAILLE_TRANCHE and
    // feeds the display. Returns the largest absolute input sample of those
    // channels, read on the way (a NaN never counts). Audio thread; real-time safe.
    float traiterMoteur (juce::AudioBuffer<float>& buffer, int numCanaux, const tambrel::Reglages& reglages) noexcept;

    // Sends the link measurements to the companion about three times a second.
    class FilMesures : public velmoro::reseau::Fil
    {
    public:
        explicit FilMesures (TambrelProcessor& p) : Fil ("Tambrel mesures"), processeur (p) {}
        ~FilMesures() override { arreter(); }

        // One pass: takes the accumulators and, when worth it, sends "mesures".
        void rapporter();

    private:
        void executer() override;
        TambrelProcessor& processeur;
    };

    // For the LV2 entry point, around JUCE's wrapper, which creates the
    // instance on the calling thread: the last one created there, and whether
    // one created there stays off the link (the build's description writer).
    static inline thread_local TambrelProcessor* dernierCree = nullptr;
    static inline thread_local bool horsLien = false;

    // In the standalone app only: its window's own texts put in French as they appear.
    std::unique_ptr<juce::Timer> traducteur;

    juce::AudioProcessorValueTreeState parametres;
    tambrel::Moteur moteur;
    velmoro::reseau::Membre membre { "Tambrel", "plugin", "1.0.0" };
    tambrel::MesuresLien mesures;
    tambrel::Affichage affichage;
    std::vector<std::atomic<float>*> valeursBrutes;
    std::unique_ptr<FilMesures> filMesures; // none when the link is off
    velmoro::autoreglage::Auto autoReglage;

private:
    // Channels to process (1 or 2) after clearing the surplus ones, or 0 when
    // the block has no samples or fewer channels than the input bus.
    int preparerBloc (juce::AudioBuffer<float>& buffer) const noexcept;

    const tambrel::CopieNiveaux& passes = tambrel::choisirNiveaux(); // levels and peaks, in the copy this processor runs
    std::array<float, tambrel::TAILLE_TRANCHE> tamponNiveaux {};
    std::array<float, tambrel::TAILLE_TRANCHE> tamponGains {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TambrelProcessor)
};
