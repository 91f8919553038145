#include "engine/Tranches.h"
#include "engine/Moteur.h"
#include "Regler.h"
#include "Signaux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using tambrel::Moteur;
using tambrel::Reglages;
namespace essai = tambrel::essai;
using essai::regler;

namespace
{
struct Sortie
{
    std::vector<float> gauche, droite, gains;
};

// Runs a fresh engine over the signal in chunks of `tranche` samples, as the processor does.
Sortie traiter (const Reglages& r, std::vector<float> g, std::vector<float> d = {}, double fs = 48000.0,
                int tranche = tambrel::TAILLE_TRANCHE)
{
    Moteur m;
    m.preparer (fs, tranche, d.empty() ? 1 : 2);
    Sortie s { std::move (g), std::move (d), {} };
    s.gains.assign (s.gauche.size(), -1.0f);
    tambrel::decouper (static_cast<int> (s.gauche.size()), tranche, [&] (int debut, int longueur) {
        float* canaux[2] = { s.gauche.data() + debut, s.droite.empty() ? nullptr : s.droite.data() + debut };
        m.traiter (canaux, s.droite.empty() ? 1 : 2, longueur, r, s.gains.data() + debut);
    });
    return s;
}

double enDb (double g) { return 20.0 * std::log10 (g); }

// Runs one engine over the signal in chunks of sizes around the lookahead's
// and the block path's, by the block path and the reference in turn: both
// work on the same delay lines.
Sortie alterner (const Reglages& r, std::vector<float> g, std::vector<float> d, double fs)
{
    Moteur m;
    m.preparer (fs, 4096, d.empty() ? 1 : 2);
    Sortie s { std::move (g), std::move (d), {} };
    s.gains.assign (s.gauche.size(), -1.0f);
    static const int tailles[] = { 1, 7, 71, 72, 73, 256, 1000, 32, 145, 3 };
    std::size_t debut = 0;
    for (std::size_t k = 0; debut < s.gauche.size(); ++k)
    {
        const auto n = static_cast<int> (std::min (static_cast<std::size_t> (tailles[k % std::size (tailles)]),
                                                   s.gauche.size() - debut));
        float* canaux[2] = { s.gauche.data() + debut, s.droite.empty() ? nullptr : s.droite.data() + debut };
        if (k % 3 == 2)
            m.traiterReference (canaux, s.droite.empty() ? 1 : 2, n, r, s.gains.data() + debut);
        else
            m.traiter (canaux, s.droite.empty() ? 1 : 2, n, r, s.gains.data() + debut);
        debut += static_cast<std::size_t> (n);
    }
    return s;
}
} // namespace

// Neutral shaping is a pure delay of D samples, bit for bit, whatever the rate,
// the channel count, the band the detector listens to, or Mix, and whichever
// path takes each chunk.
TEST (Moteur, NeutreEstUnRetardExact)
{
    struct Cas
    {
        double fs;
        int latence;
        bool stereo;
        int focus;
        float mix;
    };
    const Cas cas[] = { { 44100.0, 66, false, 0, 100.0f },
                        { 48000.0, 72, true, 1, 50.0f },
                        { 96000.0, 144, true, 2, 0.0f },
                        { 48000.0, 72, false, 2, 100.0f } };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.fs);
        const auto x = essai::frappes (c.fs, 1.0);
        const auto y = essai::frappes (c.fs, 1.0, 0.5, 7);
        const Reglages r = regler (0.0f, 0.0f, c.mix, c.focus);
        const std::vector<float> droite = c.stereo ? y : std::vector<float> {};

        Moteur m;
        m.preparer (c.fs, 512, 2);
        EXPECT_EQ (m.latence.load(), c.latence);
        const auto D = static_cast<std::size_t> (c.latence);
        for (const Sortie& s : { traiter (r, x, droite, c.fs), alterner (r, x, droite, c.fs) })
            for (std::size_t i = 0; i < x.size(); ++i)
            {
                ASSERT_EQ (s.gauche[i], i < D ? 0.0f : x[i - D]) << i;
                if (c.stereo)
                {
                    ASSERT_EQ (s.droite[i], i < D ? 0.0f : y[i - D]) << i;
                }
                ASSERT_EQ (s.gains[i], 1.0f) << i;
            }
    }
}

