#pragma once

// The processor's passes over a block (see Niveaux.h), compiled once per
// instruction set, as a record of entry points: the copy for the processor it
// runs on is picked once, at construction. Every copy gives the same bits.

namespace tambrel
{

// Running extremes of one display column.
struct Extremes
{
    float maxEntree, maxSortie, maxGain, minGain;
};

struct CopieNiveaux
{
    const char* nom; // "avx2", or the baseline's "base"

    // Fills niveaux[0 .. n) with the display's input levels: |g[i]| in mono
    // (d null), in stereo the larger of |g[i]| and |d[i]| (|d[i]| when either
    // is NaN). Returns the largest absolute sample of the channels, or `pic`
    // if that is larger.
    float (*niveauxEtPic) (const float* g, const float* d, float* niveaux, int n, float pic) noexcept;

    // Takes n samples into a column's extremes: their levels, their gains and
    // the two's products.
    void (*balayer) (Extremes& e, const float* niveaux, const float* gains, int n) noexcept;

    // Raises `pic` to the largest absolute sample of x[0 .. n) and adds the
    // sum of the squared samples, taken in double precision, to `energie`.
    void (*picEtEnergie) (const float* x, int n, float& pic, double& energie) noexcept;
};

extern const CopieNiveaux niveauxBase;
#if defined(TAMBREL_AVX2)
extern const CopieNiveaux niveauxAvx2;
#endif

// The best copy this processor runs. Not on the audio thread the first time.
const CopieNiveaux& choisirNiveaux() noexcept;

} // namespace tambrel
