// The engine against its retained scalar form (MoteurReference): every output
// sample and every gain-trace value, over drum material, steady tones and
// broken input, at the usual rates, mono and stereo, at every corner of the
// settings and with blocks from 1 to 4096 samples.

#include "Moteur.h"
#include "MoteurReference.h"
#include "Signaux.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using tambrel::Moteur;
using tambrel::Reglages;
using tambrel::essai::MoteurReference;
namespace essai = tambrel::essai;

namespace
{
// Largest distance allowed between the two engines, in float32 ulps. Every
// stage does the scalar form's IEEE operations in the same order except the
// gain's exponential, which is within one double ulp of the C library's; the
// float results have come out bit-identical, but another libm may round a
// rare sample the other way.
constexpr std::int64_t ecartPermis = 1;

struct Sortie
{
    std::vector<float> gauche, droite, gains;
};

// Runs a fresh engine of type M over the signal, the settings of block k being
// reglages[k % size], block lengths cycling through `blocs`.
template <typename M>
Sortie rendre (std::vector<float> g, std::vector<float> d, double fs, const std::vector<int>& blocs,
               const std::vector<Reglages>& reglages)
{
    M m;
    m.preparer (fs, 1024, d.empty() ? 1 : 2);
    Sortie s { std::move (g), std::move (d), {} };
    s.gains.assign (s.gauche.size(), -7.0f);
    const int n = static_cast<int> (s.gauche.size());
    std::size_t k = 0;
    for (int debut = 0; debut < n; ++k)
    {
        const int longueur = std::min (blocs[k % blocs.size()], n - debut);
        float* canaux[2] = { s.gauche.data() + debut, s.droite.empty() ? nullptr : s.droite.data() + debut };
        m.traiter (canaux, s.droite.empty() ? 1 : 2, longueur, reglages[k % reglages.size()], s.gains.data() + debut);
        debut += longueur;
    }
    return s;
}

// Distance in float32 ulps; two NaNs are equal, a NaN and a number are not.
std::int64_t ulps (float a, float b)
{
    if (std::isnan (a) || std::isnan (b))
        return std::isnan (a) && std::isnan (b) ? 0 : std::numeric_limits<std::int64_t>::max();
    auto ordonne = [] (float v) {
        std::int32_t i;
        std::memcpy (&i, &v, sizeof i);
        return i < 0 ? -static_cast<std::int64_t> (i & 0x7fffffff) : static_cast<std::int64_t> (i);
    };
    const std::int64_t e = ordonne (a) - ordonne (b);
    return e < 0 ? -e : e;
}

void comparer (const std::vector<float>& obtenu, const std::vector<float>& attendu, const char* quoi)
{
    ASSERT_EQ (obtenu.size(), attendu.size()) << quoi;
    std::size_t differents = 0;
    for (std::size_t i = 0; i < obtenu.size(); ++i)
    {
        const auto e = ulps (obtenu[i], attendu[i]);
        ASSERT_LE (e, ecartPermis) << quoi << "[" << i << "]: " << obtenu[i] << " against " << attendu[i];
        differents += e != 0 ? 1 : 0;
    }
    if (differents > 0)
        std::printf ("%s: %zu of %zu samples one ulp away\n", quoi, differents, obtenu.size());
}

void comparerMoteurs (const std::vector<float>& g, const std::vector<float>& d, double fs, const std::vector<int>& blocs,
                      const std::vector<Reglages>& reglages)
{
    const auto obtenu = rendre<Moteur> (g, d, fs, blocs, reglages);
    const auto attendu = rendre<MoteurReference> (g, d, fs, blocs, reglages);
    comparer (obtenu.gauche, attendu.gauche, "left");
    comparer (obtenu.droite, attendu.droite, "right");
    comparer (obtenu.gains, attendu.gains, "gains");
}

Reglages regler (float attaque, float sustain, float vitesse, int focus, float sortie, float mix, bool clip)
{
    Reglages r;
    r.attaque = attaque;
    r.sustain = sustain;
    r.vitesse = vitesse;
    r.focus = focus;
    r.sortie = sortie;
    r.mix = mix;
    r.clip = clip;
    return r;
}

// Every combination of the extremes (and Mix's middle, every Focus).
std::vector<Reglages> coins()
{
    std::vector<Reglages> tous;
    for (float a : { -100.0f, 100.0f })
        for (float s : { -100.0f, 100.0f })
            for (float v : { 0.0f, 100.0f })
                for (int f : { 0, 1, 2 })
                    for (float mix : { 0.0f, 50.0f, 100.0f })
                        for (bool clip : { false, true })
                            for (float sortie : { -18.0f, 18.0f })
                                tous.push_back (regler (a, s, v, f, sortie, mix, clip));
    return tous;
}

// Drum material: the benchmark's hits on the left, a kick and hi-hat loop on the right.
std::vector<float> melange (double fs, double secondes)
{
    auto x = essai::boucleKick (fs, secondes);
    const auto h = essai::boucleCharley (fs, secondes);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] += h[i];
    return x;
}