// Mix blends gains: at 0 % the trace is 1 and only the output gain acts.
TEST (Moteur, MixNulLaisseLeGainDeSortieSeul)
{
    const auto x = essai::frappes (48000.0, 1.0);
    const auto s = traiter (regler (100.0f, -100.0f, 0.0f, 0, 6.0f), x);
    const double gainSortie = std::exp (6.0 * 0.11512925464970229);
    for (std::size_t i = 72; i < x.size(); ++i)
    {
        ASSERT_EQ (s.gains[i], 1.0f);
        ASSERT_EQ (s.gauche[i], static_cast<float> (static_cast<double> (x[i - 72]) * gainSortie * 1.0));
    }
}

TEST (Moteur, EchelonAvecAttaqueMaximale)
{
    const int debut = 4800;
    std::vector<float> x (48000, 0.0f);
    std::fill (x.begin() + debut, x.end(), 1.0f);
    const auto s = traiter (regler (100.0f, 0.0f), x);

    for (int i = 0; i < debut; ++i)
        ASSERT_EQ (s.gains[static_cast<size_t> (i)], 1.0f);
    // The boost starts on the very sample where the step reaches the detector.
    EXPECT_NEAR (enDb (s.gains[debut]), 12.0, 1e-5);

    // The audio arrives D samples later, already boosted.
    for (int i = 0; i < debut + 72; ++i)
        ASSERT_EQ (s.gauche[static_cast<size_t> (i)], 0.0f) << i;
    EXPECT_NEAR (s.gauche[debut + 72], 3.98, 0.005);

    EXPECT_NEAR (enDb (s.gains[debut + 1200]), 1.8, 0.3); // 25 ms later
    EXPECT_LT (enDb (s.gains[debut + 9600]), 0.05); // 200 ms later
    const float pic = *std::max_element (s.gains.begin(), s.gains.end());
    EXPECT_LE (enDb (pic), 12.0 + 1e-5);
}

// Each setting reaches its full ±12 dB on the part of a hit it acts on.
TEST (Moteur, AttaqueEtSustainAtteignentDouzeDecibels)
{
    struct Cas
    {
        float attaque, sustain;
        bool boost;
    };
    const Cas cas[] = { { 100.0f, 0.0f, true }, { -100.0f, 0.0f, false }, { 0.0f, 100.0f, true }, { 0.0f, -100.0f, false } };
    const auto x = essai::frappes (48000.0, 1.0);
    for (const auto& c : cas)
    {
        SCOPED_TRACE (testing::Message() << c.attaque << " / " << c.sustain);
        const auto s = traiter (regler (c.attaque, c.sustain), x);
        const auto [mini, maxi] = std::minmax_element (s.gains.begin(), s.gains.end());
        if (c.boost)
        {
            EXPECT_NEAR (enDb (*maxi), 12.0, 0.5);
            EXPECT_GE (*mini, 1.0f);
        }
        else
        {
            EXPECT_NEAR (enDb (*mini), -12.0, 0.5);
            EXPECT_LE (*maxi, 1.0f);
        }
    }
}

// A steady tone has no transient: once settled the gain is exactly 1, at any
// level and any setting.
TEST (Moteur, SinusStableDonneUnGainExactementUnitaire)
{
    for (const double amplitude : { 0.5, 0.005 })
        for (const auto& r :
             { regler (100.0f, 100.0f), regler (-100.0f, -100.0f), regler (100.0f, -100.0f, 100.0f, 0, 0.0f, false, 100.0f) })
        {
            SCOPED_TRACE (amplitude);
            const auto s = traiter (r, essai::sinus (48000.0, 100.0, 2.0, amplitude));
            for (std::size_t i = 48000; i < s.gains.size(); ++i)
                ASSERT_EQ (s.gains[i], 1.0f) << i;
        }
}

