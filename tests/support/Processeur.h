#pragma once

// Whether this processor runs the engine's AVX2 copy, which is also built for
// FMA: what the tests expect the engine to pick, worked out on their own.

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
