/*
 * Replaces pthread_create so that a new thread can be made to wait before its routine runs. The
 * constructor of RetenirLesDeparts sets a delay for the calling thread; pthread_create reads it
 * and, unless it is 0, starts partirEnRetard with the real routine and argument wrapped in a
 * Depart.
 */
#include "DepartsRetenus.h"

#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <pthread.h>
#include <thread>

namespace
{
thread_local int retenue = 0;
std::atomic<bool> liberes { false }; // trivially destroyed: still there while the process ends

struct Depart
{
    void* (*routine) (void*);
    void* argument;
    // Copied from the creating thread: in the new one, the thread_local of the same name is 0.
    int retenue;
};

void* partirEnRetard (void* p)
{
    // The new thread owns the Depart and frees it before waiting, so a thread still held at exit
    // keeps no heap block.
    const Depart d = *static_cast<Depart*> (p);
    delete static_cast<Depart*> (p);
    if (d.retenue == tambrel::essai::RetenirLesDeparts::jusquALiberation)
        while (! liberes.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    else
        std::this_thread::sleep_for (std::chrono::microseconds (d.retenue));
    return d.routine (d.argument);
}

using Creer = int (*) (pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
} // namespace

namespace tambrel::essai
{
RetenirLesDeparts::RetenirLesDeparts (int microsecondes) { retenue = microsecondes; }
RetenirLesDeparts::~RetenirLesDeparts() { retenue = 0; }
// Nothing sets it back to false: threads held until liberation but started after this go at once.
void libererLesDeparts() noexcept { liberes = true; }
} // namespace tambrel::essai

#if TAMBREL_SOUS_SANITISEUR
// The sanitizer's own, which goes on to the C library's.
extern "C" int __interceptor_pthread_create (pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
#endif

extern "C" int pthread_create (pthread_t* __restrict fil, const pthread_attr_t* __restrict attributs, void* (*routine) (void*),
                               void* __restrict argument) noexcept
{
#if TAMBREL_SOUS_SANITISEUR
    const Creer creer = &__interceptor_pthread_create;
#else
    static const auto creer = reinterpret_cast<Creer> (dlsym (RTLD_NEXT, "pthread_create"));
#endif
    if (retenue == 0)
        return creer (fil, attributs, routine, argument);
    return creer (fil, attributs, partirEnRetard, new Depart { routine, argument, retenue });
}
