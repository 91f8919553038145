#include "Niveaux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
bool memesBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }

const float speciaux[] = { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -0.0f };

// Every length up to 40 (the lanes' loop, its tail, both), each special value
// at each position of either channel, the loudest sample of the block beside
// it in the other channel.
template <typename F>
void pourChaqueBloc (F verifier)
{
    std::mt19937 alea (5);
    std::uniform_real_distribution<float> u (-0.5f, 0.5f);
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
    pourChaqueBloc ([] (const std::vector<float>& g, const std::vector<float>& d) {
        const int n = static_cast<int> (g.size());
        for (const bool stereo : { false, true })
            for (const float depart : { 0.0f, 0.95f })
            {
                std::vector<float> niveaux (g.size() + 1, 7.0f);
                const float pic = tambrel::niveauxEtPic (g.data(), stereo ? d.data() : nullptr, niveaux.data(), n, depart);
                float attendu = depart;
                for (int i = 0; i < n; ++i)
                {
                    const auto k = static_cast<size_t> (i);
                    attendu = std::max (attendu, std::abs (g[k]));
                    if (stereo)
                        attendu = std::max (attendu, std::abs (d[k]));
                    const float niveau = stereo ? std::max (std::abs (d[k]), std::abs (g[k])) : std::abs (g[k]);
                    ASSERT_TRUE (memesBits (niveaux[k], niveau)) << "n " << n << " sample " << i << ": " << niveaux[k];
                }
                ASSERT_TRUE (memesBits (pic, attendu))
                    << "n " << n << (stereo ? " stereo: " : " mono: ") << pic << " instead of " << attendu;
                ASSERT_EQ (niveaux.back(), 7.0f) << "written past the end, n " << n;
            }
    });
}

// Output peak exact; sum of squares in another order, so within the
// summation's rounding, and never finite when a sample is not.
TEST (Niveaux, PicEtEnergieCommeEchantillonParEchantillon)
{
    pourChaqueBloc ([] (const std::vector<float>& g, const std::vector<float>&) {
        float pic = 0.25f;
        double energie = 2.0;
        tambrel::picEtEnergie (g.data(), static_cast<int> (g.size()), pic, energie);
        float picAttendu = 0.25f;
        double energieAttendue = 2.0;
        for (const float v : g)
        {
            picAttendu = std::max (picAttendu, std::abs (v));
            energieAttendue += static_cast<double> (v) * static_cast<double> (v);
        }
        ASSERT_TRUE (memesBits (pic, picAttendu)) << "n " << g.size() << ": " << pic << " instead of " << picAttendu;
        if (std::isfinite (energieAttendue))
            ASSERT_NEAR (energie, energieAttendue, 1e-14 * energieAttendue) << "n " << g.size();
        else
            ASSERT_FALSE (std::isfinite (energie)) << "n " << g.size();
    });
}
