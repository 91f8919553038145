#include "Surveillance.h"

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <execinfo.h>
#include <initializer_list>
#include <linux/futex.h>
#include <new>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C"
{
    void* __libc_malloc (size_t);
    void __libc_free (void*);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void* __libc_valloc (size_t);
    void* __libc_pvalloc (size_t);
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

// The real function behind one of ours. Looked up once, without a guarded
// static: the C++ runtime's guard itself may wait in futex(), which comes here.
// Condition variables have two versions in glibc; the current one is wanted.
struct Reel
{
    const char* nom;
    const char* version;
    std::atomic<void*> adresse { nullptr };

    template <typename F>
    F get() noexcept
    {
        void* f = adresse.load (std::memory_order_acquire);
        if (f == nullptr)
        {
            f = version != nullptr ? dlvsym (RTLD_NEXT, nom, version) : nullptr;
            if (f == nullptr)
                f = dlsym (RTLD_NEXT, nom);
            adresse.store (f, std::memory_order_release);
        }
        return reinterpret_cast<F> (f);
    }
};

Reel mutexLock { "pthread_mutex_lock", nullptr }, mutexTimedlock { "pthread_mutex_timedlock", nullptr },
    mutexClocklock { "pthread_mutex_clocklock", nullptr }, rwRd { "pthread_rwlock_rdlock", nullptr },
    rwWr { "pthread_rwlock_wrlock", nullptr }, rwTimedRd { "pthread_rwlock_timedrdlock", nullptr },
    rwTimedWr { "pthread_rwlock_timedwrlock", nullptr }, rwClockRd { "pthread_rwlock_clockrdlock", nullptr },
    rwClockWr { "pthread_rwlock_clockwrlock", nullptr }, condWait { "pthread_cond_wait", "GLIBC_2.3.2" },
    condTimedwait { "pthread_cond_timedwait", "GLIBC_2.3.2" }, condClockwait { "pthread_cond_clockwait", nullptr },
    semWait { "sem_wait", nullptr }, semTimedwait { "sem_timedwait", nullptr }, semClockwait { "sem_clockwait", nullptr },
    appelSysteme { "syscall", nullptr };

// Looked up before main, so that no audio thread pays for dlsym.
[[maybe_unused]] const bool resolus = [] {
    for (auto* r : { &mutexLock, &mutexTimedlock, &mutexClocklock, &rwRd, &rwWr, &rwTimedRd, &rwTimedWr, &rwClockRd, &rwClockWr,
                     &condWait, &condTimedwait, &condClockwait, &semWait, &semTimedwait, &semClockwait, &appelSysteme })
        r->get<void*>();
    return true;
}();

// The futex operations that put the caller to sleep (std::atomic::wait and
// the C++ runtime's own waits go through syscall()).
bool futexQuiAttend (long operation) noexcept
{
    switch (operation & FUTEX_CMD_MASK)
    {
        case FUTEX_WAIT:
        case FUTEX_WAIT_BITSET:
        case FUTEX_LOCK_PI:
        case FUTEX_WAIT_REQUEUE_PI:
#ifdef FUTEX_LOCK_PI2
        case FUTEX_LOCK_PI2:
#endif
            return true;
        default:
            return false;
    }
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
    void* valloc (size_t n)
    {
        allocation();
        return __libc_valloc (n);
    }
    void* pvalloc (size_t n)
    {
        allocation();
        return __libc_pvalloc (n);
    }

    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        verrou();
        return mutexLock.get<int (*) (pthread_mutex_t*)>() (m);
    }
    int pthread_mutex_timedlock (pthread_mutex_t* m, const struct timespec* t)
    {
        verrou();
        return mutexTimedlock.get<int (*) (pthread_mutex_t*, const struct timespec*)>() (m, t);
    }
    int pthread_mutex_clocklock (pthread_mutex_t* m, clockid_t h, const struct timespec* t)
    {
        verrou();
        return mutexClocklock.get<int (*) (pthread_mutex_t*, clockid_t, const struct timespec*)>() (m, h, t);
    }
    int pthread_rwlock_rdlock (pthread_rwlock_t* l)
    {
        verrou();
        return rwRd.get<int (*) (pthread_rwlock_t*)>() (l);
    }
    int pthread_rwlock_wrlock (pthread_rwlock_t* l)
    {
        verrou();
        return rwWr.get<int (*) (pthread_rwlock_t*)>() (l);
    }
    int pthread_rwlock_timedrdlock (pthread_rwlock_t* l, const struct timespec* t)
    {
        verrou();
        return rwTimedRd.get<int (*) (pthread_rwlock_t*, const struct timespec*)>() (l, t);
    }
    int pthread_rwlock_timedwrlock (pthread_rwlock_t* l, const struct timespec* t)
    {
        verrou();
        return rwTimedWr.get<int (*) (pthread_rwlock_t*, const struct timespec*)>() (l, t);
    }
    int pthread_rwlock_clockrdlock (pthread_rwlock_t* l, clockid_t h, const struct timespec* t)
    {
        verrou();
        return rwClockRd.get<int (*) (pthread_rwlock_t*, clockid_t, const struct timespec*)>() (l, h, t);
    }
    int pthread_rwlock_clockwrlock (pthread_rwlock_t* l, clockid_t h, const struct timespec* t)
    {
        verrou();
        return rwClockWr.get<int (*) (pthread_rwlock_t*, clockid_t, const struct timespec*)>() (l, h, t);
    }
    int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
    {
        verrou();
        return condWait.get<int (*) (pthread_cond_t*, pthread_mutex_t*)>() (c, m);
    }
    int pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
    {
        verrou();
        return condTimedwait.get<int (*) (pthread_cond_t*, pthread_mutex_t*, const struct timespec*)>() (c, m, t);
    }
    int pthread_cond_clockwait (pthread_cond_t* c, pthread_mutex_t* m, clockid_t h, const struct timespec* t)
    {
        verrou();
        return condClockwait.get<int (*) (pthread_cond_t*, pthread_mutex_t*, clockid_t, const struct timespec*)>() (c, m, h, t);
    }
    int sem_wait (sem_t* s)
    {
        verrou();
        return semWait.get<int (*) (sem_t*)>() (s);
    }
    int sem_timedwait (sem_t* s, const struct timespec* t)
    {
        verrou();
        return semTimedwait.get<int (*) (sem_t*, const struct timespec*)>() (s, t);
    }
    int sem_clockwait (sem_t* s, clockid_t h, const struct timespec* t)
    {
        verrou();
        return semClockwait.get<int (*) (sem_t*, clockid_t, const struct timespec*)>() (s, h, t);
    }

    // Every system call made through the C library's wrapper: the futex waits
    // count as locks, the rest passes untouched (up to six arguments, as the
    // kernel takes).
    long syscall (long numero, ...)
    {
        va_list liste;
        va_start (liste, numero);
        long a[6];
        for (auto& x : a)
            x = va_arg (liste, long);
        va_end (liste);
        if ((numero == SYS_futex && futexQuiAttend (a[1]))
#ifdef SYS_futex_waitv
            || numero == SYS_futex_waitv
#endif
        )
            verrou();
        return appelSysteme.get<long (*) (long, ...)>() (numero, a[0], a[1], a[2], a[3], a[4], a[5]);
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

// Over-aligned types: the same, through aligned allocation.
void* operator new (std::size_t n, std::align_val_t a)
{
    if (void* p = aligned_alloc (static_cast<std::size_t> (a), n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t n, std::align_val_t a) { return operator new (n, a); }
void* operator new (std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return aligned_alloc (static_cast<std::size_t> (a), n == 0 ? 1 : n);
}
void* operator new[] (std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return aligned_alloc (static_cast<std::size_t> (a), n == 0 ? 1 : n);
}
void operator delete (void* p, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { free (p); }
