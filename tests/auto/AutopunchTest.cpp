#include "auto/Autopunch.h"
#include "Signaux.h"

#include <gtest/gtest.h>

using namespace tambrel::autopunch;
namespace essai = tambrel::essai;

namespace
{
juce::AudioBuffer<float> tampon (const std::vector<std::vector<float>>& canaux)
{
    juce::AudioBuffer<float> b (static_cast<int> (canaux.size()), static_cast<int> (canaux[0].size()));
    for (size_t c = 0; c < canaux.size(); ++c)
        b.copyFrom (static_cast<int> (c), 0, canaux[c].data(), static_cast<int> (canaux[c].size()));
    return b;
}

const std::string neutre = "Voix / instrument (reconnu au son) : Attack +10 %";
} // namespace

// A cancelled analysis gives no values, whatever it heard; the same
// recording without the flag gives all seven.
TEST (Mesures, AnalyseAnnulee)
{
    const auto x = essai::frappes (48000.0, 6.0);
    juce::AudioBuffer<float> b (1, static_cast<int> (x.size()));
    b.copyFrom (0, 0, x.data(), static_cast<int> (x.size()));
    std::atomic<bool> annule { false };
    EXPECT_EQ (calculer (b, 48000.0, "Kick", &annule).valeurs.size(), 7u);
    annule = true;
    const auto r = calculer (b, 48000.0, "Kick", &annule);
    EXPECT_TRUE (r.valeurs.empty());
    EXPECT_EQ (r.messageErreur, "analyse annulée");
    EXPECT_EQ (mesurer (b, 48000.0, &annule).montee, 0.0); // the neutral values
    EXPECT_GT (mesurer (b, 48000.0).montee, 0.0);
}

TEST (Mesures, EnregistrementsLimites)
{
    EXPECT_EQ (calculer (juce::AudioBuffer<float>(), 48000.0, "Kick").messageErreur, "je n'ai rien entendu");
    EXPECT_EQ (calculer (juce::AudioBuffer<float> (2, 0), 48000.0, "").messageErreur, "je n'ai rien entendu");
    EXPECT_TRUE (calculer (juce::AudioBuffer<float> (2, 0), 48000.0, "").valeurs.empty());

    // Under 12 frames of 5 ms, or digital silence: the neutral measurements.
    juce::AudioBuffer<float> court (2, 11 * 240 + 239), silence (1, 48000);
    court.clear();
    court.setSample (0, 100, 0.5f);
    silence.clear();
    for (const auto* b : { &court, &silence })
    {
        const auto m = mesurer (*b, 48000.0);
        EXPECT_EQ (m.graves + m.mediums + m.aigus, 0.0);
        EXPECT_EQ (m.tenue, 1.0);
        EXPECT_EQ (m.montee, 0.0);
        EXPECT_EQ (m.coincidence, 1.0);
        const auto r = calculer (*b, 48000.0, "");
        EXPECT_EQ (r.resume, neutre);
        EXPECT_TRUE (r.messageErreur.empty());
    }
    // ...unless the name says snare, percussion or kit.
    EXPECT_EQ (calculer (silence, 48000.0, "Snare").resume, "Caisse claire : Attack +25 %, Sustain \u221210 %, Speed 70");
}

TEST (Mesures, SinusStable)
{
    const auto m = mesurer (tampon ({ essai::sinus (48000.0, 1000.0, 2.0, 0.5) }), 48000.0);
    EXPECT_LT (m.graves, 0.01);
    EXPECT_GT (m.mediums, 0.98);
    EXPECT_LT (m.aigus, 0.02);
    EXPECT_NEAR (m.graves + m.mediums + m.aigus, 1.0, 1e-12);
    EXPECT_EQ (m.tenue, 1.0);
    EXPECT_EQ (m.montee, 0.0);
}

// Single-sample clicks 100 ms apart on digital silence: every one far enough
// from the ends is a hit, rising from -200 dB.
TEST (Mesures, ClicsSurSilence)
{
    std::vector<float> x (48000, 0.0f);
    for (size_t i = 2400; i < x.size(); i += 4800)
        x[i] = 0.5f;
    const auto m = mesurer (tampon ({ x }), 48000.0);
    EXPECT_GT (m.montee, 150.0);
    EXPECT_LT (m.tenue, 0.55);

    // One click only, too close to the end to be judged: no hit.
    std::vector<float> tard (48000, 0.0f);
    tard[48000 - 5 * 240] = 0.5f;
    EXPECT_EQ (mesurer (tampon ({ tard }), 48000.0).montee, 0.0);
}

TEST (Mesures, DeuxPremiersCanauxSeulement)
{
    const auto g = essai::boucleKick (48000.0, 1.0), d = essai::boucleCharley (48000.0, 1.0);
    const auto deux = mesurer (tampon ({ g, d }), 48000.0);
    const auto trois = mesurer (tampon ({ g, d, essai::sinus (48000.0, 3000.0, 1.0, 1.0) }), 48000.0);
    EXPECT_EQ (deux.graves, trois.graves);
    EXPECT_EQ (deux.aigus, trois.aigus);
    EXPECT_EQ (deux.tenue, trois.tenue);
    EXPECT_EQ (deux.montee, trois.montee);
    EXPECT_EQ (deux.coincidence, trois.coincidence);
}

