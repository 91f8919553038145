#include "Pret.h"
#include "Rendu.h"
#include "Signaux.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>

namespace essai = tambrel::essai;

namespace
{
using Canaux = std::vector<std::vector<float>>;

Canaux stereo (double secondes = 1.0)
{
    return { essai::frappes (48000.0, secondes), essai::frappes (48000.0, secondes, 0.6, 9) };
}

// The same signal through a bare engine with the given settings, in chunks of 1024.
Canaux parLeMoteur (Canaux x, const tambrel::Reglages& r)
{
    tambrel::Moteur m;
    m.preparer (48000.0, tambrel::TAILLE_TRANCHE, 2);
    tambrel::decouper (static_cast<int> (x[0].size()), tambrel::TAILLE_TRANCHE, [&] (int debut, int longueur) {
        float* c[2] = { x[0].data() + debut, x.size() > 1 ? x[1].data() + debut : nullptr };
        m.traiter (c, static_cast<int> (x.size()), longueur, r, nullptr);
    });
    return x;
}
} // namespace

// Raw values that fall between steps reach the engine quantised.
TEST (Traitement, QuantificationDesValeursBrutes)
{
    struct Cas
    {
        int index;
        float brut;
        tambrel::Reglages attendu;
    };
    auto avec = [] (auto f) {
        tambrel::Reglages r;
        f (r);
        return r;
    };
    const Cas cas[] = {
        { tambrel::pAttaque, 37.6f, avec ([] (auto& r) { r.attaque = 38.0f; }) },
        { tambrel::pAttaque, -37.5f, avec ([] (auto& r) { r.attaque = -38.0f; }) },
        { tambrel::pSustain, 12.5f, avec ([] (auto& r) { r.sustain = 13.0f; }) },
        { tambrel::pSortie, -0.25f, avec ([] (auto& r) { r.sortie = -0.3f; }) },
        { tambrel::pClip, 0.5f, avec ([] (auto&) {}) },
        { tambrel::pClip, 0.51f, avec ([] (auto& r) { r.clip = true; }) },
        { tambrel::pFocus, 0.5f, avec ([] (auto&) {}) },
        { tambrel::pFocus, 1.5f, avec ([] (auto& r) { r.focus = 2; }) },
        { tambrel::pFocus, 2.5f, avec ([] (auto& r) { r.focus = 2; }) },
        { tambrel::pVitesse, 80.4f, avec ([] (auto& r) { r.vitesse = 80.0f; }) },
        { tambrel::pMix, 49.5f, avec ([] (auto& r) { r.mix = 50.0f; }) },
    };
    for (const auto& c : cas)
    {
        TambrelProcessor p;
        p.valeursBrutes[static_cast<size_t> (c.index)]->store (c.brut);
        const auto r = tambrel::quantifier (p.valeursBrutes);
        EXPECT_EQ (r.attaque, c.attendu.attaque);
        EXPECT_EQ (r.sustain, c.attendu.sustain);
        EXPECT_EQ (r.vitesse, c.attendu.vitesse);
        EXPECT_EQ (r.focus, c.attendu.focus);
        EXPECT_EQ (r.sortie, c.attendu.sortie);
        EXPECT_EQ (r.mix, c.attendu.mix);
        EXPECT_EQ (r.clip, c.attendu.clip);

        // And the audio is exactly the engine's with those settings. The
        // attack is pushed so that every case shapes audibly.
        auto attendu = c.attendu;
        if (c.index != tambrel::pAttaque)
        {
            p.valeursBrutes[tambrel::pAttaque]->store (60.0f);
            attendu.attaque = 60.0f;
        }
        p.prepareToPlay (48000.0, 512);
        auto x = stereo (0.5);
        const auto reference = parLeMoteur (x, attendu);
        essai::rendre (p, x, 512);
        EXPECT_EQ (x, reference) << "index " << c.index << " brut " << c.brut;
    }
}

// Blocks of any size give the same audio: the processor cuts them into chunks
// of 1024 and the engine carries its state across.
TEST (Traitement, TailleDeBlocIndifferente)
{
    const std::initializer_list<essai::ProcesseurPret::Reglage> reglages { { "attaque", 70.0f },
                                                                           { "sustain", -50.0f },
                                                                           { "clip", 1.0f } };
    essai::ProcesseurPret un { 48000.0, 4096, reglages };
    auto reference = stereo();
    essai::rendre (un, reference, 3000);

    for (const int bloc : { 1, 64, 1024, 952, 4096 })
    {
        essai::ProcesseurPret p { 48000.0, 4096, reglages };
        auto x = stereo();
        essai::rendre (p, x, bloc);
        EXPECT_EQ (x, reference) << bloc;
    }
}

