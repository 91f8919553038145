#pragma once

#include <cstdint>

namespace tambrel::outil
{

// Float samples to integers of 16, 24 or 32 bits, rounded to the nearest step
// (full scale 1.0 is 2^(bits-1) steps; beyond it they saturate). At 16 bits a
// TPDF dither of ±1 step is added first, so the rounding error becomes a
// steady noise floor instead of distortion that follows the signal; a sample
// already on a step is not dithered (16 bits in, 16 bits out at the neutral
// setting give the input back, and silence stays silence). The dither's
// sequence is fixed: the same input gives the same file.
class Quantificateur
{
public:
    explicit Quantificateur (int bits);

    // The sample as a 32-bit integer whose top `bits` bits hold it, as
    // libsndfile's integer writes take it.
    int32_t operator() (float x);

    bool tramage() const { return avecDither; }

private:
    double uniforme(); // [0, 1)

    int decalage;
    double echelle, bas, haut;
    bool avecDither;
    uint64_t graine = 0x9e3779b97f4a7c15ull;
};

} // namespace tambrel::outil
