#pragma once

// The vector exponential and logarithm as each copy of the block path builds
// them: VecteursCopie.cpp is compiled once per copy, with that copy's
// instruction set, and runs them over arrays (whole vectors only).

#include <cstddef>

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
} // namespace tambrel::essai
