#pragma once

// Counts heap allocations and blocking lock calls made by threads that have
// declared themselves real-time. The test binary replaces malloc, operator new
// and pthread's lock calls to do it.

namespace tambrel::essai
{

struct Surveillance
{
    // Marks the calling thread as an audio thread for the lifetime of the object.
    struct FilAudio
    {
        FilAudio();
        ~FilAudio();
    };

    static long allocations();
    static long verrous();
    static void remettreAZero();
};

} // namespace tambrel::essai
