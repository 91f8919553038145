#pragma once

// Threads that start late, as on a machine so busy that a new thread gets the
// processor last: while a RetenirLesDeparts lives, every thread its creating
// thread starts waits before running anything. The test binary that links
// DepartsRetenus.cpp replaces pthread_create to do it; every other thread
// starts as usual.

namespace tambrel::essai
{

struct RetenirLesDeparts
{
    // Each thread started meanwhile waits `microsecondes`, or with
    // jusquALiberation until libererLesDeparts().
    explicit RetenirLesDeparts (int microsecondes);
    ~RetenirLesDeparts();

    static constexpr int jusquALiberation = -1;
};

// Lets the threads held until liberation go. Any thread, any time (also
// while the process ends).
void libererLesDeparts() noexcept;

} // namespace tambrel::essai
