// The block path (traiter) against the sample-by-sample reference
// (traiterReference): on drum, bass-like and bright material, at three rates,
// mono and stereo, at the corners of every setting, in chunks of 1 to 4096
// samples with settings changing between them, every output sample and every
// gain stays within one float ulp of the reference, also where the two paths
// take turns on one engine. This binary also runs
// against the baseline copy alone (tests_moteur_base).

#include "engine/Moteur.h"
#include "Processeur.h"
#include "Regler.h"
#include "Signaux.h"
#include "Ulps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

using tambrel::Moteur;
using tambrel::Reglages;
namespace essai = tambrel::essai;
using essai::regler;

using tambrel::essai::ulps;

namespace
{

// Hits, a falling kick, hi-hats, a held bass note and true silence in turn,
// louder on the left; the right channel is its own material, not a copy.
std::vector<float> materiau (double fs, std::uint32_t graine)
{
    std::vector<float> x = essai::frappes (fs, 0.6, 1.0, graine);
    auto ajouter = [&] (const std::vector<float>& y) { x.insert (x.end(), y.begin(), y.end()); };
    ajouter (essai::boucleKick (fs, 0.6));
    ajouter (std::vector<float> (static_cast<std::size_t> (0.2 * fs), 0.0f));
    ajouter (essai::boucleCharley (fs, 0.4));
    ajouter (essai::sinus (fs, 55.0 + graine, 0.4, 0.9));
    ajouter (essai::frappes (fs, 0.3, 0.01, graine + 7)); // 40 dB down
    return x;
}

struct Sortie
{
    std::vector<float> gauche, droite, gains;
};

// Which path takes the chunks: the block path, the reference, or the block
// path with every third chunk by the reference, both on one engine's state.
enum class Voie
{
    blocs,
    reference,
    melangees
};

// Runs an engine through the signal in chunks of varying size (1 ... 4096),
// switching to `ensuite` a third of the way in, by the paths `voie` names.
// All see the same chunks. Automated, Attack and Mix move by a step every
// other chunk, so that the settings never stop gliding.
// `gauche` and `droite` are the material when given.
Sortie jouer (Voie voie, const Reglages& r, const Reglages& ensuite, double fs, int canaux, bool automatise = false,
              std::vector<float> gauche = {}, std::vector<float> droite = {})
{
    Moteur m;
    m.preparer (fs, 4096, canaux);
    Sortie s { gauche.empty() ? materiau (fs, 1) : std::move (gauche),
               canaux == 2 ? (droite.empty() ? materiau (fs, 2) : std::move (droite)) : std::vector<float> {},
               {} };
    s.gains.assign (s.gauche.size(), -1.0f);
    static const int tailles[] = { 1, 7, 32, 64, 255, 256, 257, 512, 1000, 4096, 3, 128 };
    std::size_t debut = 0;
    for (std::size_t k = 0; debut < s.gauche.size(); ++k)
    {
        const auto n = std::min (static_cast<std::size_t> (tailles[k % std::size (tailles)]), s.gauche.size() - debut);
        float* c[2] = { s.gauche.data() + debut, canaux == 2 ? s.droite.data() + debut : nullptr };
        Reglages actifs = debut < s.gauche.size() / 3 ? r : ensuite;
        if (automatise && k % 2 == 1)
        {
            actifs.attaque += 1.0f;
            actifs.mix -= 1.0f;
        }
        if (voie == Voie::reference || (voie == Voie::melangees && k % 3 == 2))
            m.traiterReference (c, canaux, static_cast<int> (n), actifs, s.gains.data() + debut);
        else
            m.traiter (c, canaux, static_cast<int> (n), actifs, s.gains.data() + debut);
        debut += n;
    }
    return s;
}

void comparer (const std::vector<float>& obtenu, const std::vector<float>& attendu, const std::string& quoi)
{
    ASSERT_EQ (obtenu.size(), attendu.size());
    std::size_t differents = 0;
    for (std::size_t i = 0; i < obtenu.size(); ++i)
    {
        const auto d = ulps (obtenu[i], attendu[i]);
        ASSERT_LE (d, 1) << quoi << ", sample " << i << ": " << obtenu[i] << " vs " << attendu[i];
        differents += d != 0 ? 1 : 0;
    }
    // The vector exp and log differ from the library's in the last bits only,
    // as do the AVX2 copy's fused multiply-adds, so almost every sample is the
    // same bits.
    EXPECT_LE (differents, obtenu.size() / 100) << quoi;
}

// The copy of the block path this binary is meant to check: the best the
// processor runs, or the baseline copy where the binary has only that one.
std::string copieAttendue()
{
#if defined(__x86_64__)
#if ! defined(TAMBREL_ESSAI_BASE)
    if (essai::copieAvx2Possible())
        return "avx2";
#endif
    return "sse2";
#else
    return "vecteurs";
#endif
}
} // namespace

