/*
 * Takes the place of the C library's entry points for memory, locks, sleeps and input/output, and
 * of C++'s new and delete, to count what a thread marked as audio calls. A test marks a thread by
 * keeping a FilAudio alive on it; the replaced functions pass through compter(), which tests that
 * mark and adds to one of five counters shared by the whole process. The real work is then done by
 * the C library: through its __libc_ names for memory, through addresses held in Reel objects for
 * the rest. The test reads the totals, and resets them, through Surveillance's static functions.
 */
#include "Surveillance.h"

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <initializer_list>
#include <linux/futex.h>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/epoll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C"
{
    // Linked by name instead of being looked up through a Reel: dlsym() may itself allocate, which
    // would come back into the malloc() below, and memory is asked for before the Reel objects
    // exist.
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
// One mark per thread, false at first, so the test's own thread can allocate and lock as it likes
// while a marked thread is being watched.
thread_local bool surFilAudio = false;
// Constant-initialised, so the functions below can use them before any constructor has run. They
// are not kept per thread: two marked threads that allocate 3 times each give a total of 6.
std::atomic<long> nbAllocations { 0 }, nbLiberations { 0 }, nbVerrous { 0 }, nbSommeils { 0 }, nbEntreesSorties { 0 };

// With TAMBREL_PILE set, every counted call prints its stack to stderr, to
// find the culprit. Printing writes: the thread is unmarked meanwhile.
const bool pile = std::getenv ("TAMBREL_PILE") != nullptr;

// Called by compter() once the call has been counted. Taking the mark off is what stops the
// recursion: write() below is ours too, and on a marked thread it would count itself, print its
// stack, write again, and so on without end.
void montrerPile() noexcept
{
    // At most the 24 innermost calls; the outer ones of a deeper stack are left out.
    void* adresses[24];
    const bool avant = surFilAudio;
    surFilAudio = false;
    const int n = backtrace (adresses, 24);
    // Writes straight to the descriptor. backtrace_symbols() would return its text in allocated
    // memory instead.
    backtrace_symbols_fd (adresses, n, STDERR_FILENO);
    (void)write (STDERR_FILENO, "--\n", 3);
    // From here on the thread's calls count again, starting with the one being reported once it
    // goes on to the C library.
    surFilAudio = avant;
}

// The one place where a call is counted. An unmarked thread pays for a test of its own flag and
// touches no shared memory.
inline void compter (std::atomic<long>& compteur) noexcept
{
    if (surFilAudio)
    {
        // Relaxed is enough for a sum: no increment is lost, and no other data is published
        // through the counter. A test that wants the final total must first join the thread, or
        // synchronise with it in some other way.
        compteur.fetch_add (1, std::memory_order_relaxed);
        if (pile)
            montrerPile();
    }
}

inline void allocation() noexcept { compter (nbAllocations); }
// Also serves condition variables, semaphores and the futex waits of syscall(): whatever may make
// the thread wait for another one goes into the same total.
inline void verrou() noexcept { compter (nbVerrous); }

// The real function behind one of ours. Looked up once, without a guarded
// static: the C++ runtime's guard itself may wait in futex(), which comes here.
// Condition variables have two versions in glibc; the current one is wanted.
// Constructed before any other object of the process (AVANT_TOUT): another
// one's initialisation may already open a file or take a lock.
// Each one chains itself into a list, so that all are looked up before main.
struct Reel
{
    // Kept as a pointer, not copied: the text must live as long as the object, as the string
    // literals below do.
    const char* nom;
    // Null when any version will do; get() then goes straight to dlsym().
    const char* version;
    Reel* suivant;
    // Null until looked up. A name that the C library does not have leaves it null, and get() then
    // searches again at the next call.
    std::atomic<void*> adresse { nullptr };

    // Constant-initialised to null, so it is ready before the first constructor links itself in,
    // whatever the order of construction.
    static inline Reel* premier = nullptr;

    // Puts itself at the head: with A built before B, the list reads B, then A. Nothing is ever
    // unlinked, so a Reel must live as long as the process.
    explicit Reel (const char* n, const char* v = nullptr) : nom (n), version (v), suivant (premier) { premier = this; }

    // F is a pointer to function here, and it must match the real signature exactly: the cast
    // checks nothing.
    template <typename F>
    F get() noexcept
    {
        // Two threads may both find null and both search. They get the same address, so the second
        // store changes nothing and no lock is needed, which matters since taking one would lead
        // back here.
        void* f = adresse.load (std::memory_order_acquire);
        if (f == nullptr)
        {
            // RTLD_NEXT searches only the objects loaded after this one. The default search would
            // find our own function first, and it would call itself forever.
            f = version != nullptr ? dlvsym (RTLD_NEXT, nom, version) : nullptr;
            // Reached without a version, or when the library does not offer the one asked for, as
            // symbol versions differ between architectures.
            if (f == nullptr)
                f = dlsym (RTLD_NEXT, nom);
            adresse.store (f, std::memory_order_release);
        }
        return reinterpret_cast<F> (f);
    }
};

// Lower numbers are constructed first, and those up to 100 are reserved for the implementation, so
// 101 is the earliest a program may ask for.
#define AVANT_TOUT __attribute__ ((init_priority (101)))
Reel mutexLock AVANT_TOUT { "pthread_mutex_lock" }, mutexTimedlock AVANT_TOUT { "pthread_mutex_timedlock" },
    mutexClocklock AVANT_TOUT { "pthread_mutex_clocklock" }, rwRd AVANT_TOUT { "pthread_rwlock_rdlock" },
    rwWr AVANT_TOUT { "pthread_rwlock_wrlock" }, rwTimedRd AVANT_TOUT { "pthread_rwlock_timedrdlock" },
    rwTimedWr AVANT_TOUT { "pthread_rwlock_timedwrlock" }, rwClockRd AVANT_TOUT { "pthread_rwlock_clockrdlock" },
    rwClockWr AVANT_TOUT { "pthread_rwlock_clockwrlock" }, condWait AVANT_TOUT { "pthread_cond_wait", "GLIBC_2.3.2" },
    condTimedwait AVANT_TOUT { "pthread_cond_timedwait", "GLIBC_2.3.2" }, condClockwait AVANT_TOUT { "pthread_cond_clockwait" },
    semWait AVANT_TOUT { "sem_wait" }, semTimedwait AVANT_TOUT { "sem_timedwait" }, semClockwait AVANT_TOUT { "sem_clockwait" },
    appelSysteme AVANT_TOUT { "syscall" };

// Sleeps. The C library's usleep() and sleep() reach its nanosleep() inside
// it, past ours: each entry point is replaced on its own.
Reel rNanosleep AVANT_TOUT { "nanosleep" }, rClockNanosleep AVANT_TOUT { "clock_nanosleep" }, rUsleep AVANT_TOUT { "usleep" },
    rSleep AVANT_TOUT { "sleep" };

// Files, pipes and sockets. fopen() too opens inside the C library, and stdio
// writes inside it: fwrite() is where the C++ streams hand their text over.
Reel rRead AVANT_TOUT { "read" }, rWrite AVANT_TOUT { "write" }, rSend AVANT_TOUT { "send" }, rSendto AVANT_TOUT { "sendto" },
    rSendmsg AVANT_TOUT { "sendmsg" }, rRecv AVANT_TOUT { "recv" }, rRecvfrom AVANT_TOUT { "recvfrom" },
    rRecvmsg AVANT_TOUT { "recvmsg" }, rOpen AVANT_TOUT { "open" }, rOpen64 AVANT_TOUT { "open64" },
    rOpenat AVANT_TOUT { "openat" }, rFopen AVANT_TOUT { "fopen" }, rFopen64 AVANT_TOUT { "fopen64" },
    rFwrite AVANT_TOUT { "fwrite" }, rPoll AVANT_TOUT { "poll" }, rPpoll AVANT_TOUT { "ppoll" }, rSelect AVANT_TOUT { "select" },
    rPselect AVANT_TOUT { "pselect" }, rEpollWait AVANT_TOUT { "epoll_wait" }, rEpollPwait AVANT_TOUT { "epoll_pwait" },
    rConnect AVANT_TOUT { "connect" };
// Their fortified entry points (what code built with -D_FORTIFY_SOURCE calls
// when it cannot prove the buffer big enough), replaced on their own too.
Reel rReadChk AVANT_TOUT { "__read_chk" }, rRecvChk AVANT_TOUT { "__recv_chk" }, rRecvfromChk AVANT_TOUT { "__recvfrom_chk" },
    rPollChk AVANT_TOUT { "__poll_chk" }, rPpollChk AVANT_TOUT { "__ppoll_chk" }, rOpen2 AVANT_TOUT { "__open_2" },
    rOpen64_2 AVANT_TOUT { "__open64_2" }, rOpenat2 AVANT_TOUT { "__openat_2" };

// Looked up before main, so that no audio thread pays for dlsym.
[[maybe_unused]] const bool resolus = [] {
    // This variable has the default priority, which comes after 101: every Reel of the list is
    // already constructed when the loop runs.
    for (Reel* r = Reel::premier; r != nullptr; r = r->suivant)
        r->get<void*>();
    // The value tells nothing; the variable exists so that its initialiser runs the loop.
    return true;
}();

// Counts the call, then makes it.
template <typename F, typename... A>
auto appeler (std::atomic<long>& compteur, Reel& reel, A... arguments)
{
    // Counted before the call, so one that fails, or that blocks for long, is in the total
    // already. It also keeps errno right: whatever printing a stack does to it happens before the
    // real function sets it.
    compter (compteur);
    // F is a function type here, not a pointer, hence F*. The arguments were taken by value and
    // are converted to F's own parameter types at this call; the result goes back untouched.
    return reel.get<F*>() (arguments...);
}

// The mode argument of open(), present only when a file may be created.
bool avecMode (int drapeaux) { return (drapeaux & O_CREAT) != 0 || (drapeaux & O_TMPFILE) == O_TMPFILE; }

// The futex operations that put the caller to sleep (std::atomic::wait and
// the C++ runtime's own waits go through syscall()).
bool futexQuiAttend (long operation) noexcept
{
    // The mask removes the private and realtime flags, which are added to the operation. A private
    // wait is 0 | 128 = 128 and becomes 0, FUTEX_WAIT; a private wake is 1 | 128 = 129 and becomes
    // 1, FUTEX_WAKE, which falls to the default.
    switch (operation & FUTEX_CMD_MASK)
    {
        case FUTEX_WAIT:
        case FUTEX_WAIT_BITSET:
        case FUTEX_LOCK_PI:
        case FUTEX_WAIT_REQUEUE_PI:
#ifdef FUTEX_LOCK_PI2
        // Newer than the others, so the kernel headers in use may not define it.
        case FUTEX_LOCK_PI2:
#endif
            return true;
        // Wakes, requeues and the try form return without sleeping, so they are not locks for this
        // count.
        default:
            return false;
    }
}
} // namespace

