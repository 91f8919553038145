#pragma once

// Counts heap allocations and blocking calls (locks, condition-variable and
// semaphore waits, futex waits) made by threads that have declared themselves
// real-time. The test binary replaces malloc and its kin, operator new, those
// pthread and semaphore calls and the C library's syscall() to do it.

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
