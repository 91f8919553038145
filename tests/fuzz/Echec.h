#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz
{

// A broken invariant: libFuzzer records the input that caused it.
[[noreturn]] inline void echec (const char* quoi)
{
    std::fprintf (stderr, "invariant rompu : %s\n", quoi);
    std::abort();
}

} // namespace fuzz