// The detector works on level differences in dB, so a hit 30 dB down is shaped
// exactly like the loud one.
TEST (Moteur, IndependantDuNiveau)
{
    const double attenuation = std::pow (10.0, -30.0 / 20.0);
    for (const auto& r : { regler (100.0f, 0.0f), regler (-100.0f, 0.0f), regler (0.0f, 100.0f), regler (0.0f, -100.0f),
                           regler (100.0f, -100.0f, 100.0f, 1), regler (-100.0f, 100.0f, 100.0f, 2) })
    {
        SCOPED_TRACE (testing::Message() << r.attaque << " " << r.sustain << " focus " << r.focus);
        const auto fort = traiter (r, essai::frappes (48000.0, 2.0, 1.0));
        const auto faible = traiter (r, essai::frappes (48000.0, 2.0, attenuation));
        double pic = 0.0, ecart = 0.0;
        for (std::size_t i = 0; i < fort.gauche.size(); ++i)
        {
            pic = std::max (pic, std::abs (static_cast<double> (fort.gauche[i])));
            ecart = std::max (ecart, std::abs (fort.gauche[i] - faible.gauche[i] / attenuation));
        }
        EXPECT_LT (enDb (ecart / pic), -120.0);
    }
}

TEST (Moteur, ClipNeDepassePasUnEtLaisseLeReste)
{
    auto x = essai::frappes (48000.0, 1.0, 1.25);
    const auto libre = traiter (regler (100.0f, 50.0f, 100.0f, 0, 18.0f, false), x);
    const auto coupe = traiter (regler (100.0f, 50.0f, 100.0f, 0, 18.0f, true), x);
    bool aCoupe = false;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        ASSERT_LE (std::abs (coupe.gauche[i]), 1.0f);
        if (std::abs (libre.gauche[i]) <= 0.7f)
        {
            ASSERT_EQ (coupe.gauche[i], libre.gauche[i]) << i;
        }
        aCoupe = aCoupe || std::abs (libre.gauche[i]) > 1.0f;
    }
    EXPECT_TRUE (aCoupe);
}

TEST (Moteur, MonoEgalStereoSurCanauxEgaux)
{
    const auto x = essai::frappes (48000.0, 1.0);
    for (int focus = 0; focus < 3; ++focus)
    {
        const auto r = regler (80.0f, -60.0f, 100.0f, focus);
        const auto mono = traiter (r, x);
        const auto stereo = traiter (r, x, x);
        EXPECT_EQ (mono.gauche, stereo.gauche);
        EXPECT_EQ (mono.gauche, stereo.droite);
        EXPECT_EQ (mono.gains, stereo.gains);

        // On unequal channels both get the gain of the louder one.
        std::vector<float> moitie (x.size());
        std::transform (x.begin(), x.end(), moitie.begin(), [] (float v) { return 0.5f * v; });
        EXPECT_EQ (traiter (r, x, moitie).gains, mono.gains);
    }
}

// A bad sample reaches the output, delayed, but leaves detection intact.
TEST (Moteur, NanEtInfiniNePerturbentPasLaDetection)
{
    const std::size_t ou = 30000;
    auto propre = essai::sinus (48000.0, 100.0, 3.0, 0.5);
    propre[ou] = 0.0f;

    auto avecNan = propre;
    avecNan[ou] = std::numeric_limits<float>::quiet_NaN();
    const auto r = regler (100.0f, 100.0f);
    EXPECT_EQ (traiter (r, avecNan).gains, traiter (r, propre).gains);

    for (int focus = 0; focus < 3; ++focus)
        for (const float mauvais : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity() })
        {
            SCOPED_TRACE (testing::Message() << "focus " << focus << " valeur " << mauvais);
            auto x = propre;
            x[ou] = mauvais;
            const auto s = traiter (regler (100.0f, 100.0f, 100.0f, focus, 0.0f, false, 100.0f), x);
            for (std::size_t i = 0; i < x.size(); ++i)
            {
                ASSERT_TRUE (std::isfinite (s.gains[i])) << i;
                if (i != ou + 72)
                {
                    ASSERT_TRUE (std::isfinite (s.gauche[i])) << i;
                }
            }
            // Once out of the 25 ms window the envelopes settle on the tone again.
            for (std::size_t i = ou + 72000; i < x.size(); ++i)
                ASSERT_EQ (s.gains[i], 1.0f) << i;
        }
}

