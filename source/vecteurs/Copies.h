#pragma once

// The choice between the copies of a file built twice (tambrel_copie_avx2 in
// the build): the baseline's, and on x86-64 one for AVX2 and FMA. One check of
// the processor for every such file, so that all of them take the same side.

namespace tambrel
{

// Whether this processor runs the AVX2 + FMA copies. Safe before main (it
// initialises the compiler's processor data itself).
inline bool avx2Possible() noexcept
{
#if defined(__x86_64__) || defined(_M_X64)
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#else
    return false;
#endif
}

// The copy to run: `avx2` where it was built (not null) and the processor has
// AVX2 and FMA, else `base`. Not on the audio thread the first time.
template <typename Copie>
const Copie& choisirCopie (const Copie& base, const Copie* avx2) noexcept
{
    return avx2 != nullptr && avx2Possible() ? *avx2 : base;
}

} // namespace tambrel
