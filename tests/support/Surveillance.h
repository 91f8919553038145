#pragma once

// Counts what threads that have declared themselves real-time must not do:
// allocate, free, lock or wait (locks, condition-variable and semaphore waits,
// futex waits), sleep, and block on files, pipes and sockets. The test binary
// replaces malloc, free and their kin, every operator new and delete, those
// pthread and semaphore calls, the C library's syscall(), its sleeps and its
// I/O entry points to do it.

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
    static long liberations();
    static long verrous();
    static long sommeils();
    static long entreesSorties();
    static void remettreAZero();
};

} // namespace tambrel::essai
