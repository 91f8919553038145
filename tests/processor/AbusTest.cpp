// Audio no session should send, and hosts that change everything between
// blocks: the output stays finite wherever the input is, Clip holds 1.0, the
// detectors recover, and any rate or block size gives a fresh instance's output.

#include "Rendu.h"
#include "Signaux.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace essai = tambrel::essai;

namespace
{
constexpr float pasUnNombre = std::numeric_limits<float>::quiet_NaN();
constexpr float infini = std::numeric_limits<float>::infinity();

struct Abus
{
    const char* nom;
    float valeur; // replaces the signal from 0.20 s to 0.21 s
    double retour; // from when the output is within 0.01 dB of the clean run's
};

// A full-scale 100 Hz square wave, with one 10 ms stretch of `valeur`.
std::vector<float> carre (double fs, double secondes, float valeur)
{
    std::vector<float> x (static_cast<std::size_t> (fs * secondes));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = (i / static_cast<std::size_t> (fs / 200.0)) % 2 == 0 ? 1.0f : -1.0f;
    for (std::size_t i = static_cast<std::size_t> (0.20 * fs); i < static_cast<std::size_t> (0.21 * fs); ++i)
        x[i] = valeur;
    return x;
}

void reglerTout (TambrelProcessor& p, float attaque, float sustain, int focus, float sortie, bool clip, float mix)
{
    essai::regler (p, "attaque", attaque);
    essai::regler (p, "sustain", sustain);
    essai::regler (p, "focus", static_cast<float> (focus));
    essai::regler (p, "sortie", sortie);
    essai::regler (p, "clip", clip ? 1.0f : 0.0f);
    essai::regler (p, "mix", mix);
}
// Finite where the input D samples earlier was, within 1.0 with Clip, and
// within 0.01 dB of the clean run from `retour` on.
void verifier (const std::vector<float>& x, const std::vector<std::vector<float>>& y, const std::vector<float>& propre,
               std::size_t d, bool clip, std::size_t retour)
{
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const float entree = i >= d ? x[i - d] : 0.0f;
        for (const auto& canal : y)
        {
            if (std::isfinite (entree))
            {
                ASSERT_TRUE (std::isfinite (canal[i])) << i;
            }
            if (clip)
            {
                ASSERT_FALSE (std::abs (canal[i]) > 1.0f) << i;
            }
        }
        if (i >= std::max (retour, d)) // the first D samples are silence in both
        {
            ASSERT_LT (std::abs (20.0 * std::log10 (y[0][i] / propre[i])), 0.01) << i;
        }
    }
}
} // namespace

// Every corner of the settings against NaN, infinities, a huge finite value and
// a plain full-scale square: whatever sample went in finite comes out finite
// and Clip never lets past 1.0. A NaN counts as silence, so detection is back
// as soon as the stretch ends; an infinite or huge sample reads as a 120 dB
// hit, which the slow envelope forgets within a second at medium speed.
TEST (Abus, EntreesExtremesATousLesReglages)
{
    const double fs = 48000.0;
    const Abus abus[] = { { "NaN", pasUnNombre, 0.24 },
                          { "+inf", infini, 1.25 },
                          { "-inf", -infini, 1.25 },
                          { "3e38", 3.0e38f, 1.25 },
                          { "carré seul", 1.0f, 0.0 } };
    struct Sortie
    {
        float sortie;
        bool clip;
        float mix;
    };
    const Sortie sorties[] = { { 18.0f, false, 100.0f }, { 18.0f, true, 100.0f }, { -18.0f, false, 50.0f }, { 0.0f, true, 0.0f } };
    const auto propre = carre (fs, 1.4, 1.0f);

    TambrelProcessor p;
    for (const float attaque : { -100.0f, 0.0f, 100.0f })
        for (const float sustain : { -100.0f, 0.0f, 100.0f })
            for (const int focus : { 0, 1, 2 })
                for (const auto& [sortie, clip, mix] : sorties)
                {
                    reglerTout (p, attaque, sustain, focus, sortie, clip, mix);
                    p.prepareToPlay (fs, 512);
                    std::vector<std::vector<float>> reference { propre, propre };
                    essai::rendre (p, reference, 512);

                    for (const auto& a : abus)
                    {
                        SCOPED_TRACE (testing::Message() << a.nom << " attaque " << attaque << " sustain " << sustain << " focus "
                                                         << focus << " sortie " << sortie << " clip " << clip << " mix " << mix);
                        p.prepareToPlay (fs, 512);
                        const auto x = carre (fs, 1.4, a.valeur);
                        std::vector<std::vector<float>> y { x, x };
                        essai::rendre (p, y, 512);
                        verifier (x, y, reference[0], static_cast<std::size_t> (p.getLatencySamples()), clip,
                                  static_cast<std::size_t> (a.retour * fs));
                    }
                }
}

// A host that changes rate between blocks (prepareToPlay each time) and then
// sends any block size, larger than it announced too: each stretch is what a
// fresh instance at that rate gives, sample for sample.
TEST (Abus, FrequencesEtTaillesDeBlocQuelconques)
{
    const double frequences[] = { 44100.0, 8000.0, 384000.0, 96000.0, 11025.0, 192000.0, 22050.0, 48000.0, 352800.0, 88200.0 };
    TambrelProcessor p;
    reglerTout (p, 80.0f, -60.0f, 2, 3.0f, true, 90.0f);
    std::mt19937 alea (9);

    for (const double fs : frequences)
    {
        SCOPED_TRACE (fs);
        const auto x = essai::frappes (fs, 0.25);
        p.prepareToPlay (fs, 512);

        std::vector<float> gauche (x), droite (x);
        juce::AudioBuffer<float> b (2, 8192 + 16);
        juce::MidiBuffer midi;
        for (std::size_t debut = 0; debut < x.size();)
        {
            const int n = static_cast<int> (std::min<std::size_t> (
                static_cast<std::size_t> (std::uniform_int_distribution<int> (1, 8192) (alea)), x.size() - debut));
            b.setSize (2, n, false, false, true);
            b.copyFrom (0, 0, gauche.data() + debut, n);
            b.copyFrom (1, 0, droite.data() + debut, n);
            p.processBlock (b, midi);
            std::copy_n (b.getReadPointer (0), n, gauche.data() + debut);
            std::copy_n (b.getReadPointer (1), n, droite.data() + debut);
            debut += static_cast<std::size_t> (n);
        }

        TambrelProcessor neuf;
        reglerTout (neuf, 80.0f, -60.0f, 2, 3.0f, true, 90.0f);
        neuf.prepareToPlay (fs, 512);
        std::vector<std::vector<float>> attendu { x, x };
        essai::rendre (neuf, attendu, 512);

        EXPECT_EQ (p.getLatencySamples(), neuf.getLatencySamples());
        ASSERT_EQ (gauche, attendu[0]);
        ASSERT_EQ (droite, attendu[1]);
    }
}