// Which copy ran is part of what the comparisons below prove: each binary must
// check the copy it is meant to.
TEST (VoieBloc, LaCopieAttendueTourne)
{
    Moteur m;
    EXPECT_STREQ (m.copie(), "");
    m.preparer (48000.0, 512, 2);
    EXPECT_EQ (std::string (m.copie()), copieAttendue());
    ::testing::Test::RecordProperty ("copie", m.copie());
    std::cout << "copie du chemin par blocs : " << m.copie() << "\n";
}

TEST (VoieBloc, SuitLaReferenceAUnUlpPres)
{
    struct Cas
    {
        const char* nom;
        Reglages r, ensuite;
        bool automatise = false;
    };
    const Cas cas[] = {
        { "neutre", regler (0, 0), regler (0, 0) },
        { "cher", regler (100, -100, 100, 1), regler (100, -100, 100, 1) },
        { "attaque-sustain+ aigu", regler (-100, 100, 100, 2, 0, false, 0), regler (-100, 100, 100, 2, 0, false, 0) },
        { "coins rapides, sortie +18, clip", regler (100, 100, 100, 0, 18, true, 100),
          regler (-100, -100, 50, 1, -18, true, 100) },
        { "mix 0 puis focus et vitesse changent", regler (100, -100, 0, 0, 0, false, 50), regler (60, -40, 70, 2, 6, false, 10) },
        { "clip glisse", regler (50, 50, 100, 1, 12, false, 50), regler (50, 50, 100, 1, 12, true, 50) },
        { "automatisation, puis vitesse et clip", regler (60, -60, 90, 1), regler (60, -60, 90, 1, 0, true, 70), true },
    };
    for (const double fs : { 44100.0, 48000.0, 96000.0 })
        for (const int canaux : { 1, 2 })
            for (const auto& c : cas)
            {
                const std::string quoi = std::string (c.nom) + ", " + std::to_string (static_cast<int> (fs)) + " Hz, "
                                         + std::to_string (canaux) + " canal(aux)";
                const Sortie reference = jouer (Voie::reference, c.r, c.ensuite, fs, canaux, c.automatise);
                for (const Voie voie : { Voie::blocs, Voie::melangees })
                {
                    const Sortie s = jouer (voie, c.r, c.ensuite, fs, canaux, c.automatise);
                    const std::string ici = quoi + (voie == Voie::blocs ? "" : ", voies mêlées");
                    comparer (s.gauche, reference.gauche, ici + ", gauche");
                    comparer (s.droite, reference.droite, ici + ", droite");
                    comparer (s.gains, reference.gains, ici + ", gains");
                }
            }
}

