// The engine's vector exponential and logarithm against the C library's,
// over the ranges the engine uses them on and beyond, in each copy of the
// block path that the processor runs (the AVX2 copy fuses their multiply-adds).

#include "Processeur.h"
#include "VecteursCopie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using tambrel::essai::FonctionsVecteurs;
namespace essai = tambrel::essai;

// The copies this binary has and the processor runs.
std::vector<FonctionsVecteurs> copiesVecteurs()
{
    std::vector<FonctionsVecteurs> copies { { "base", &essai::copieBase::exponentielles, &essai::copieBase::decibels } };
#if defined(TAMBREL_ESSAI_AVX2)
    if (essai::copieAvx2Possible())
        copies.push_back ({ "avx2", &essai::copieAvx2::exponentielles, &essai::copieAvx2::decibels });
#endif
    return copies;
}

// Distance in representable doubles.
std::int64_t ulps (double a, double b)
{
    auto ordre = [] (double x) {
        std::int64_t i;
        std::memcpy (&i, &x, sizeof i);
        return i < 0 ? -(i & 0x7fffffffffffffff) : i;
    };
    return std::abs (ordre (a) - ordre (b));
}
} // namespace

// The gain's exponent spans +-12 dB * ln 10 / 20, about +-1.4; a wider sweep
// checks the range reduction on many binades.
TEST (Vecteurs, ExponentielleADeuxUlpsPres)
{
    std::vector<double> a;
    for (const double etendue : { 1.5, 690.0 })
        for (int i = -40000; i <= 40000; i += 4)
        {
            const double a0 = etendue * i / 40000.0;
            a.insert (a.end(), { a0, a0 + 1e-7, -a0, a0 * 0.5 });
        }
    a.insert (a.end(), { 0.0, -0.0, 1e-300, -1e-300 });
    for (const auto& copie : copiesVecteurs())
    {
        std::vector<double> e (a.size());
        copie.exponentielles (a.data(), e.data(), a.size());
        std::int64_t pire = 0;
        for (std::size_t k = 0; k < a.size(); ++k)
            pire = std::max (pire, ulps (e[k], std::exp (a[k])));
        EXPECT_LE (pire, 2) << copie.nom;
        // At 0 the gain must be exactly 1: the engine keeps it so on that test.
        EXPECT_EQ (e[e.size() - 4], 1.0) << copie.nom;
        EXPECT_EQ (e[e.size() - 3], 1.0) << copie.nom;
    }
}

// Levels from 1e-15 to 1e6; near 0 dB the error is measured against 1 dB's
// ulp, since there the result itself tends to zero.
TEST (Vecteurs, DecibelsAQuelquesUlpsPres)
{
    std::vector<double> m;
    for (int i = 0; i < 200000; ++i)
        m.push_back (std::pow (10.0, -15.0 + 21.0 * i / 200000.0) * (1.0 + 1e-9 * (i % 7)));
    m.insert (m.end(), { 0.0, 1e-15, 1e-16, 2e-15 });
    for (const auto& copie : copiesVecteurs())
    {
        std::vector<double> db (m.size());
        copie.decibels (m.data(), db.data(), m.size());
        double pire = 0.0;
        for (std::size_t i = 0; i + 4 < m.size(); ++i)
        {
            const double attendu = 20.0 * std::log10 (m[i]);
            const double echelle = std::max (std::abs (attendu), 1.0);
            pire = std::max (pire, std::abs (db[i] - attendu) / (echelle * 2.220446049250313e-16));
        }
        EXPECT_LE (pire, 4.0) << copie.nom;

        const double* silence = db.data() + m.size() - 4;
        EXPECT_EQ (silence[0], -300.0) << copie.nom;
        EXPECT_EQ (silence[1], -300.0) << copie.nom;
        EXPECT_EQ (silence[2], -300.0) << copie.nom;
        EXPECT_NEAR (silence[3], 20.0 * std::log10 (2e-15), 1e-12) << copie.nom;
    }
}
