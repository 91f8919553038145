// The smallest JUCE plug-in that saves its one parameter, built like Tambrel:
// where a host fails with both, the fault is the host's or JUCE's, not ours.

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// Multiplies the audio in place by a gain from 0 to 1 and saves that gain as a four-byte float.
// Playback and both state calls share nothing but the parameter object. Nothing is prepared or
// released around playback.
class GainEssai final : public juce::AudioProcessor
{
public:
    GainEssai()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Entrée", juce::AudioChannelSet::stereo())
                                    .withOutput ("Sortie", juce::AudioChannelSet::stereo()))
    {
        // The default of 1.0 leaves the audio unchanged.
        addParameter (gain = new juce::AudioParameterFloat (juce::ParameterID { "gain", 1 }, "Gain", 0.0f, 1.0f, 1.0f));
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& tampon, juce::MidiBuffer&) override { tampon.applyGain (gain->get()); }

    void getStateInformation (juce::MemoryBlock& etat) override
    {
        // false replaces the block's old contents instead of appending; the temporary stream's
        // destruction trims the block to the four bytes written.
        juce::MemoryOutputStream (etat, false).writeFloat (gain->get());
    }
    void setStateInformation (const void* donnees, int taille) override
    {
        // A shorter state keeps the current gain; readFloat would return 0 for it and mute the
        // output.
        if (taille >= 4)
            *gain = juce::MemoryInputStream (donnees, static_cast<size_t> (taille), false).readFloat();
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    const juce::String getName() const override { return "GainEssai"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Défaut"; }
    void changeProgramName (int, const juce::String&) override {}

private:
    // Owned by the base class since addParameter, so it must not be deleted here.
    juce::AudioParameterFloat* gain;
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new GainEssai(); }