namespace tambrel::essai
{
// Marks the thread that constructs it, so it must be created on the audio thread itself and
// destroyed there.
Surveillance::FilAudio::FilAudio() { surFilAudio = true; }
// The mark is a flag, not a depth: with two of these alive on one thread, the first to end takes
// the mark off.
Surveillance::FilAudio::~FilAudio() { surFilAudio = false; }
long Surveillance::allocations() { return nbAllocations.load(); }
long Surveillance::liberations() { return nbLiberations.load(); }
long Surveillance::verrous() { return nbVerrous.load(); }
long Surveillance::sommeils() { return nbSommeils.load(); }
long Surveillance::entreesSorties() { return nbEntreesSorties.load(); }
void Surveillance::remettreAZero()
{
    // Five separate stores, not one step: a marked thread running meanwhile may leave some
    // counters at zero and others already above it. Reset before the watched code starts.
    for (auto* c : { &nbAllocations, &nbLiberations, &nbVerrous, &nbSommeils, &nbEntreesSorties })
        *c = 0;
}
} // namespace tambrel::essai

extern "C"
{
    void* malloc (size_t n)
    {
        allocation();
        return __libc_malloc (n);
    }
    void free (void* p)
    {
        // Freeing null does nothing and is common, as in the delete of an empty pointer, so it
        // does not count.
        if (p != nullptr)
            compter (nbLiberations);
        __libc_free (p);
    }
    void* calloc (size_t a, size_t b)
    {
        allocation();
        return __libc_calloc (a, b);
    }
    void* realloc (void* p, size_t n)
    {
        // One allocation whatever happens: growing in place, moving, or releasing with a size of
        // 0. The old block's release inside the C library does not show among the liberations.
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
        // memalign() does not require the size to be a multiple of the alignment. The aligned
        // operator new below relies on that when it asks for 1 byte aligned on 32, for example.
        return __libc_memalign (a, n);
    }
    int posix_memalign (void** p, size_t a, size_t n)
    {
        allocation();
        *p = __libc_memalign (a, n);
        // This function reports failure by its result, where the others return null.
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
        // Every lock counts, even one that is free and taken at once: what is watched is the call,
        // not whether it had to wait. The try forms, which never wait, have no replacement here.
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
        // The wait counts once. The mutex is released and taken back inside the C library, without
        // passing through pthread_mutex_lock() above.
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
        // Counts even when the semaphore is above zero and the call returns at once.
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
        // All six are read whatever the number, since the count of arguments depends on the system
        // call; the kernel ignores those it does not use.
        long a[6];
        for (auto& x : a)
            x = va_arg (liste, long);
        va_end (liste);
        // For a futex, a[0] is the address of the word and a[1] the operation. futex_waitv has no
        // operation to check, as waiting is all it does. Its number is missing from older headers,
        // hence the guard.
        if ((numero == SYS_futex && futexQuiAttend (a[1]))
#ifdef SYS_futex_waitv
            || numero == SYS_futex_waitv
#endif
        )
            verrou();
        // Called as variadic, like the function it stands for, so the arguments are passed the way
        // it expects.
        return appelSysteme.get<long (*) (long, ...)>() (numero, a[0], a[1], a[2], a[3], a[4], a[5]);
    }

    // Sleeps. (std::this_thread::sleep_for and juce::Thread::sleep call nanosleep.)
    int nanosleep (const timespec* duree, timespec* reste)
    {
        // decltype takes the signature from the system header's declaration, so the type used for
        // the real function cannot drift from it.
        return appeler<decltype (nanosleep)> (nbSommeils, rNanosleep, duree, reste);
    }
    int clock_nanosleep (clockid_t h, int drapeaux, const timespec* t, timespec* reste)
    {
        // Returns its error number directly instead of setting errno; passing the result through
        // keeps that.
        return appeler<decltype (clock_nanosleep)> (nbSommeils, rClockNanosleep, h, drapeaux, t, reste);
    }
    int usleep (useconds_t us) { return appeler<decltype (usleep)> (nbSommeils, rUsleep, us); }
    unsigned int sleep (unsigned int s) { return appeler<decltype (sleep)> (nbSommeils, rSleep, s); }

    // Files, pipes and sockets.
    ssize_t read (int f, void* b, size_t n) { return appeler<decltype (read)> (nbEntreesSorties, rRead, f, b, n); }
    // montrerPile() comes through here as well, unmarked, so its output is not counted.
    ssize_t write (int f, const void* b, size_t n) { return appeler<decltype (write)> (nbEntreesSorties, rWrite, f, b, n); }
    ssize_t send (int f, const void* b, size_t n, int d)
    {
        return appeler<decltype (send)> (nbEntreesSorties, rSend, f, b, n, d);
    }
    ssize_t sendto (int f, const void* b, size_t n, int d, const sockaddr* a, socklen_t l)
    {
        return appeler<decltype (sendto)> (nbEntreesSorties, rSendto, f, b, n, d, a, l);
    }
    ssize_t sendmsg (int f, const msghdr* m, int d) { return appeler<decltype (sendmsg)> (nbEntreesSorties, rSendmsg, f, m, d); }
    ssize_t recv (int f, void* b, size_t n, int d) { return appeler<decltype (recv)> (nbEntreesSorties, rRecv, f, b, n, d); }
    ssize_t recvfrom (int f, void* __restrict b, size_t n, int d, sockaddr* __restrict a, socklen_t* __restrict l)
    {
        return appeler<decltype (recvfrom)> (nbEntreesSorties, rRecvfrom, f, b, n, d, a, l);
    }
    ssize_t recvmsg (int f, msghdr* m, int d) { return appeler<decltype (recvmsg)> (nbEntreesSorties, rRecvmsg, f, m, d); }
    int open (const char* chemin, int drapeaux, ...)
    {
        va_list liste;
        va_start (liste, drapeaux);
        // Reading an argument the caller did not pass is undefined, hence the test. O_TMPFILE
        // contains the O_DIRECTORY bit, so avecMode() compares all its bits: opening a folder with
        // O_DIRECTORY alone gives mode 0.
        const int mode = avecMode (drapeaux) ? va_arg (liste, int) : 0;
        va_end (liste);
        // The type is spelled out with its "...", so that mode travels as a variadic argument. It
        // is passed even when it is 0 and unused.
        return appeler<int (const char*, int, ...)> (nbEntreesSorties, rOpen, chemin, drapeaux, mode);
    }
    int open64 (const char* chemin, int drapeaux, ...)
    {
        va_list liste;
        va_start (liste, drapeaux);
        const int mode = avecMode (drapeaux) ? va_arg (liste, int) : 0;
        va_end (liste);
        return appeler<int (const char*, int, ...)> (nbEntreesSorties, rOpen64, chemin, drapeaux, mode);
    }
    int openat (int dossier, const char* chemin, int drapeaux, ...)
    {
        va_list liste;
        va_start (liste, drapeaux);
        const int mode = avecMode (drapeaux) ? va_arg (liste, int) : 0;
        va_end (liste);
        return appeler<int (int, const char*, int, ...)> (nbEntreesSorties, rOpenat, dossier, chemin, drapeaux, mode);
    }
    FILE* fopen (const char* __restrict chemin, const char* __restrict mode)
    {
        return appeler<decltype (fopen)> (nbEntreesSorties, rFopen, chemin, mode);
    }
    FILE* fopen64 (const char* __restrict chemin, const char* __restrict mode)
    {
        return appeler<decltype (fopen64)> (nbEntreesSorties, rFopen64, chemin, mode);
    }
    size_t fwrite (const void* __restrict b, size_t taille, size_t n, FILE* __restrict f)
    {
        // Counts each call, including one whose text only fills stdio's buffer and reaches no file
        // yet.
        return appeler<decltype (fwrite)> (nbEntreesSorties, rFwrite, b, taille, n, f);
    }
    // The delay is not looked at: a poll with 0, which returns at once, counts like one that
    // waits.
    int poll (pollfd* f, nfds_t n, int delai) { return appeler<decltype (poll)> (nbEntreesSorties, rPoll, f, n, delai); }
    int ppoll (pollfd* f, nfds_t n, const timespec* t, const sigset_t* s)
    {
        return appeler<decltype (ppoll)> (nbEntreesSorties, rPpoll, f, n, t, s);
    }
    int select (int n, fd_set* __restrict l, fd_set* __restrict e, fd_set* __restrict x, timeval* __restrict t)
    {
        return appeler<decltype (select)> (nbEntreesSorties, rSelect, n, l, e, x, t);
    }
    int pselect (int n, fd_set* __restrict l, fd_set* __restrict e, fd_set* __restrict x, const timespec* __restrict t,
                 const sigset_t* __restrict s)
    {
        return appeler<decltype (pselect)> (nbEntreesSorties, rPselect, n, l, e, x, t, s);
    }
    int epoll_wait (int f, epoll_event* e, int n, int delai)
    {
        return appeler<decltype (epoll_wait)> (nbEntreesSorties, rEpollWait, f, e, n, delai);
    }
    int epoll_pwait (int f, epoll_event* e, int n, int delai, const sigset_t* s)
    {
        return appeler<decltype (epoll_pwait)> (nbEntreesSorties, rEpollPwait, f, e, n, delai, s);
    }
    int connect (int f, const sockaddr* a, socklen_t l)
    {
        return appeler<decltype (connect)> (nbEntreesSorties, rConnect, f, a, l);
    }

    // Fortified forms: the last argument is the size the caller's buffer has.
    ssize_t __read_chk (int f, void* b, size_t n, size_t taille)
    {
        // The real function makes the check and ends the process when n exceeds taille, for
        // example 100 bytes asked into a buffer of 64. The count is made before that.
        return appeler<ssize_t (int, void*, size_t, size_t)> (nbEntreesSorties, rReadChk, f, b, n, taille);
    }
    ssize_t __recv_chk (int f, void* b, size_t n, size_t taille, int d)
    {
        return appeler<ssize_t (int, void*, size_t, size_t, int)> (nbEntreesSorties, rRecvChk, f, b, n, taille, d);
    }
    ssize_t __recvfrom_chk (int f, void* b, size_t n, size_t taille, int d, sockaddr* a, socklen_t* l)
    {
        return appeler<ssize_t (int, void*, size_t, size_t, int, sockaddr*, socklen_t*)> (nbEntreesSorties, rRecvfromChk, f, b, n,
                                                                                          taille, d, a, l);
    }
    int __poll_chk (pollfd* f, nfds_t n, int delai, size_t taille)
    {
        return appeler<int (pollfd*, nfds_t, int, size_t)> (nbEntreesSorties, rPollChk, f, n, delai, taille);
    }
    int __ppoll_chk (pollfd* f, nfds_t n, const timespec* t, const sigset_t* s, size_t taille)
    {
        return appeler<int (pollfd*, nfds_t, const timespec*, const sigset_t*, size_t)> (nbEntreesSorties, rPpollChk, f, n, t, s,
                                                                                         taille);
    }
    int __open_2 (const char* chemin, int drapeaux)
    {
        // These forms have no mode: they are for calls written with two arguments.
        return appeler<int (const char*, int)> (nbEntreesSorties, rOpen2, chemin, drapeaux);
    }
    int __open64_2 (const char* chemin, int drapeaux)
    {
        return appeler<int (const char*, int)> (nbEntreesSorties, rOpen64_2, chemin, drapeaux);
    }
    int __openat_2 (int dossier, const char* chemin, int drapeaux)
    {
        return appeler<int (int, const char*, int)> (nbEntreesSorties, rOpenat2, dossier, chemin, drapeaux);
    }
}

