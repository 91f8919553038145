#include "Quantification.h"

#include <cmath>

namespace tambrel::outil
{

Quantificateur::Quantificateur (int bits)
    : decalage (32 - bits), echelle (std::ldexp (1.0, bits - 1)), bas (-echelle), haut (echelle - 1.0), avecDither (bits <= 16)
{
}

double Quantificateur::uniforme()
{
    // xorshift64*: cheap, and plenty for dither
    graine ^= graine >> 12;
    graine ^= graine << 25;
    graine ^= graine >> 27;
    return static_cast<double> ((graine * 0x2545f4914f6cdd1dull) >> 11) * 0x1.0p-53;
}

int32_t Quantificateur::operator() (float x)
{
    double v = static_cast<double> (x) * echelle;
    if (avecDither)
    {
        // A sample already on a step (a 16-bit input passed through, digital
        // silence) is written as it is: nothing to spread. The sequence moves
        // on all the same, so the other samples keep their dither.
        const double tramage = uniforme() - uniforme(); // triangular over (-1, 1) steps
        if (v != std::nearbyint (v))
            v += tramage;
    }
    if (std::isnan (v))
        v = 0.0;
    const double q = std::nearbyint (std::fmin (std::fmax (v, bas), haut));
    return static_cast<int32_t> (static_cast<uint32_t> (static_cast<int64_t> (q)) << decalage);
}

} // namespace tambrel::outil
