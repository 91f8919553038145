/*
 * Checks the vectorised level meters against plain sample-by-sample loops and against each other.
 * One generator feeds short blocks seeded with NaN, infinities and negative zero to the first
 * three tests, which run them through each copy this processor can execute and compare with a
 * scalar reference computed in the test. A fourth test sets the other copies against the baseline
 * on longer blocks, and the last checks which copy gets chosen at run time. Apart from the
 * reference energy, which is allowed a rounding margin, numeric results are compared as bits, so
 * the order of operands in the reference loops is part of what is tested.
 */
#include "processor/CopieNiveaux.h"
#include "Processeur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
// Bits rather than ==, because == says a NaN differs from itself and that -0.0f equals 0.0f. Here
// a NaN matches only a NaN with the same sign and payload, and the two zeros differ.
bool memesBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }

// The copies this processor runs: the baseline always, AVX2 where it has it.
std::vector<const tambrel::CopieNiveaux*> copies()
{
    // The baseline has to stay at index 0: the bit-for-bit test below takes it as the reference
    // and starts its loop at 1.
    std::vector<const tambrel::CopieNiveaux*> c { &tambrel::niveauxBase };
#if defined(TAMBREL_AVX2)
    // Being compiled in is not enough: on a processor without AVX2 the copy would stop the test on
    // an illegal instruction.
    if (tambrel::essai::copieAvx2Possible())
        c.push_back (&tambrel::niveauxAvx2);
#endif
    return c;
}

// NaN comes with both signs, and zero with the negative one, since taking the absolute value must
// clear the sign bit in each case and the comparison by bits would show it if it did not.
const float speciaux[] = { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -0.0f };

// Every length up to 40 (the lanes' loop, its tail, both), each special value
// at each position of either channel, the loudest sample of the block beside
// it in the other channel.
template <typename F>
void pourChaqueBloc (F verifier)
{
    // The seed is fixed inside the function, so each call, and therefore each copy under test,
    // gets the same sequence of blocks.
    std::mt19937 alea (5);
    std::uniform_real_distribution<float> u (-0.5f, 0.5f);
    // Length 0 still has to reach the verifier, so std::max (n, 1) gives it one position. In all
    // that makes (1 + 820) positions x 5 special values x 2 channels = 8210 blocks per call.
    for (int n = 0; n <= 40; ++n)
        for (int position = 0; position < std::max (n, 1); ++position)
            for (const float special : speciaux)
                for (const int canal : { 0, 1 })
                {
                    std::vector<float> x[2] = { std::vector<float> (static_cast<size_t> (n)),
                                                std::vector<float> (static_cast<size_t> (n)) };
                    for (auto& c : x)
                        std::generate (c.begin(), c.end(), [&] { return u (alea); });
                    if (n > 0)
                    {
                        x[canal][static_cast<size_t> (position)] = special;
                        // Random samples stay within 0.5, so 0.9 is the peak unless an infinity is
                        // present. It is negative, so a copy that forgets the absolute value
                        // misses it.
                        x[1 - canal][static_cast<size_t> (position)] = -0.9f;
                    }
                    verifier (x[0], x[1]);
                }
}
} // namespace