// Each profile, reached from the sound or the name, and its summary as shown.
TEST (Decisions, ProfilsEtResumes)
{
    const Mesures kick { 0.8, 0.15, 0.05, 0.3, 30.0, 0.9 }, batterie { 0.55, 0.3, 0.15, 0.3, 30.0, 0.4 },
        batterieLegere { 0.2, 0.4, 0.4, 0.3, 30.0, 0.5 }, charley { 0.02, 0.3, 0.68, 0.3, 30.0, 0.9 },
        caisse { 0.05, 0.7, 0.25, 0.3, 20.0, 0.9 }, basse { 0.7, 0.25, 0.05, 0.9, 5.0, 1.0 },
        voix { 0.2, 0.7, 0.1, 0.9, 5.0, 1.0 };
    struct Cas
    {
        Mesures m;
        const char* piste;
        const char* resume;
    };
    const Cas cas[] = {
        { kick, "", "Kick (reconnu au son) : Attack +30 %, Sustain \u221215 %, Focus Low (le corps)" },
        { caisse, "", "Caisse claire (reconnu au son) : Attack +25 %, Sustain \u221210 %, Speed 70" },
        { batterie, "", "Batterie (reconnu au son) : Attack +15 %" },
        { batterieLegere, "  ", "Batterie (reconnu au son) : Attack +15 %" },
        { charley, "", "Charley / percu (reconnu au son) : Attack +15 %" },
        { basse, "", "Basse / 808 (reconnu au son) : Attack +10 %, Sustain \u221220 % (une queue plus courte), Focus Low" },
        { voix, "", "Voix / instrument (reconnu au son) : Attack +10 %" },
        // The name wins when it is specific and believable...
        { voix, "Kick In", "Kick : Attack +30 %, Sustain \u221215 %, Focus Low (le corps)" },
        { voix, " Sub ", "Basse / 808 : Attack +10 %, Sustain \u221220 % (une queue plus courte), Focus Low" },
        { kick, "Lead Vox", "Voix / instrument : Attack +10 %" },
        { kick, "Overheads Kit", "Batterie : Attack +15 %" },
        { kick, "Shaker", "Charley / percu : Attack +15 %" },
        // ...not when it promises lows the sound lacks, nor for buses and unknown names.
        { charley, "Kick In", "Charley / percu (reconnu au son) : Attack +15 %" },
        { charley, "Bass DI", "Charley / percu (reconnu au son) : Attack +15 %" },
        { kick, "Drum Bus", "Kick (reconnu au son) : Attack +30 %, Sustain \u221215 %, Focus Low (le corps)" },
        { voix, "Grosse caisse", "Voix / instrument (reconnu au son) : Attack +10 %" },
    };
    for (const auto& c : cas)
    {
        const auto choix = choisir (c.m, c.piste);
        EXPECT_EQ (resumer (choix, reglagesDe (choix.profil)), c.resume) << "piste « " << c.piste << " »";
    }

    auto r = reglagesDe (Profil::batterie);
    r.clip = true;
    EXPECT_EQ (resumer ({ Profil::batterie, false }, r), "Batterie : Attack +15 % · Clip en service");
}

TEST (Decisions, SurEnregistrements)
{
    // A hat named as a kick: the name is not believed.
    const auto charley = tampon ({ essai::boucleCharley (48000.0, 6.0), essai::boucleCharley (48000.0, 6.0) });
    EXPECT_EQ (calculer (charley, 48000.0, "Kick In").resume, "Charley / percu (reconnu au son) : Attack +15 %");

    // A quiet kick: recognised, no clip.
    const auto doux = calculer (tampon ({ essai::boucleKick (48000.0, 6.0, 0.3) }), 48000.0, "");
    EXPECT_EQ (doux.resume, "Kick (reconnu au son) : Attack +30 %, Sustain \u221215 %, Focus Low (le corps)");

    // A loud kick pushed by +30 % attack passes -0.3 dBFS: clip on.
    const auto fort = calculer (tampon ({ essai::boucleKick (48000.0, 6.0, 0.9) }), 48000.0, "Kick");
    EXPECT_EQ (fort.resume, "Kick : Attack +30 %, Sustain \u221215 %, Focus Low (le corps) · Clip en service");
    const std::vector<std::pair<std::string, float>> attendu { { "attaque", 30.0f }, { "sustain", -15.0f }, { "vitesse", 60.0f },
                                                               { "focus", 1.0f },    { "sortie", 0.0f },    { "mix", 100.0f },
                                                               { "clip", 1.0f } };
    EXPECT_EQ (fort.valeurs, attendu);
}
