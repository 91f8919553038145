// One copy of the processor's passes over a block: the baseline's, or the one
// TAMBREL_COPIE_NIVEAUX names. Compiled for the baseline and, on x86-64, once
// more for AVX2: like the engine's block path, it therefore calls nothing that
// another translation unit may define too (only Niveaux.h's internal
// functions), so that the linker cannot hand the baseline an AVX2 build of a
// shared function.

#include "processor/CopieNiveaux.h"
#include "processor/Niveaux.h"
#include "vecteurs/Copies.h"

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
#if defined(TAMBREL_AVX2)
    return choisirCopie (niveauxBase, &niveauxAvx2);
#else
    return niveauxBase;
#endif
}
#endif

} // namespace tambrel
