#pragma once

#include <algorithm>

namespace tambrel
{

// The processor hands the engine at most this many samples per traiter() call
// (a chunk); its scratch buffers are sized for it.
inline constexpr int TAILLE_TRANCHE = 1024;

// Calls f (debut, longueur) for each run of at most `taille` samples that
// covers [0, n), in order, the last one shorter: the processor's block in
// chunks, a chunk in the engine's blocks. No allocation: real-time safe when
// f is.
template <typename F>
void decouper (int n, int taille, F&& f)
{
    for (int debut = 0; debut < n; debut += taille)
        f (debut, std::min (taille, n - debut));
}

} // namespace tambrel
