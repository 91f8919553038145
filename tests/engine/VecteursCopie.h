#pragma once

// The vector exponential and logarithm as each copy of the block path builds
// them: VecteursCopie.cpp is compiled once per copy, with that copy's
// instruction set, and runs them over arrays (whole vectors only).

#include <cstddef>
#include <vector>

namespace tambrel::essai
{
struct FonctionsVecteurs
{
    const char* nom;
    void (*exponentielles) (const double* a, double* e, std::size_t n) noexcept;
    void (*decibels) (const double* m, double* db, std::size_t n) noexcept;
};

namespace copieBase
{
void exponentielles (const double* a, double* e, std::size_t n) noexcept;
void decibels (const double* m, double* db, std::size_t n) noexcept;
} // namespace copieBase

namespace copieAvx2
{
void exponentielles (const double* a, double* e, std::size_t n) noexcept;
void decibels (const double* m, double* db, std::size_t n) noexcept;
} // namespace copieAvx2

// The copies this binary has and the processor runs.
inline std::vector<FonctionsVecteurs> copiesVecteurs()
{
    std::vector<FonctionsVecteurs> copies { { "base", &copieBase::exponentielles, &copieBase::decibels } };
#if defined(TAMBREL_ESSAI_AVX2)
    if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
        copies.push_back ({ "avx2", &copieAvx2::exponentielles, &copieAvx2::decibels });
#endif
    return copies;
}
} // namespace tambrel::essai
