// One copy of the processor's passes over a block, named by
// TAMBREL_COPIE_NIVEAUX. Compiled for the baseline and, on x86-64, once more
// for AVX2: like the engine's block path, it therefore calls nothing that
// another translation unit may define too (only Niveaux.h's internal
// functions), so that the linker cannot hand the baseline an AVX2 build of a
// shared function.

#include "CopieNiveaux.h"
#include "Niveaux.h"

#ifndef TAMBREL_COPIE_NIVEAUX
#define TAMBREL_COPIE_NIVEAUX niveauxBase
#endif

namespace tambrel
{

#if defined(__AVX2__)
const CopieNiveaux TAMBREL_COPIE_NIVEAUX { "avx2", &niveauxEtPic, &balayer, &picEtEnergie };
#else
const CopieNiveaux TAMBREL_COPIE_NIVEAUX { "base", &niveauxEtPic, &balayer, &picEtEnergie };

const CopieNiveaux& choisirNiveaux() noexcept
{
#if defined(TAMBREL_NIVEAUX_AVX2)
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx2"))
        return niveauxAvx2;
#endif
    return niveauxBase;
}
#endif

} // namespace tambrel
