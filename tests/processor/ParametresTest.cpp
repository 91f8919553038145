/*
 * Pins down what a host sees of the processor: its parameters with their order, defaults and
 * texts, the latency it reports, the bus layouts it accepts and its answers about programs. The
 * tests each build their own processor and mostly walk a table of expected values, so a deliberate
 * change to the plugin's interface means changing the matching row. Values in the tables are in
 * the parameter's own unit, and the tests convert to or from the host's 0 to 1 range where JUCE
 * asks for it.
 */
#include "processor/TambrelProcessor.h"

#include <gtest/gtest.h>

namespace
{
// One expected parameter. A null texteDefaut leaves the default's text unchecked, as for "clip".
struct Attendu
{
    const char* id;
    const char* nom;
    float defaut;
    const char* unite;
    const char* texteDefaut;
};

// The row's position matters: the same index picks the host's parameter, its entry in IDS and its
// raw value, so a new or moved parameter has to be moved in step everywhere.
const Attendu attendus[] = { { "attaque", "Attack", 0.0f, "%", "0" },   { "sustain", "Sustain", 0.0f, "%", "0" },
                             { "vitesse", "Speed", 50.0f, "%", "50" },  { "focus", "Focus", 0.0f, "", "Full" },
                             { "sortie", "Output", 0.0f, "dB", "0.0" }, { "mix", "Mix", 100.0f, "%", "100" },
                             { "clip", "Clip", 0.0f, "", nullptr } };
} // namespace

TEST (Parametres, OrdreNomsDefautsEtTextes)
{
    TambrelProcessor p;
    const auto& params = p.getParameters();
    // Fatal on purpose: the loop below indexes seven entries whatever the size is.
    ASSERT_EQ (params.size(), 7);
    for (int i = 0; i < 7; ++i)
    {
        const auto& a = attendus[i];
        SCOPED_TRACE (a.id);
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getParameterID(), a.id);
        EXPECT_EQ (param->paramID, juce::String (tambrel::IDS[static_cast<size_t> (i)]));
        EXPECT_EQ (param->getVersionHint(), 1);
        EXPECT_EQ (param->getName (100), a.nom);
        EXPECT_EQ (param->getLabel(), a.unite);
        EXPECT_TRUE (param->isAutomatable());
        EXPECT_FALSE (param->isMetaParameter());
        EXPECT_FLOAT_EQ (param->convertFrom0to1 (param->getDefaultValue()), a.defaut);
        // The raw values hold the parameter's own unit, not the 0 to 1 range, hence the same
        // expected number as the converted default above: 50 for "vitesse", not a fraction.
        EXPECT_FLOAT_EQ (p.valeursBrutes[static_cast<size_t> (i)]->load(), a.defaut);
        if (a.texteDefaut != nullptr)
        {
            EXPECT_EQ (param->getCurrentValueAsText(), a.texteDefaut);
        }
    }
}

TEST (Parametres, TextesDeLHote)
{
    struct Cas
    {
        const char* id;
        float valeur;
        const char* texte;
    };
    // "attaque", "sustain" and "sortie" show a plus sign above zero and none at zero; "vitesse"
    // and "mix" never show one. "focus" is a choice, whose value is the index of its text.
    const Cas cas[] = { { "attaque", 25.0f, "+25" }, { "attaque", 0.0f, "0" },    { "sustain", -30.0f, "-30" },
                        { "vitesse", 50.0f, "50" },  { "mix", 7.0f, "7" },        { "sortie", 0.0f, "0.0" },
                        { "sortie", 0.1f, "+0.1" },  { "sortie", -0.5f, "-0.5" }, { "sortie", 1.5f, "+1.5" },
                        { "sortie", -3.2f, "-3.2" }, { "focus", 1.0f, "Low" },    { "focus", 2.0f, "High" } };
    TambrelProcessor p;
    for (const auto& c : cas)
    {
        auto* param = p.parametres.getParameter (c.id);
        // getText expects the normalised value, so each number makes the round trip through 0 to 1
        // before it is formatted, and 0.1 dB must survive it as "+0.1".
        EXPECT_EQ (param->getText (param->convertTo0to1 (c.valeur), 64), c.texte) << c.id << " " << c.valeur;
    }
    // Halves go to even, as the host's number formatting does.
    EXPECT_EQ (tambrel::texteEntierSigne (2.5f, 0), "+2");
    // 3.5 gives 4 with halves to even and with halves upward alike; it is 2.5 giving 2 that tells
    // the two apart.
    EXPECT_EQ (tambrel::texteEntier (3.5f, 0), "4");
}

TEST (Parametres, Latence)
{
    struct Ecouteur : juce::AudioProcessorListener
    {
        int changements = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override
        {
            // Other change notices reach this callback too; only those that announce a new latency
            // are counted.
            changements += d.latencyChanged ? 1 : 0;
        }
    } ecouteur;

    TambrelProcessor p;
    p.addListener (&ecouteur);
    p.prepareToPlay (44100.0, 512);
    // The three expected values all correspond to 1.5 ms: 66.15 samples at 44.1 kHz, reported as
    // 66, then exactly 72 and 144.
    EXPECT_EQ (p.getLatencySamples(), 66);
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 72);
    p.prepareToPlay (96000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 144);
    const int avant = ecouteur.changements;
    EXPECT_EQ (avant, 3);
    // Only the block size changes, so the latency stays at 144 samples and the host must not be
    // told of a change.
    p.prepareToPlay (96000.0, 256);
    EXPECT_EQ (ecouteur.changements, avant);
    p.removeListener (&ecouteur);
}

TEST (Parametres, DispositionsDeBus)
{
    using Set = juce::AudioChannelSet;
    struct Cas
    {
        Set entree, sortie;
        bool accepte;
    };
    // Equal input and output are not sufficient: matching 5.1 is refused, and so are two disabled
    // buses. Only mono to mono and stereo to stereo pass.
    const Cas cas[] = { { Set::mono(), Set::mono(), true },
                        { Set::stereo(), Set::stereo(), true },
                        { Set::mono(), Set::stereo(), false },
                        { Set::stereo(), Set::mono(), false },
                        { Set::create5point1(), Set::create5point1(), false },
                        { Set::disabled(), Set::stereo(), false },
                        { Set::disabled(), Set::disabled(), false } };
    TambrelProcessor p;
    for (const auto& c : cas)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (c.entree);
        l.outputBuses.add (c.sortie);
        EXPECT_EQ (p.isBusesLayoutSupported (l), c.accepte) << c.entree.getDescription() << " -> " << c.sortie.getDescription();
    }
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Entree");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Sortie");
    // Asking about layouts applies none of them, so the processor still has its default stereo
    // input here.
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
}

TEST (Parametres, Programmes)
{
    TambrelProcessor p;
    EXPECT_EQ (p.getName(), "Tambrel");
    EXPECT_EQ (p.getNumPrograms(), 1);
    // With a single program, an index out of range must leave the current one at 0.
    p.setCurrentProgram (5);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (3), "");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi() || p.producesMidi() || p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
}