// Levels and input peak as sample by sample: a NaN in one channel neither
// hides the other channel's peak nor turns into a peak itself.
TEST (Niveaux, NiveauxEtPicCommeEchantillonParEchantillon)
{
    for (const auto* copie : copies())
        pourChaqueBloc ([copie] (const std::vector<float>& g, const std::vector<float>& d) {
            const int n = static_cast<int> (g.size());
            // A start of 0.95 lies above every finite sample, so the peak must come back unchanged
            // unless an infinity is in the block; a start of 0 lets the block decide.
            for (const bool stereo : { false, true })
                for (const float depart : { 0.0f, 0.95f })
                {
                    // One element more than the block, filled with 7, a value no level here can
                    // take: it must still be there afterwards.
                    std::vector<float> niveaux (g.size() + 1, 7.0f);
                    const float pic = copie->niveauxEtPic (g.data(), stereo ? d.data() : nullptr, niveaux.data(), n, depart);
                    float attendu = depart;
                    for (int i = 0; i < n; ++i)
                    {
                        const auto k = static_cast<size_t> (i);
                        // std::max returns its first argument when the comparison is false, as it
                        // is with a NaN. Keeping the running peak first is what makes a NaN sample
                        // leave it alone; swapped, the NaN would become the peak.
                        attendu = std::max (attendu, std::abs (g[k]));
                        if (stereo)
                            attendu = std::max (attendu, std::abs (d[k]));
                        // The right channel comes first, so the level is not symmetric. With g NaN
                        // and d -0.9 the level is 0.9; with d NaN and g -0.9 the level is NaN,
                        // while the peak above still reaches 0.9.
                        const float niveau = stereo ? std::max (std::abs (d[k]), std::abs (g[k])) : std::abs (g[k]);
                        ASSERT_TRUE (memesBits (niveaux[k], niveau))
                            << copie->nom << ", n " << n << " sample " << i << ": " << niveaux[k];
                    }
                    ASSERT_TRUE (memesBits (pic, attendu))
                        << copie->nom << ", n " << n << (stereo ? " stereo: " : " mono: ") << pic << " instead of " << attendu;
                    ASSERT_EQ (niveaux.back(), 7.0f) << "written past the end, n " << n;
                }
        });
}

// Output peak exact; sum of squares in another order, so within the
// summation's rounding, and never finite when a sample is not.
TEST (Niveaux, PicEtEnergieCommeEchantillonParEchantillon)
{
    for (const auto* copie : copies())
        pourChaqueBloc ([copie] (const std::vector<float>& g, const std::vector<float>&) {
            // Peak and energy are running totals that the call adds to. Starting from values other
            // than zero shows a copy that overwrites them instead.
            float pic = 0.25f;
            double energie = 2.0;
            copie->picEtEnergie (g.data(), static_cast<int> (g.size()), pic, energie);
            float picAttendu = 0.25f;
            double energieAttendue = 2.0;
            for (const float v : g)
            {
                picAttendu = std::max (picAttendu, std::abs (v));
                energieAttendue += static_cast<double> (v) * static_cast<double> (v);
            }
            ASSERT_TRUE (memesBits (pic, picAttendu))
                << copie->nom << ", n " << g.size() << ": " << pic << " instead of " << picAttendu;
            // The total is at least the 2.0 it started from, so the relative margin never shrinks
            // to zero, even for an empty block.
            if (std::isfinite (energieAttendue))
                ASSERT_NEAR (energie, energieAttendue, 1e-14 * energieAttendue) << "n " << g.size();
            else
                ASSERT_FALSE (std::isfinite (energie)) << "n " << g.size();
        });
}

// A display column's extremes as sample by sample: levels, gains (NaN
// included) and their products.
TEST (Niveaux, BalayerCommeEchantillonParEchantillon)
{
    for (const auto* copie : copies())
        pourChaqueBloc ([copie] (const std::vector<float>& niveaux, const std::vector<float>& gains) {
            // The extremes start partly filled, as a column would be after an earlier block: the
            // sweep must widen them, not restart them.
            const tambrel::Extremes depart { 0.1f, 0.2f, 0.5f, 1.5f };
            tambrel::Extremes e = depart, attendu = depart;
            copie->balayer (e, niveaux.data(), gains.data(), static_cast<int> (niveaux.size()));
            for (size_t i = 0; i < niveaux.size(); ++i)
            {
                // With the running value as a, a NaN in b makes the comparison false and is
                // skipped. The minimum below keeps its old value in the same way, so a NaN gain
                // affects none of the extremes.
                const auto plusGrand = [] (float a, float b) { return a < b ? b : a; };
                attendu.maxEntree = plusGrand (attendu.maxEntree, niveaux[i]);
                attendu.maxSortie = plusGrand (attendu.maxSortie, niveaux[i] * gains[i]);
                attendu.maxGain = plusGrand (attendu.maxGain, gains[i]);
                attendu.minGain = gains[i] < attendu.minGain ? gains[i] : attendu.minGain;
            }
            ASSERT_TRUE (memesBits (e.maxEntree, attendu.maxEntree) && memesBits (e.maxSortie, attendu.maxSortie)
                         && memesBits (e.maxGain, attendu.maxGain) && memesBits (e.minGain, attendu.minGain))
                << copie->nom << ", n " << niveaux.size() << ": " << e.maxEntree << " " << e.maxSortie << " " << e.maxGain << " "
                << e.minGain;
        });
}

