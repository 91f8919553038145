#pragma once

#include <algorithm>

namespace tambrel
{

// The processor hands the engine at most this many samples per traiter() call;
// its scratch buffers are sized for it.
inline constexpr int TAILLE_MORCEAU = 1024;

// Calls f (debut, longueur) for each chunk of at most `morceau` samples that
// covers [0, n), in order, the last one shorter. No allocation: real-time safe
// when f is.
template <typename F>
void parMorceaux (int n, int morceau, F&& f)
{
    for (int debut = 0; debut < n; debut += morceau)
        f (debut, std::min (morceau, n - debut));
}

} // namespace tambrel