// A DC at the engine's level ceiling (±1e6), with hits over it, through the
// high band: the filters' integrators hold residues a rounding apart, which
// every copy must leave as the reference computes them. Steady and gliding,
// at 1 kHz (one sample of lookahead) and 96 kHz.
TEST (VoieBloc, ContinuAuPlafond)
{
    auto continu = [] (double fs, float signe) {
        std::vector<float> x (static_cast<std::size_t> (2.0 * fs), signe * 1.0e6f);
        auto coups = essai::frappes (fs, 0.4, 1.0, 3);
        for (std::size_t i = 0; i < coups.size(); ++i)
            x.push_back (-signe * 1.0e6f + 2.0e5f * coups[i]);
        x.insert (x.end(), static_cast<std::size_t> (2.0 * fs), signe * 1.0e6f);
        return x;
    };
    struct Cas
    {
        const char* nom;
        Reglages r, ensuite;
        bool automatise;
    };
    const Cas cas[] = {
        { "aigu, réglé", regler (60, -40, 70, 2), regler (60, -40, 70, 2), false },
        { "aigu, glissant", regler (60, -40, 70, 2), regler (-30, 50, 20, 2, 6, false, 80), true },
        { "plein, glissant", regler (100, -100, 100, 0), regler (-100, 100, 0, 0, 0, false, 50), true },
    };
    for (const double fs : { 1000.0, 96000.0 })
        for (const int canaux : { 1, 2 })
            for (const auto& c : cas)
            {
                const std::string quoi = std::string (c.nom) + ", " + std::to_string (static_cast<int> (fs)) + " Hz, "
                                         + std::to_string (canaux) + " canal(aux)";
                const auto g = continu (fs, 1.0f), d = continu (fs, -1.0f);
                const Sortie reference = jouer (Voie::reference, c.r, c.ensuite, fs, canaux, c.automatise, g, d);
                const Sortie s = jouer (Voie::blocs, c.r, c.ensuite, fs, canaux, c.automatise, g, d);
                comparer (s.gauche, reference.gauche, quoi + ", gauche");
                comparer (s.droite, reference.droite, quoi + ", droite");
                comparer (s.gains, reference.gains, quoi + ", gains");
            }
}

// Settings that change and finish gliding within one call of the reference,
// between steady calls of the block path: the block path after it works with
// the settings that call left.
TEST (VoieBloc, GlissementFiniDansLaReference)
{
    const auto jouerEnTrois = [] (bool melange) {
        Moteur m;
        m.preparer (48000.0, 512, 2);
        Sortie s { materiau (48000.0, 1), materiau (48000.0, 2), {} };
        s.gains.assign (s.gauche.size(), -1.0f);
        const std::size_t changement = 24 * 512, apres = changement + 48000;
        for (std::size_t debut = 0; debut < s.gauche.size();)
        {
            const std::size_t n = std::min (debut == changement ? apres - changement : 512, s.gauche.size() - debut);
            float* c[2] = { s.gauche.data() + debut, s.droite.data() + debut };
            const Reglages r = debut < changement ? regler (60, -40, 70, 1) : regler (-80, 90, 40, 2, 6, false, 30);
            if (! melange || debut == changement)
                m.traiterReference (c, 2, static_cast<int> (n), r, s.gains.data() + debut);
            else
                m.traiter (c, 2, static_cast<int> (n), r, s.gains.data() + debut);
            debut += n;
        }
        return s;
    };
    const Sortie melange = jouerEnTrois (true);
    const Sortie reference = jouerEnTrois (false);
    comparer (melange.gauche, reference.gauche, "gauche");
    comparer (melange.droite, reference.droite, "droite");
    comparer (melange.gains, reference.gains, "gains");
}

