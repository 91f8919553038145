#include "Surveillance.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>
#include <new>
#include <pthread.h>
#include <semaphore.h>

extern "C"
{
    void* __libc_malloc (size_t);
    void __libc_free (void*);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
}

namespace
{
thread_local bool surFilAudio = false;
std::atomic<long> nbAllocations { 0 };
std::atomic<long> nbVerrous { 0 };

// With TAMBREL_PILE set, every counted call prints its stack to stderr, to
// find the culprit.
const bool pile = std::getenv ("TAMBREL_PILE") != nullptr;

void montrerPile() noexcept
{
    void* adresses[24];
    const bool avant = surFilAudio;
    surFilAudio = false;
    const int n = backtrace (adresses, 24);
    backtrace_symbols_fd (adresses, n, STDERR_FILENO);
    write (STDERR_FILENO, "--\n", 3);
    surFilAudio = avant;
}

inline void allocation() noexcept
{
    if (surFilAudio)
    {
        nbAllocations.fetch_add (1, std::memory_order_relaxed);
        if (pile)
            montrerPile();
    }
}

inline void verrou() noexcept
{
    if (surFilAudio)
    {
        nbVerrous.fetch_add (1, std::memory_order_relaxed);
        if (pile)
            montrerPile();
    }
}

template <typename F>
F suivant (const char* nom) noexcept
{
    return reinterpret_cast<F> (dlsym (RTLD_NEXT, nom));
}
} // namespace

namespace tambrel::essai
{
Surveillance::FilAudio::FilAudio() { surFilAudio = true; }
Surveillance::FilAudio::~FilAudio() { surFilAudio = false; }
long Surveillance::allocations() { return nbAllocations.load(); }
long Surveillance::verrous() { return nbVerrous.load(); }
void Surveillance::remettreAZero()
{
    nbAllocations = 0;
    nbVerrous = 0;
}
} // namespace tambrel::essai

extern "C"
{
    void* malloc (size_t n)
    {
        allocation();
        return __libc_malloc (n);
    }
    void free (void* p) { __libc_free (p); }
    void* calloc (size_t a, size_t b)
    {
        allocation();
        return __libc_calloc (a, b);
    }
    void* realloc (void* p, size_t n)
    {
        allocation();
        return __libc_realloc (p, n);
    }
    void* memalign (size_t a, size_t n)
    {
        allocation();
        return __libc_memalign (a, n);
    }
    void* aligned_alloc (size_t a, size_t n)
    {
        allocation();
        return __libc_memalign (a, n);
    }
    int posix_memalign (void** p, size_t a, size_t n)
    {
        allocation();
        *p = __libc_memalign (a, n);
        return *p == nullptr ? 12 : 0;
    }

    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        verrou();
        static auto reel = suivant<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
        return reel (m);
    }
    int pthread_mutex_timedlock (pthread_mutex_t* m, const struct timespec* t)
    {
        verrou();
        static auto reel = suivant<int (*) (pthread_mutex_t*, const struct timespec*)> ("pthread_mutex_timedlock");
        return reel (m, t);
    }
    int pthread_rwlock_rdlock (pthread_rwlock_t* l)
    {
        verrou();
        static auto reel = suivant<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_rdlock");
        return reel (l);
    }
    int pthread_rwlock_wrlock (pthread_rwlock_t* l)
    {
        verrou();
        static auto reel = suivant<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_wrlock");
        return reel (l);
    }
    int sem_wait (sem_t* s)
    {
        verrou();
        static auto reel = suivant<int (*) (sem_t*)> ("sem_wait");
        return reel (s);
    }
}

// operator new goes through malloc above; these make sure every form is counted
// even if the C++ runtime was built to bypass it.
void* operator new (std::size_t n)
{
    if (void* p = malloc (n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t n) { return operator new (n); }
void* operator new (std::size_t n, const std::nothrow_t&) noexcept { return malloc (n == 0 ? 1 : n); }
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept { return malloc (n == 0 ? 1 : n); }
void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
void operator delete (void* p, std::size_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t) noexcept { free (p); }