TEST (Traitement, ContournementRetombeSurLEntreeRetardee)
{
    const std::initializer_list<essai::ProcesseurPret::Reglage> reglages { { "attaque", 100.0f }, { "sortie", 6.0f } };
    const auto entree = stereo (2.0);
    // 50 ms into the hit at 1 s: the delayed input sounds on both sides of the switch.
    constexpr size_t bascule = 50400, latence = 72;

    // The same audio kept active throughout: the gain the bypass fades from.
    essai::ProcesseurPret actif { 48000.0, 480, reglages };
    auto reference = entree;
    essai::rendre (actif, reference, 480);

    essai::ProcesseurPret p { 48000.0, 480, reglages };
    auto partie = [&] (size_t debut, size_t fin) {
        return Canaux {
            std::vector<float> (entree[0].begin() + static_cast<long> (debut), entree[0].begin() + static_cast<long> (fin)),
            std::vector<float> (entree[1].begin() + static_cast<long> (debut), entree[1].begin() + static_cast<long> (fin))
        };
    };
    auto avant = partie (0, bascule);
    essai::rendre (p, avant, 480);
    auto contourne = partie (bascule, entree[0].size());
    essai::rendre (p, contourne, 480, true);
    for (size_t c = 0; c < 2; ++c)
        ASSERT_TRUE (std::equal (avant[c].begin(), avant[c].end(), reference[c].begin()));

    // The boost fades, it does not jump: in dB, output ÷ delayed input is the
    // active gain times a fraction that starts near 1 and falls steadily, as
    // fast as a 5 ms glide and no faster (the active gain includes the +6 dB
    // of Output, so it is never near 0 dB).
    for (size_t c = 0; c < 2; ++c)
    {
        SCOPED_TRACE (c);
        double precedente = 1.0;
        size_t iPrecedent = 0;
        int mesures = 0;
        bool aCinqMs = false;
        for (size_t i = 0; i < 4800; ++i)
        {
            const double x = entree[c][bascule + i - latence];
            if (x == 0.0)
                continue;
            const double gainActif = 20.0 * std::log10 (reference[c][bascule + i] / x);
            const double fraction = 20.0 * std::log10 (contourne[c][i] / x) / gainActif;
            ASSERT_GT (gainActif, 5.9) << i;
            if (mesures++ == 0)
            {
                EXPECT_GT (fraction, 0.98) << "first sounding sample " << i;
            }
            ASSERT_LE (fraction, precedente + 1e-5) << "rises again at " << i;
            ASSERT_GE (fraction, precedente - 0.005 * static_cast<double> (i + 1 - iPrecedent)) << "drops at " << i;
            if (i >= 240 && ! aCinqMs)
            {
                EXPECT_NEAR (fraction, std::exp (-1.0), 0.03) << "after 5 ms (" << i << ")";
                aCinqMs = true;
            }
            precedente = fraction;
            iPrecedent = i + 1;
        }
        EXPECT_TRUE (aCinqMs) << "no sounding sample after 5 ms";
        EXPECT_GT (mesures, 4000);
        EXPECT_LT (precedente, 1e-3);
    }

    // ...and within 0.1 s the output is the input delayed by the latency, bit for bit.
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 4800; i < contourne[c].size(); ++i)
            ASSERT_EQ (contourne[c][i], entree[c][bascule + i - latence]) << c << " " << i;
}