// Every copy gives the baseline's bits, the sum of squares included: the same
// lanes, added in the same order. Subnormal samples among the others; in the
// last case an infinity and a NaN too, which every copy must carry alike.
TEST (Niveaux, LesCopiesDonnentLesBitsDeLaBase)
{
    const auto toutes = copies();
    if (toutes.size() < 2)
        GTEST_SKIP() << "this processor runs the baseline copy only";
    struct Cas
    {
        int n;
        bool horsNombres;
    };
    std::mt19937 alea (11);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    const auto memesOctets = [] (const auto& a, const auto& b) { return std::memcmp (&a, &b, sizeof a) == 0; };
    // 8, 64 and 1024 are whole multiples of the eight floats an AVX2 register holds; 9 and 513
    // leave one sample over for the tail.
    for (const Cas cas : { Cas { 8, false }, Cas { 9, false }, Cas { 64, false }, Cas { 513, false }, Cas { 1024, true } })
    {
        const auto n = static_cast<size_t> (cas.n);
        std::vector<float> g (n), d (n), gains (n);
        for (size_t i = 0; i < n; ++i)
        {
            // Scaled by 1e-39 the sample falls below the smallest normal float, about 1.2e-38. A
            // copy that flushed such values to zero would differ here.
            g[i] = i % 5 == 3 ? u (alea) * 1e-39f : u (alea);
            d[i] = u (alea) * 1e-3f;
            gains[i] = 1.0f + u (alea);
        }
        // These positions exist only in the block of 1024; the flag must not be set on a shorter
        // case.
        if (cas.horsNombres)
        {
            g[100] = std::numeric_limits<float>::infinity();
            g[517] = std::numeric_limits<float>::quiet_NaN();
            gains[300] = std::numeric_limits<float>::quiet_NaN();
        }
        for (size_t k = 1; k < toutes.size(); ++k)
        {
            const auto& copie = *toutes[k];
            const auto& base = tambrel::niveauxBase;
            SCOPED_TRACE (std::string (copie.nom) + ", n " + std::to_string (n));
            std::vector<float> niveaux (n), niveauxBase (n);
            const float pic = copie.niveauxEtPic (g.data(), d.data(), niveaux.data(), cas.n, 0.0f);
            const float picBase = base.niveauxEtPic (g.data(), d.data(), niveauxBase.data(), cas.n, 0.0f);
            EXPECT_TRUE (memesBits (pic, picBase));
            EXPECT_EQ (std::memcmp (niveaux.data(), niveauxBase.data(), n * sizeof (float)), 0);

            float p = 0.0f, pBase = 0.0f;
            double e = 0.0, eBase = 0.0;
            copie.picEtEnergie (g.data(), cas.n, p, e);
            base.picEtEnergie (g.data(), cas.n, pBase, eBase);
            // In the last case the sum is itself NaN, since the block holds one, so only a
            // comparison of bytes can find the two equal.
            EXPECT_TRUE (memesBits (p, pBase) && memesOctets (e, eBase)) << e << " instead of " << eBase;

            tambrel::Extremes x { 0.0f, 0.0f, 0.0f, 1e9f }, xBase = x;
            // Both sweeps read the levels of the same copy, so a difference here comes from the
            // sweep and not from the levels compared above.
            copie.balayer (x, niveaux.data(), gains.data(), cas.n);
            base.balayer (xBase, niveaux.data(), gains.data(), cas.n);
            EXPECT_TRUE (memesOctets (x, xBase));
        }
    }
}

// The processor and the display feed run the AVX2 copy wherever the
// processor has AVX2.
TEST (Niveaux, LaCopieChoisieEstLaMeilleure)
{
#if defined(TAMBREL_AVX2)
    EXPECT_STREQ (tambrel::choisirNiveaux().nom, tambrel::essai::copieAvx2Possible() ? "avx2" : "base");
#else
    EXPECT_STREQ (tambrel::choisirNiveaux().nom, "base");
#endif
}