// operator new and delete go through malloc and free above; these make sure
// every form is counted even if the C++ runtime was built to bypass them.
void* operator new (std::size_t n)
{
    // malloc() may return null for a size of 0, while new must give a real pointer. Asking for 1
    // byte leaves null with a single meaning, failure. The call reaches our malloc(), which counts
    // it once.
    if (void* p = malloc (n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}
// Counts once and throws on failure too, since it only forwards.
void* operator new[] (std::size_t n) { return operator new (n); }
// Calls malloc() directly, not the throwing form: failure comes back as null.
void* operator new (std::size_t n, const std::nothrow_t&) noexcept { return malloc (n == 0 ? 1 : n); }
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept { return malloc (n == 0 ? 1 : n); }
// Memory from every new here comes from the C library's heap, so free() fits them all, and
// deleting null is not counted.
void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
// The size the compiler passes is not needed: the heap knows its blocks.
void operator delete (void* p, std::size_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t) noexcept { free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { free (p); }

// Over-aligned types: the same, through aligned allocation.
void* operator new (std::size_t n, std::align_val_t a)
{
    // The same rule for 0 as the plain form. With an alignment of 64 and n = 0, this asks for 1
    // byte at an address that is a multiple of 64.
    if (void* p = aligned_alloc (static_cast<std::size_t> (a), n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t n, std::align_val_t a) { return operator new (n, a); }
void* operator new (std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    // Null on failure, with nothing thrown, as noexcept requires.
    return aligned_alloc (static_cast<std::size_t> (a), n == 0 ? 1 : n);
}
void* operator new[] (std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return aligned_alloc (static_cast<std::size_t> (a), n == 0 ? 1 : n);
}
// Blocks from aligned_alloc() are released by the ordinary free(), so the alignment can be ignored
// here and in the forms that follow.
void operator delete (void* p, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { free (p); }