// One prepared engine fed stereo, then mono, then stereo again, in chunks of
// 300: the block path still follows the reference, and back in stereo the
// right channel first gives a latency's worth of silence, not audio from before
// the mono calls.
TEST (VoieBloc, StereoPuisMonoPuisStereo)
{
    constexpr std::size_t tranche = 300, monoDe = 40 * tranche, monoA = 80 * tranche;
    const auto jouerEnTrois = [&] (bool reference, int& latence) {
        Moteur m;
        m.preparer (48000.0, 512, 2);
        latence = m.latence.load();
        // A tone on the right, so that audio from before the mono calls would show.
        Sortie s { materiau (48000.0, 1), {}, {} };
        for (std::size_t i = 0; i < s.gauche.size(); ++i)
            s.droite.push_back (0.5f * static_cast<float> (std::sin (0.05 * static_cast<double> (i))));
        s.gains.assign (s.gauche.size(), -1.0f);
        for (std::size_t debut = 0; debut < s.gauche.size(); debut += tranche)
        {
            const auto n = static_cast<int> (std::min (tranche, s.gauche.size() - debut));
            const int canaux = debut >= monoDe && debut < monoA ? 1 : 2;
            float* c[2] = { s.gauche.data() + debut, canaux == 2 ? s.droite.data() + debut : nullptr };
            const auto r = regler (60, -40, 70, 1);
            if (reference)
                m.traiterReference (c, canaux, n, r, s.gains.data() + debut);
            else
                m.traiter (c, canaux, n, r, s.gains.data() + debut);
        }
        return s;
    };
    int latence = 0;
    const Sortie bloc = jouerEnTrois (false, latence);
    const Sortie reference = jouerEnTrois (true, latence);
    ASSERT_GT (latence, 0);
    ASSERT_GT (bloc.gauche.size(), monoA + 1000);
    comparer (bloc.gauche, reference.gauche, "gauche");
    comparer (bloc.gains, reference.gains, "gains");
    comparer (bloc.droite, reference.droite, "droite");

    const auto apres = static_cast<std::ptrdiff_t> (monoA);
    for (const auto* s : { &bloc, &reference })
    {
        const auto& d = s->droite;
        EXPECT_TRUE (std::all_of (d.begin() + apres, d.begin() + apres + latence, [] (float x) { return x == 0.0f; }))
            << (s == &bloc ? "bloc" : "reference");
        EXPECT_TRUE (std::any_of (d.begin() + apres + latence, d.end(), [] (float x) { return x != 0.0f; }));
    }
}

// Input that trips the filters' guards mid-block (NaN, infinity, a value past
// 1e15, then a fade to true silence where the states shrink past 1e-25), then
// stays where they act on every sample (a constant 1e-30, subnormal floats)
// between hits: the block path must run those blocks with the guards, and
// the others without, and still match.
TEST (VoieBloc, GardesDesFiltresDansUnBloc)
{
    std::vector<float> x = essai::frappes (48000.0, 0.5);
    x[3000] = std::numeric_limits<float>::quiet_NaN();
    x[7000] = std::numeric_limits<float>::infinity();
    x[9000] = 3e30f;
    x[11000] = -std::numeric_limits<float>::infinity();
    for (const float minuscule : { 1e-30f, 1e-40f })
    {
        x.insert (x.end(), 5000, minuscule);
        const auto coups = essai::frappes (48000.0, 0.2);
        x.insert (x.end(), coups.begin(), coups.end());
    }
    // On the right, a tone where the guards trip on the left, then the same.
    std::vector<float> droite = essai::sinus (48000.0, 2500.0, 0.5, 0.5);
    droite.insert (droite.end(), x.begin() + static_cast<std::ptrdiff_t> (droite.size()), x.end());
    for (const int canaux : { 1, 2 })
    {
        Sortie s[2];
        for (int reference = 0; reference < 2; ++reference)
        {
            Moteur m;
            m.preparer (48000.0, 512, canaux);
            s[reference] = { x, canaux == 2 ? droite : std::vector<float> {}, std::vector<float> (x.size()) };
            for (std::size_t debut = 0; debut < x.size(); debut += 300)
            {
                const auto n = static_cast<int> (std::min<std::size_t> (300, x.size() - debut));
                float* c[2] = { s[reference].gauche.data() + debut, canaux == 2 ? s[reference].droite.data() + debut : nullptr };
                const Reglages r = regler (100, -100, 100, 2);
                if (reference == 1)
                    m.traiterReference (c, canaux, n, r, s[reference].gains.data() + debut);
                else
                    m.traiter (c, canaux, n, r, s[reference].gains.data() + debut);
            }
        }
        comparer (s[0].gauche, s[1].gauche, "gauche, " + std::to_string (canaux));
        comparer (s[0].droite, s[1].droite, "droite, " + std::to_string (canaux));
        comparer (s[0].gains, s[1].gains, "gains, " + std::to_string (canaux));
    }
}
