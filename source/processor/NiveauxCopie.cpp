// One copy of the processor's passes over a block: the baseline's, or the one
// TAMBREL_COPIE_NIVEAUX names. Compiled for the baseline and, on x86-64, once
// more for AVX2: like the engine's block path, it therefore calls nothing that
// another translation unit may define too (only Niveaux.h's internal
// functions), so that the linker cannot hand the baseline an AVX2 build of a
// shared function.

#include "CopieNiveaux.h"
#include "Niveaux.h"

namespace tambrel
{

// The build of the AVX2 copy names it; the baseline's, built as the rest of
// the processor is, holds the choice too.
#if defined(TAMBREL_COPIE_NIVEAUX)
const CopieNiveaux TAMBREL_COPIE_NIVEAUX { "avx2", &niveauxEtPic, &balayer, &picEtEnergie };
#else
const CopieNiveaux niveauxBase { "base", &niveauxEtPic, &balayer, &picEtEnergie };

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
