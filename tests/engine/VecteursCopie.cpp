// See VecteursCopie.h. TAMBREL_ESSAI_COPIE names the copy (the baseline one
// unless set). Nothing here but the vector helpers, which have internal
// linkage, so that the AVX2 build shares no function with the rest of the
// binary.

#include "VecteursCopie.h"

#include "engine/VecteursMoteur.h"

#ifndef TAMBREL_ESSAI_COPIE
#define TAMBREL_ESSAI_COPIE copieBase
#endif

namespace tambrel::essai::TAMBREL_ESSAI_COPIE
{
using namespace vecteurs;

void exponentielles (const double* a, double* e, std::size_t n) noexcept
{
    for (std::size_t i = 0; i + interne::VOIES <= n; i += interne::VOIES)
        ranger (e + i, exponentielle (charger (a + i)));
}

void decibels (const double* m, double* db, std::size_t n) noexcept
{
    for (std::size_t i = 0; i + interne::VOIES <= n; i += interne::VOIES)
        ranger (db + i, vecteurs::decibels (charger (m + i)));
}
} // namespace tambrel::essai::TAMBREL_ESSAI_COPIE