// At the neutral setting, active or bypassed, the output is the input delayed
// by the latency bit for bit: subnormal samples, which the block's
// flush-to-zero would otherwise take to 0, and the sign of zeros included.
TEST (Traitement, NeutreRendLEntreeRetardeeAuBitPres)
{
    constexpr size_t latence = 72;
    const float valeurs[] = { 1e-40f, -3e-39f, -0.0f, 0.25f, std::numeric_limits<float>::denorm_min(), -0.5f };
    for (const bool contourne : { false, true })
    {
        SCOPED_TRACE (contourne ? "bypassed" : "active");
        auto entree = stereo (0.2);
        for (size_t i = 0; i < entree[0].size(); i += 7)
            for (size_t c = 0; c < 2; ++c)
                entree[c][i] = valeurs[(i / 7 + c) % std::size (valeurs)];
        essai::ProcesseurPret p { 48000.0, 480 };
        auto sortie = entree;
        essai::rendre (p, sortie, 480, contourne);
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = latence; i < sortie[c].size(); ++i)
                ASSERT_EQ (std::memcmp (&sortie[c][i], &entree[c][i - latence], sizeof (float)), 0)
                    << "channel " << c << ", sample " << i << ": " << sortie[c][i] << " for " << entree[c][i - latence];
    }
}

TEST (Traitement, MonoEtCanauxEnSurplus)
{
    TambrelProcessor p;
    ASSERT_TRUE (p.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } }));
    essai::regler (p, "attaque", 100.0f);
    p.prepareToPlay (48000.0, 512);

    auto x = stereo();
    tambrel::Reglages r;
    r.attaque = 100.0f;
    const auto reference = parLeMoteur ({ x[0] }, r);
    essai::rendre (p, x, 512);
    EXPECT_EQ (x[0], reference[0]);
    EXPECT_TRUE (std::all_of (x[1].begin(), x[1].end(), [] (float v) { return v == 0.0f; }));

    // A stereo instance handed three channels clears the third.
    essai::ProcesseurPret s;
    Canaux trois { essai::frappes (48000.0, 0.1), essai::frappes (48000.0, 0.1), essai::frappes (48000.0, 0.1) };
    essai::rendre (s, trois, 512);
    EXPECT_TRUE (std::all_of (trois[2].begin(), trois[2].end(), [] (float v) { return v == 0.0f; }));
}

TEST (Traitement, AccumulateursDuLien)
{
    essai::ProcesseurPret p;
    auto& m = p.mesures;
    juce::MidiBuffer midi;

    // Silence: no sound time, no input peak, but the samples count.
    juce::AudioBuffer<float> silence (2, 256);
    silence.clear();
    p.processBlock (silence, midi);
    EXPECT_EQ (m.mesureDernierSon.load(), 0.0);
    EXPECT_EQ (m.mesurePicEntree.load(), 0.0f);
    EXPECT_EQ (m.mesureNombre.load(), 512u);
    EXPECT_EQ (m.mesureSommeCarres.load(), 0.0);

    // Sound: peaks, energy and count follow the block.
    juce::AudioBuffer<float> son (2, 4096);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            son.setSample (c, i, (c == 0 ? 0.5f : -0.25f) * std::sin (0.05f * static_cast<float> (i)));
    const float picEntree = son.getMagnitude (0, 4096);
    p.processBlock (son, midi);
    double energie = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            energie += static_cast<double> (son.getSample (c, i)) * son.getSample (c, i);
    EXPECT_GT (m.mesureDernierSon.load(), 0.0);
    EXPECT_EQ (m.mesurePicEntree.load(), picEntree);
    EXPECT_EQ (m.mesurePicSortie.load(), son.getMagnitude (0, 4096));
    // Summed in several partial sums, not one running sum: both stay within
    // n x 2^-53 of the exact sum, so the last bits may differ.
    EXPECT_NEAR (m.mesureSommeCarres.load(), energie, 1e-12 * energie);
    EXPECT_EQ (m.mesureNombre.load(), 512u + 8192u);

    // Infinite samples from upstream: the output measurements skip that block.
    const double somme = m.mesureSommeCarres.load();
    const float picSortie = m.mesurePicSortie.load();
    juce::AudioBuffer<float> casse (2, 256);
    casse.clear();
    casse.setSample (0, 10, std::numeric_limits<float>::infinity());
    casse.setSample (1, 20, -std::numeric_limits<float>::infinity());
    p.processBlock (casse, midi); // both reach the output within this block
    EXPECT_EQ (m.mesureSommeCarres.load(), somme);
    EXPECT_EQ (m.mesurePicSortie.load(), picSortie);
    EXPECT_EQ (m.mesureNombre.load(), 512u + 8192u);

    // Bypassed blocks report nothing.
    p.processBlockBypassed (son, midi);
    EXPECT_EQ (m.mesureNombre.load(), 512u + 8192u);
}
