#pragma once

// Whether this processor runs the AVX2 copies (the engine's block path, the
// processor's passes over a block): AVX2 and FMA. What the tests expect the
// code to pick, worked out on their own.

namespace tambrel::essai
{

inline bool copieAvx2Possible()
{
#if defined(__x86_64__)
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#else
    return false;
#endif
}

} // namespace tambrel::essai