// A signal that breaks things: hits pushed past the float range, NaN, infinities.
std::vector<float> abimee (double fs, double secondes)
{
    auto x = essai::frappes (fs, secondes, 1.0, 5);
    const float grand = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        if (i % 9000 == 100)
            x[i] = std::numeric_limits<float>::quiet_NaN();
        else if (i % 9000 == 4000)
            x[i] = (i / 9000) % 2 == 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        else if (i % 24000 < 300 && i > 24000)
            x[i] *= grand; // a burst at the edge of the float range
    }
    return x;
}
} // namespace

// Each corner of the settings, held from the first sample, on stereo hits.
TEST (Exactitude, CoinsDesReglages)
{
    const auto g = essai::frappes (48000.0, 0.6);
    const auto d = essai::frappes (48000.0, 0.6, 0.6, 3);
    for (const auto& r : coins())
    {
        SCOPED_TRACE (testing::Message() << "attaque " << r.attaque << " sustain " << r.sustain << " vitesse " << r.vitesse
                                         << " focus " << r.focus << " sortie " << r.sortie << " mix " << r.mix << " clip "
                                         << r.clip);
        comparerMoteurs (g, d, 48000.0, { 512 }, { r });
        if (testing::Test::HasFatalFailure())
            return;
    }
}

// Settings that move while sound plays: every block a new corner, so the
// smoothing, the speed and the output gain are recomputed mid-block.
TEST (Exactitude, ReglagesQuiGlissent)
{
    const auto tous = coins();
    std::vector<Reglages> suite;
    for (std::size_t k = 0; k < tous.size(); k += 7)
        suite.push_back (tous[k]);
    const auto g = melange (48000.0, 4.0);
    const auto d = essai::frappes (48000.0, 4.0, 0.8, 9);
    comparerMoteurs (g, d, 48000.0, { 96, 700, 33, 1024 }, suite);
    comparerMoteurs (g, {}, 44100.0, { 256 }, suite);
}

// Rates, channel counts, block lengths and materials.
TEST (Exactitude, FrequencesCanauxEtBlocs)
{
    const Reglages cher = regler (100.0f, -100.0f, 50.0f, 1, 0.0f, 100.0f, false);
    const Reglages milieu = regler (60.0f, 40.0f, 70.0f, 2, -2.5f, 80.0f, true);
    const Reglages neutre;
    for (const double fs : { 44100.0, 48000.0, 96000.0 })
        for (const int bloc : { 1, 7, 32, 512, 4096 })
            for (const bool stereo : { false, true })
            {
                SCOPED_TRACE (testing::Message() << fs << " Hz, blocks of " << bloc << (stereo ? ", stereo" : ", mono"));
                const auto g = melange (fs, 1.0);
                const auto d = stereo ? essai::frappes (fs, 1.0, 0.7, 4) : std::vector<float> {};
                for (const auto& r : { cher, milieu, neutre })
                    comparerMoteurs (g, d, fs, { bloc }, { r });
                comparerMoteurs (essai::sinus (fs, 100.0, 1.0, 0.5), d, fs, { bloc }, { milieu });
                if (testing::Test::HasFatalFailure())
                    return;
            }
}

// NaN, infinities and samples at the float range: guards, resets and saturation.
TEST (Exactitude, EntreesAbimees)
{
    for (const int focus : { 0, 1, 2 })
        for (const bool stereo : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "focus " << focus << (stereo ? ", stereo" : ", mono"));
            const auto g = abimee (48000.0, 2.0);
            const auto d = stereo ? essai::frappes (48000.0, 2.0, 0.5, 11) : std::vector<float> {};
            comparerMoteurs (g, d, 48000.0, { 512, 31 },
                             { regler (100.0f, 100.0f, 100.0f, focus, 18.0f, 100.0f, false),
                               regler (100.0f, -100.0f, 0.0f, focus, 18.0f, 50.0f, true) });
        }
}