TEST (Moteur, FrequenceInutilisableVautQuaranteHuitKilohertz)
{
    const auto x = essai::frappes (48000.0, 0.5);
    const auto reference = traiter (regler (70.0f, -40.0f), x, {}, 48000.0);
    for (const double fs : { 0.0, -44100.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
    {
        Moteur m;
        m.preparer (fs, 512, 1);
        EXPECT_EQ (m.latence.load(), 72);
        EXPECT_EQ (traiter (regler (70.0f, -40.0f), x, {}, fs).gauche, reference.gauche) << fs;
    }
}

TEST (Moteur, AppelsIgnores)
{
    std::vector<float> x (256, 0.25f), gains (256, -1.0f);
    float* canaux[2] = { x.data(), nullptr };

    Moteur sansPreparer;
    sansPreparer.traiter (canaux, 1, 256, Reglages {}, gains.data());

    Moteur m;
    m.preparer (48000.0, 256, 2);
    m.traiter (canaux, 2, 256, Reglages {}, gains.data()); // second channel missing
    m.traiter (canaux, 0, 256, Reglages {}, gains.data());
    m.traiter (canaux, 1, 0, Reglages {}, gains.data());

    EXPECT_TRUE (std::all_of (x.begin(), x.end(), [] (float v) { return v == 0.25f; }));
    EXPECT_TRUE (std::all_of (gains.begin(), gains.end(), [] (float v) { return v == -1.0f; }));
}

// Settings glide with a 5 ms time constant: no step, done within 0.1 s.
TEST (Moteur, ChangementsDeReglageGlissent)
{
    Moteur m;
    m.preparer (48000.0, 512, 1);
    std::vector<float> x (9600, 0.1f), gains (9600);
    float* canaux[1] = { x.data() };
    m.traiter (canaux, 1, 2400, regler (0.0f, 0.0f), gains.data());
    EXPECT_EQ (x[2399], 0.1f);

    float* suite[1] = { x.data() + 2400 };
    m.traiter (suite, 1, 7200, regler (0.0f, 0.0f, 100.0f, 2, 12.0f, true), gains.data());
    const float cible = static_cast<float> (static_cast<double> (0.1f) * std::exp (12.0 * 0.11512925464970229));
    EXPECT_LT (x[2400] - 0.1f, 0.01f * (cible - 0.1f)); // first sample moves by well under 1 %
    for (int i = 2401; i < 9600; ++i)
        ASSERT_GE (x[static_cast<size_t> (i)], x[static_cast<size_t> (i - 1)]) << i;
    EXPECT_EQ (x[2400 + 4800], x[9599]); // snapped to the target within 0.1 s
    EXPECT_NEAR (x[9599], cible, 1e-6);
    // The shape, sample by sample: a one-pole glide in dB, one step before each
    // sample, so k + 1 steps have covered 1 - exp(-(k + 1) / (5 ms at 48 kHz)) of
    // the way. (The last 1e-5 dB snap within the tolerance.)
    for (int k = 0; k < 7200; ++k)
    {
        const double db = 12.0 * (1.0 - std::exp (-(k + 1) / 240.0));
        ASSERT_NEAR (x[static_cast<size_t> (2400 + k)], 0.1 * std::exp (db * 0.11512925464970229), 1e-6) << k;
    }

    // Back to the first record, in two calls: the glide back starts at once
    // and ends on the input level.
    std::vector<float> y (7200, 0.1f);
    for (int debut : { 0, 2400 })
    {
        float* retour[1] = { y.data() + debut };
        m.traiter (retour, 1, debut == 0 ? 2400 : 4800, regler (0.0f, 0.0f), gains.data());
    }
    EXPECT_LT (y[0], x[9599]);
    EXPECT_EQ (y[7199], 0.1f);
}
