// The engine's vector exponential and logarithm against the C library's,
// over the ranges the engine uses them on and beyond.

#include "Vecteurs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace tambrel::vecteurs;

namespace
{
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
    std::int64_t pire = 0;
    for (const double etendue : { 1.5, 690.0 })
        for (int i = -40000; i <= 40000; i += 4)
        {
            const double a0 = etendue * i / 40000.0;
            const V4 a { a0, a0 + 1e-7, -a0, a0 * 0.5 };
            const V4 e = exponentielle (a);
            for (int k = 0; k < 4; ++k)
                pire = std::max (pire, ulps (e[k], std::exp (a[k])));
        }
    EXPECT_LE (pire, 2);
    EXPECT_EQ (exponentielle (v4 (0.0))[0], 1.0);
}

// Levels from 1e-15 to 1e6; near 0 dB the error is measured against 1 dB's
// ulp, since there the result itself tends to zero.
TEST (Vecteurs, DecibelsAQuelquesUlpsPres)
{
    double pire = 0.0;
    for (int i = 0; i <= 200000; ++i)
    {
        const double m = std::pow (10.0, -15.0 + 21.0 * i / 200000.0) * (1.0 + 1e-9 * (i % 7));
        const double attendu = 20.0 * std::log10 (m);
        const double obtenu = decibels (v4 (m))[0];
        const double echelle = std::max (std::abs (attendu), 1.0);
        pire = std::max (pire, std::abs (obtenu - attendu) / (echelle * 2.220446049250313e-16));
    }
    EXPECT_LE (pire, 4.0);

    const V4 silence = decibels (V4 { 0.0, 1e-15, 1e-16, 2e-15 });
    EXPECT_EQ (silence[0], -300.0);
    EXPECT_EQ (silence[1], -300.0);
    EXPECT_EQ (silence[2], -300.0);
    EXPECT_NEAR (silence[3], 20.0 * std::log10 (2e-15), 1e-12);
}
