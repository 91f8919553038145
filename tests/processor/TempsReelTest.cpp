/*
 * Proves that processing a block allocates, frees, locks, sleeps and does I/O not once on the
 * audio thread. A detector counts such calls by family, but only on threads marked by a FilAudio
 * object; the first test runs a long table of calls to show that the detector notices them on a
 * marked thread and ignores them elsewhere. The other two play audio on a marked thread while the
 * test thread disturbs the processor, then require all counters to be zero. The counters are
 * shared between threads, so they are reset after the setup and before playback, and read once
 * playback has been stopped.
 */
#include "Attendre.h"
#include "Compagnon.h"
#include "Lecture.h"
#include "editor/PluginEditor.h"
#include "PortsEssai.h"
#include "Pret.h"
#include "Signaux.h"
#include "Surveillance.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <malloc.h>
#include <mutex>
#include <poll.h>
#include <random>
#include <semaphore.h>
#include <shared_mutex>
#include <sys/epoll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace essai = tambrel::essai;

namespace
{
// Keeps the compiler from dropping an allocation it can see is never used.
void garder (void* p) { asm volatile("" : : "g"(p) : "memory"); }

// What `appel` adds to one of the detector's counters.
template <typename F>
long ajout (long (*compteur)(), F&& appel)
{
    // A difference rather than a reset, so measuring one call leaves what other code has already
    // counted untouched.
    const long avant = compteur();
    appel();
    return compteur() - avant;
}

// Absolute deadline `ns` nanoseconds from now, on the clock the timed call will use. The carry is
// needed because those calls refuse a tv_nsec of a full second or more: 999,500,000 + 1,000,000
// becomes one more second and 500,000 ns.
timespec dans (clockid_t horloge, long ns)
{
    timespec t {};
    clock_gettime (horloge, &t);
    t.tv_nsec += ns;
    t.tv_sec += t.tv_nsec / 1000000000L;
    t.tv_nsec %= 1000000000L;
    return t;
}

// What freeing a block from `allouer` with `liberer` adds to the frees' counter.
template <typename A, typename L>
long liberation (A allouer, L liberer)
{
    // Allocated before the count starts. The pointer then passes through garder, so the compiler
    // cannot remove the pair of allocation and release and leave nothing to count.
    void* p = allouer();
    garder (p);
    return ajout (&essai::Surveillance::liberations, [&] { liberer (p); });
}

// Two ends that never block: a pipe, or a pair of connected local sockets.
struct Bouts
{
    int f[2] { -1, -1 };
    explicit Bouts (bool prises)
    {
        // Both calls fill f so that what is written to f[1] is read from f[0]. The cases can
        // therefore treat f[0] as the reading end and f[1] as the writing end without knowing
        // which kind they got.
        const int r = prises ? socketpair (AF_UNIX, SOCK_STREAM, 0, f) : pipe (f);
        EXPECT_EQ (r, 0);
    }
    ~Bouts()
    {
        close (f[0]);
        close (f[1]);
    }
};

// What one I/O call adds, made on a pipe (or sockets) holding one byte to read.
template <typename F>
long entreeSortie (bool prises, F&& appel)
{
    Bouts b (prises);
    char c = 1;
    // The waiting byte lets the reading calls return at once. It is written before the count
    // starts, so on a marked thread this write does not pass for the call being measured.
    EXPECT_EQ (::write (b.f[1], &c, 1), 1);
    return ajout (&essai::Surveillance::entreesSorties, [&] { appel (b.f[0], b.f[1]); });
}

// A fortified entry point of the C library (declared by its headers only in
// fortified builds), as the dynamic linker resolves a call to it.
template <typename F>
F* fortifiee (const char* nom)
{
    // The search follows the default library order, so a definition that stands in front of the C
    // library's is the one found. F must spell out the exact signature, since the cast checks
    // nothing.
    return reinterpret_cast<F*> (dlsym (RTLD_DEFAULT, nom));
}

long ouverture (const std::function<int()>& ouvrir)
{
    int f = -1;
    // Only the opening is inside the measured call; the descriptor is kept so that it can be
    // closed afterwards, outside the count.
    const long n = ajout (&essai::Surveillance::entreesSorties, [&] { f = ouvrir(); });
    close (f);
    return n;
}

long ouvertureFichier (FILE* (*ouvrir) (const char*, const char*))
{
    FILE* f = nullptr;
    // The same for streams, with a plain function pointer so that fopen and fopen64 can be passed
    // directly.
    const long n = ajout (&essai::Surveillance::entreesSorties, [&] { f = ouvrir ("/dev/null", "r"); });
    if (f != nullptr)
        fclose (f);
    return n;
}

// Marks the thread while the processor runs each block, and counts in `ecoutes`
// the marked blocks Auto recorded: a zero measured while Auto is idle would not
// say that listening is real-time safe.
std::function<void (const std::function<void()>&)> surveiller (const velmoro::autoreglage::Auto& a, std::atomic<long>& ecoutes)
{
    // The closure keeps references to `a` and `ecoutes`, so both must outlive the player that
    // calls it.
    return [&a, &ecoutes] (const std::function<void()>& traiter) {
        // Progress is read before the mark is set and again after the inner scope has removed it,
        // so only the processing itself is measured. Once the recording is full progress stops
        // growing, and later blocks no longer add to `ecoutes`.
        const float avant = a.progression();
        {
            essai::Surveillance::FilAudio fil;
            traiter();
        }
        if (a.progression() > avant)
            ++ecoutes;
    };
}

// Nothing of any family on the audio thread.
void rienSurLeFilAudio()
{
    using S = essai::Surveillance;
    // These are totals since the last reset, not differences. A caller must reset the counters
    // after its setup, and stop the marked thread before calling this.
    EXPECT_EQ (S::allocations(), 0);
    EXPECT_EQ (S::liberations(), 0);
    EXPECT_EQ (S::verrous(), 0);
    EXPECT_EQ (S::sommeils(), 0);
    EXPECT_EQ (S::entreesSorties(), 0);
}

struct Cas
{
    const char* quoi;
    long (*compteur)();
    std::function<long()> mesure; // what the call of interest added
};

// Every way to allocate, free, wait, sleep or do I/O that the C library, the
// C++ runtime and JUCE offer on Linux; each case returns at once when nothing
// else runs.
std::vector<Cas> appels()
{
    using S = essai::Surveillance;
    // The counters are handed around as function pointers and captured by value, so the cases
    // remain valid after this function has returned.
    auto a = &S::allocations, lib = &S::liberations, v = &S::verrous, dort = &S::sommeils, es = &S::entreesSorties;
    // The sized and aligned forms of delete below must repeat the size and alignment given here,
    // 24 bytes or 256 aligned on 128, or the behaviour is undefined.
    auto octets = [] { return ::operator new (24); };
    auto tableau = [] { return ::operator new[] (24); };
    auto aligne = [] { return ::operator new (256, std::align_val_t (128)); };
    auto tableauAligne = [] { return ::operator new[] (256, std::align_val_t (128)); };
    const auto a128 = std::align_val_t (128);
    const std::nothrow_t sansExc;
    // A table, one call per line.
    // clang-format off
    return {
        { "malloc", a, [a] { void* p = nullptr; const long n = ajout (a, [&] { garder (p = malloc (24)); }); free (p); return n; } },
        { "calloc", a, [a] { void* p = nullptr; const long n = ajout (a, [&] { garder (p = calloc (3, 8)); }); free (p); return n; } },
        { "realloc", a, [a] {
              // The first block is set up outside the count, so only the growth is measured. The
              // final free uses the pointer realloc returned, because the old one may no longer be
              // valid.
              void* p = malloc (8);
              const long n = ajout (a, [&] { garder (p = realloc (p, 100000)); });
              free (p);
              return n; } },
        { "aligned_alloc", a, [a] { void* p = nullptr; const long n = ajout (a, [&] { garder (p = aligned_alloc (64, 128)); }); free (p); return n; } },
        { "posix_memalign", a, [a] { void* p = nullptr; const long n = ajout (a, [&] { garder (posix_memalign (&p, 64, 128) == 0 ? p : nullptr); }); free (p); return n; } },
        { "memalign", a, [a] { void* p = nullptr; const long n = ajout (a, [&] { garder (p = memalign (64, 128)); }); free (p); return n; } },
        { "valloc", a, [a] { void* p = nullptr; const long n = ajout (a, [&] { garder (p = valloc (128)); }); free (p); return n; } },
        { "pvalloc", a, [a] { void* p = nullptr; const long n = ajout (a, [&] { garder (p = pvalloc (128)); }); free (p); return n; } },
        { "operator new", a, [a] { std::unique_ptr<int> p; return ajout (a, [&] { p = std::make_unique<int> (3); garder (p.get()); }); } },
        { "operator new, aligned", a, [a] {
              // An alignment of 128 is beyond what plain operator new guarantees on this platform,
              // so make_unique has to go through the aligned overload.
              struct alignas (128) Large { float x[32]; };
              std::unique_ptr<Large> p;
              return ajout (a, [&] { p = std::make_unique<Large>(); garder (p.get()); }); } },
        { "std::vector", a, [a] { std::vector<int> w; return ajout (a, [&] { w.resize (100); garder (w.data()); }); } },

        { "free", lib, [] { return liberation ([] { return malloc (24); }, [] (void* p) { free (p); }); } },
        { "operator delete", lib, [=] { return liberation (octets, [] (void* p) { ::operator delete (p); }); } },
        { "operator delete[]", lib, [=] { return liberation (tableau, [] (void* p) { ::operator delete[] (p); }); } },
        { "operator delete, sized", lib, [=] { return liberation (octets, [] (void* p) { ::operator delete (p, 24); }); } },
        { "operator delete[], sized", lib, [=] { return liberation (tableau, [] (void* p) { ::operator delete[] (p, 24); }); } },
        { "operator delete, nothrow", lib, [=] { return liberation (octets, [=] (void* p) { ::operator delete (p, sansExc); }); } },
        { "operator delete[], nothrow", lib, [=] { return liberation (tableau, [=] (void* p) { ::operator delete[] (p, sansExc); }); } },
        { "operator delete, aligned", lib, [=] { return liberation (aligne, [=] (void* p) { ::operator delete (p, a128); }); } },
        { "operator delete[], aligned", lib, [=] { return liberation (tableauAligne, [=] (void* p) { ::operator delete[] (p, a128); }); } },
        { "operator delete, sized, aligned", lib, [=] { return liberation (aligne, [=] (void* p) { ::operator delete (p, 256, a128); }); } },
        { "operator delete[], sized, aligned", lib, [=] { return liberation (tableauAligne, [=] (void* p) { ::operator delete[] (p, 256, a128); }); } },
        { "operator delete, aligned, nothrow", lib, [=] { return liberation (aligne, [=] (void* p) { ::operator delete (p, a128, sansExc); }); } },
        { "operator delete[], aligned, nothrow", lib, [=] { return liberation (tableauAligne, [=] (void* p) { ::operator delete[] (p, a128, sansExc); }); } },
        { "std::unique_ptr", lib, [lib] { auto p = std::make_unique<int> (3); garder (p.get()); return ajout (lib, [&] { p.reset(); }); } },

        { "std::mutex", v, [v] { std::mutex m; const long n = ajout (v, [&] { m.lock(); }); m.unlock(); return n; } },
        { "juce::CriticalSection", v, [v] { juce::CriticalSection cs; const long n = ajout (v, [&] { cs.enter(); }); cs.exit(); return n; } },
        { "pthread_mutex_timedlock", v, [v] {
              pthread_mutex_t m;
              pthread_mutex_init (&m, nullptr);
              // pthread_mutex_timedlock measures its deadline on the real-time clock. Nobody else
              // holds the mutex, so the lock is taken at once and the millisecond is only an upper
              // bound.
              const auto t = dans (CLOCK_REALTIME, 1000000);
              const long n = ajout (v, [&] { pthread_mutex_timedlock (&m, &t); });
              pthread_mutex_unlock (&m);
              pthread_mutex_destroy (&m);
              return n; } },
        { "std::timed_mutex (pthread_mutex_clocklock)", v, [v] {
              std::timed_mutex m;
              // The result is dropped because nothing competes for the mutex; the unlock below
              // relies on the lock having been taken.
              const long n = ajout (v, [&] { (void) m.try_lock_for (std::chrono::milliseconds (1)); });
              m.unlock();
              return n; } },
        { "pthread_mutex_clocklock", v, [v] {
              pthread_mutex_t m;
              pthread_mutex_init (&m, nullptr);
              // The deadline is built on the clock that is passed to the call. A monotonic time
              // read against the real-time clock would mean a moment long past.
              const auto t = dans (CLOCK_MONOTONIC, 1000000);
              const long n = ajout (v, [&] { pthread_mutex_clocklock (&m, CLOCK_MONOTONIC, &t); });
              pthread_mutex_unlock (&m);
              pthread_mutex_destroy (&m);
              return n; } },
        { "std::shared_mutex, shared", v, [v] { std::shared_mutex m; const long n = ajout (v, [&] { m.lock_shared(); }); m.unlock_shared(); return n; } },
        { "std::shared_mutex", v, [v] { std::shared_mutex m; const long n = ajout (v, [&] { m.lock(); }); m.unlock(); return n; } },
        { "std::shared_timed_mutex, shared", v, [v] {
              std::shared_timed_mutex m;
              // Shared and exclusive locking are separate entry points of the C library, so each
              // has a case of its own.
              const long n = ajout (v, [&] { (void) m.try_lock_shared_for (std::chrono::milliseconds (1)); });
              m.unlock_shared();
              return n; } },
        { "std::shared_timed_mutex", v, [v] {
              std::shared_timed_mutex m;
              const long n = ajout (v, [&] { (void) m.try_lock_for (std::chrono::milliseconds (1)); });
              m.unlock();
              return n; } },
        { "pthread_rwlock_timedrdlock", v, [v] {
              pthread_rwlock_t l = PTHREAD_RWLOCK_INITIALIZER;
              // As with the mutexes, the lock is free and is taken immediately; the deadline must
              // be on the real-time clock for the timed forms and on the clock named in the call
              // for the clock forms.
              const auto t = dans (CLOCK_REALTIME, 1000000);
              const long n = ajout (v, [&] { pthread_rwlock_timedrdlock (&l, &t); });
              pthread_rwlock_unlock (&l);
              return n; } },
        { "pthread_rwlock_timedwrlock", v, [v] {
              pthread_rwlock_t l = PTHREAD_RWLOCK_INITIALIZER;
              const auto t = dans (CLOCK_REALTIME, 1000000);
              const long n = ajout (v, [&] { pthread_rwlock_timedwrlock (&l, &t); });
              pthread_rwlock_unlock (&l);
              return n; } },
        { "pthread_rwlock_clockrdlock", v, [v] {
              pthread_rwlock_t l = PTHREAD_RWLOCK_INITIALIZER;
              const auto t = dans (CLOCK_MONOTONIC, 1000000);
              const long n = ajout (v, [&] { pthread_rwlock_clockrdlock (&l, CLOCK_MONOTONIC, &t); });
              pthread_rwlock_unlock (&l);
              return n; } },
        { "pthread_rwlock_clockwrlock", v, [v] {
              pthread_rwlock_t l = PTHREAD_RWLOCK_INITIALIZER;
              const auto t = dans (CLOCK_MONOTONIC, 1000000);
              const long n = ajout (v, [&] { pthread_rwlock_clockwrlock (&l, CLOCK_MONOTONIC, &t); });
              pthread_rwlock_unlock (&l);
              return n; } },
        { "std::condition_variable::wait (pthread_cond_wait)", v, [v] {
              // The waker needs the mutex, which this thread holds until the
              // wait releases it: the wait happens, and ends, every time.
              std::mutex m;
              std::condition_variable cv;
              bool pret = false;
              std::unique_lock<std::mutex> l (m);
              std::thread reveil ([&] {
                  const std::lock_guard<std::mutex> g (m);
                  pret = true;
                  cv.notify_one();
              });
              // The predicate is false on entry, because the waker cannot set it without the
              // mutex, so at least one real wait takes place. It also covers spurious wake-ups,
              // which would otherwise end the wait early.
              const long n = ajout (v, [&] { cv.wait (l, [&] { return pret; }); });
              l.unlock();
              reveil.join();
              return n; } },
        { "std::condition_variable::wait_for (pthread_cond_clockwait)", v, [v] {
              std::mutex m;
              std::condition_variable cv;
              std::unique_lock<std::mutex> l (m);
              // Nobody notifies, so the wait ends at its timeout of 100 microseconds; the case
              // needs the call to be made, not to succeed.
              return ajout (v, [&] { (void) cv.wait_for (l, std::chrono::microseconds (100)); }); } },
        { "pthread_cond_timedwait", v, [v] {
              pthread_mutex_t m;
              pthread_mutex_init (&m, nullptr);
              pthread_cond_t c;
              pthread_cond_init (&c, nullptr);
              pthread_mutex_lock (&m);
              // Nobody signals here either: the wait runs into its deadline 0.1 ms ahead. The
              // mutex has to be locked beforehand, since the wait releases it and takes it back.
              const auto t = dans (CLOCK_REALTIME, 100000);
              const long n = ajout (v, [&] { pthread_cond_timedwait (&c, &m, &t); });
              pthread_mutex_unlock (&m);
              pthread_cond_destroy (&c);
              pthread_mutex_destroy (&m);
              return n; } },
        { "juce::WaitableEvent", v, [v] { juce::WaitableEvent e; return ajout (v, [&] { (void) e.wait (1); }); } },
        { "sem_wait", v, [v] {
              sem_t s;
              // The semaphore starts at 1, so the wait takes that unit and returns without
              // blocking. Starting at 0 would hang this case, as nobody posts.
              sem_init (&s, 0, 1);
              const long n = ajout (v, [&] { sem_wait (&s); });
              sem_destroy (&s);
              return n; } },
        { "sem_timedwait", v, [v] {
              sem_t s;
              sem_init (&s, 0, 1);
              // The deadline is a formality, with one unit available; it has to be on the
              // real-time clock, which sem_timedwait uses, while sem_clockwait below names its
              // own.
              const auto t = dans (CLOCK_REALTIME, 1000000);
              const long n = ajout (v, [&] { sem_timedwait (&s, &t); });
              sem_destroy (&s);
              return n; } },
        { "sem_clockwait", v, [v] {
              sem_t s;
              sem_init (&s, 0, 1);
              const auto t = dans (CLOCK_MONOTONIC, 1000000);
              const long n = ajout (v, [&] { sem_clockwait (&s, CLOCK_MONOTONIC, &t); });
              sem_destroy (&s);
              return n; } },
        { "futex (syscall)", v, [v] {
              // The word differs from the value expected: the kernel returns at once.
              int mot = 1;
              // The C library offers no futex function, so such a wait goes through the generic
              // syscall function, and the detector has to recognise it there by its number.
              return ajout (v, [&] { syscall (SYS_futex, &mot, FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0); }); } },

        { "nanosleep", dort, [dort] { const timespec t {}; return ajout (dort, [&] { nanosleep (&t, nullptr); }); } },
        { "clock_nanosleep", dort, [dort] { const timespec t {}; return ajout (dort, [&] { clock_nanosleep (CLOCK_MONOTONIC, 0, &t, nullptr); }); } },
        { "usleep", dort, [dort] { return ajout (dort, [] { usleep (0); }); } },
        { "sleep", dort, [dort] { return ajout (dort, [] { sleep (0); }); } },
        { "std::this_thread::sleep_for", dort, [dort] { return ajout (dort, [] { std::this_thread::sleep_for (std::chrono::nanoseconds (1)); }); } },
        { "juce::Thread::sleep", dort, [dort] { return ajout (dort, [] { juce::Thread::sleep (0); }); } },

        { "read", es, [] { return entreeSortie (false, [] (int l, int) { char c; EXPECT_EQ (read (l, &c, 1), 1); }); } },
        { "write", es, [] { return entreeSortie (false, [] (int, int w) { EXPECT_EQ (write (w, "x", 1), 1); }); } },
        { "send", es, [] { return entreeSortie (true, [] (int, int w) { send (w, "x", 1, 0); }); } },
        { "sendto", es, [] { return entreeSortie (true, [] (int, int w) { sendto (w, "x", 1, 0, nullptr, 0); }); } },
        { "sendmsg", es, [] { return entreeSortie (true, [] (int, int w) {
              char c = 1;
              // One piece of one byte is the smallest message that goes through the scatter and
              // gather interface; the other header fields stay zero, meaning no address and no
              // control data.
              iovec morceau { &c, 1 };
              msghdr m {};
              m.msg_iov = &morceau;
              m.msg_iovlen = 1;
              sendmsg (w, &m, 0); }); } },
        { "recv", es, [] { return entreeSortie (true, [] (int l, int) { char c; recv (l, &c, 1, 0); }); } },
        { "recvfrom", es, [] { return entreeSortie (true, [] (int l, int) { char c; recvfrom (l, &c, 1, 0, nullptr, nullptr); }); } },
        { "recvmsg", es, [] { return entreeSortie (true, [] (int l, int) {
              char c;
              iovec morceau { &c, 1 };
              msghdr m {};
              m.msg_iov = &morceau;
              m.msg_iovlen = 1;
              recvmsg (l, &m, 0); }); } },
        { "open", es, [] { return ouverture ([] { return open ("/dev/null", O_RDONLY); }); } },
        { "open64", es, [] { return ouverture ([] { return open64 ("/dev/null", O_RDONLY); }); } },
        { "openat", es, [] { return ouverture ([] { return openat (AT_FDCWD, "/dev/null", O_RDONLY); }); } },
        { "fopen", es, [] { return ouvertureFichier (&fopen); } },
        { "fopen64", es, [] { return ouvertureFichier (&fopen64); } },
        { "fwrite (the C++ streams on stdout and stderr)", es, [es] {
              // Opening and closing stay outside the count. A single byte only lands in the
              // stream's buffer, so the count comes from the call to fwrite and not from a write
              // beneath it.
              FILE* nul = fopen ("/dev/null", "w");
              const long n = ajout (es, [&] { fwrite ("x", 1, 1, nul); });
              fclose (nul);
              return n; } },
        { "poll", es, [] { return entreeSortie (false, [] (int l, int) { pollfd d { l, POLLIN, 0 }; poll (&d, 1, 0); }); } },
        { "ppoll", es, [] { return entreeSortie (false, [] (int l, int) { pollfd d { l, POLLIN, 0 }; const timespec t {}; ppoll (&d, 1, &t, nullptr); }); } },
        // The fortified entry points, found as the dynamic linker finds them for a caller.
        { "__read_chk", es, [] { return entreeSortie (false, [] (int l, int) { char c; fortifiee<ssize_t (int, void*, size_t, size_t)> ("__read_chk") (l, &c, 1, 1); }); } },
        { "__recv_chk", es, [] { return entreeSortie (true, [] (int l, int) { char c; fortifiee<ssize_t (int, void*, size_t, size_t, int)> ("__recv_chk") (l, &c, 1, 1, 0); }); } },
        { "__recvfrom_chk", es, [] { return entreeSortie (true, [] (int l, int) { char c; fortifiee<ssize_t (int, void*, size_t, size_t, int, sockaddr*, socklen_t*)> ("__recvfrom_chk") (l, &c, 1, 1, 0, nullptr, nullptr); }); } },
        { "__poll_chk", es, [] { return entreeSortie (false, [] (int l, int) { pollfd d { l, POLLIN, 0 }; fortifiee<int (pollfd*, nfds_t, int, size_t)> ("__poll_chk") (&d, 1, 0, sizeof (d)); }); } },
        { "__ppoll_chk", es, [] { return entreeSortie (false, [] (int l, int) { pollfd d { l, POLLIN, 0 }; const timespec t {}; fortifiee<int (pollfd*, nfds_t, const timespec*, const sigset_t*, size_t)> ("__ppoll_chk") (&d, 1, &t, nullptr, sizeof (d)); }); } },
        { "__open_2", es, [] { return ouverture ([] { return fortifiee<int (const char*, int)> ("__open_2") ("/dev/null", O_RDONLY); }); } },
        { "__open64_2", es, [] { return ouverture ([] { return fortifiee<int (const char*, int)> ("__open64_2") ("/dev/null", O_RDONLY); }); } },
        { "__openat_2", es, [] { return ouverture ([] { return fortifiee<int (int, const char*, int)> ("__openat_2") (AT_FDCWD, "/dev/null", O_RDONLY); }); } },
        { "select", es, [] { return entreeSortie (false, [] (int l, int) {
              fd_set lus;
              FD_ZERO (&lus);
              FD_SET (l, &lus);
              timeval t {};
              // The first argument is the highest descriptor plus one. The zero timeout makes it a
              // single look, and without it a null pointer would mean waiting without limit.
              select (l + 1, &lus, nullptr, nullptr, &t); }); } },
        { "pselect", es, [] { return entreeSortie (false, [] (int l, int) {
              fd_set lus;
              FD_ZERO (&lus);
              FD_SET (l, &lus);
              const timespec t {};
              pselect (l + 1, &lus, nullptr, nullptr, &t, nullptr); }); } },
        { "epoll_wait", es, [es] {
              // Nothing is registered with this epoll instance, so only the timeout of 0 makes the
              // wait return; creating and closing the instance are left out of the count.
              const int q = epoll_create1 (0);
              epoll_event ev {};
              const long n = ajout (es, [&] { epoll_wait (q, &ev, 1, 0); });
              close (q);
              return n; } },
        { "epoll_pwait", es, [es] {
              const int q = epoll_create1 (0);
              epoll_event ev {};
              const long n = ajout (es, [&] { epoll_pwait (q, &ev, 1, 0, nullptr); });
              close (q);
              return n; } },
        { "connect", es, [es] {
              // A local name nobody listens on: refused at once.
              const int prise = socket (AF_UNIX, SOCK_STREAM, 0);
              sockaddr_un adresse {};
              adresse.sun_family = AF_UNIX;
              // The name starts at the second byte, and the first stays zero from the
              // initialisation: on Linux that marks an abstract address, with no file behind it.
              // The 16 bytes are the text without its terminator.
              std::memcpy (adresse.sun_path + 1, "tambrel-personne", 16);
              const long n = ajout (es, [&] { connect (prise, reinterpret_cast<sockaddr*> (&adresse), sizeof adresse); });
              close (prise);
              return n; } },
    };
    // clang-format on
}
} // namespace

// The detector itself must see what it is meant to see, or a zero proves
// nothing: every call counts on a marked thread other than the main one, as
// the audio thread is, and none on a thread that is not marked.
TEST (TempsReel, LaSurveillanceDetecte)
{
    // The table and the results' vector are built here, before the marked thread starts, and that
    // thread only fills in existing elements.
    const auto cas = appels();
    std::vector<long> vus (cas.size(), 0);
    std::thread audio ([&] {
        essai::Surveillance::FilAudio fil;
        for (size_t i = 0; i < cas.size(); ++i)
            vus[i] = cas[i].mesure();
    });
    audio.join();
    // At least one, not exactly one: a library call may pass through more than one watched
    // function. The thread has been joined, so its results can be read without a lock.
    for (size_t i = 0; i < cas.size(); ++i)
        EXPECT_GE (vus[i], 1) << cas[i].quoi;

    // Clears what the marked thread has just counted. Each case below looks at its own family
    // only, so the final check on the totals adds that an unmarked call shows up in no other
    // family either.
    essai::Surveillance::remettreAZero();
    for (const auto& c : cas)
        EXPECT_EQ (c.mesure(), 0) << c.quoi << " (thread not marked)";
    rienSurLeFilAudio();
}

// The audio thread runs blocks of random sizes, active and bypassed, while the
// message thread automates every parameter and saves and restores the state.
TEST (TempsReel, AucuneAllocationNiVerrouSurLeFilAudio)
{
    // 4096 is the largest block announced to the processor, and the sizes drawn below never go
    // beyond it.
    essai::ProcesseurPret p { 48000.0, 4096 };
    const auto signal = essai::frappes (48000.0, 2.0);

    // Auto listening: the audio thread records into its buffer.
    p.autoReglage.parametres = &p.parametres;
    p.autoReglage.demarrer();
    // Without this the test could pass with Auto idle and its recording path never run.
    ASSERT_EQ (p.autoReglage.lireEtat(), velmoro::autoreglage::Ecoute);

    // After the setup and before the player exists, so that the totals read at the end cover the
    // playback only.
    essai::Surveillance::remettreAZero();
    // Atomic because the test thread flips it while the audio side reads it for its next block.
    std::atomic<bool> contourne { false };
    std::atomic<long> ecoutes { 0 };

    essai::Lecture::Jeu jeu;
    jeu.signal = signal;
    // The generator lives inside the closure, so it is used by the player alone and the sizes are
    // the same on every run. One block in fifty has a single sample, the smallest size, which a
    // uniform draw up to 4096 would hardly ever give.
    jeu.taille = [alea = std::mt19937 (11)] (long k) mutable {
        return k % 50 == 0 ? 1 : std::uniform_int_distribution<int> (1, 4096) (alea);
    };
    jeu.blocs = 3000;
    jeu.contourner = [&] (long) { return contourne.load(); };
    jeu.autourDuBloc = surveiller (p.autoReglage, ecoutes);
    // The player uses `contourne` and `ecoutes` by reference. They are declared before it and so
    // are destroyed after it.
    essai::Lecture audio (p, jeu);

    std::mt19937 alea (5);
    juce::MemoryBlock etat;
    int tour = 0;
    while (! audio.fini())
    {
        // Values are normalised, so 0 to 1 sweeps the full range of any parameter, whatever its
        // unit.
        for (auto* param : p.getParameters())
            param->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (alea));
        contourne = ! contourne.load();
        // Every tenth round the state just saved is restored at once, so the restore runs against
        // live audio without bringing in values from elsewhere.
        if (++tour % 10 == 0)
        {
            p.getStateInformation (etat);
            p.setStateInformation (etat.getData(), static_cast<int> (etat.getSize()));
        }
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    // The player is stopped before the counters are read, so that no block is still being measured
    // during the checks.
    audio.arreter();

    // Guards against an empty success. With 3000 blocks averaging about 2000 samples some six
    // million are expected, so the threshold leaves wide room; the one on rounds shows that the
    // state was saved and restored at least once.
    EXPECT_GT (audio.echantillonsJoues(), 1000000);
    EXPECT_GT (tour, 10);
    rienSurLeFilAudio();
    // Auto recorded during measured blocks, from empty to full.
    EXPECT_GT (ecoutes.load(), 0);
    EXPECT_EQ (p.autoReglage.progression(), 1.0f);
}

// Everything at once around the audio thread: the companion connected, sending
// "regler" and receiving parameters and measurements, the editor open and
// repainting, host automation, Auto listening. Still nothing on the audio thread.
TEST (TempsReel, AvecLeLienEtLEditeur)
{
    // The companion comes first, so that it is already listening when the processor's link looks
    // for it.
    velmoro::reseau::Compagnon compagnon (essai::basePortsEssai);
    ASSERT_TRUE (compagnon.ecoute());
    essai::ProcesseurPret p { 48000.0, 4096 };
    // The connection must stand before anything is measured, otherwise the test would say nothing
    // about sending and receiving next to the audio thread.
    ASSERT_TRUE (essai::attendre ([&] { return p.membre.connecte.load(); }, 10000));
    auto fenetre = std::make_unique<TambrelEditor> (p);
    p.autoReglage.parametres = &p.parametres;
    p.autoReglage.demarrer();
    ASSERT_EQ (p.autoReglage.lireEtat(), velmoro::autoreglage::Ecoute);

    const auto signal = essai::frappes (48000.0, 2.0);
    // Connecting, opening the editor and starting Auto are all done by now, so none of that work
    // weighs on the totals.
    essai::Surveillance::remettreAZero();
    std::atomic<long> ecoutes { 0 };
    essai::Lecture::Jeu jeu;
    jeu.signal = signal;
    jeu.taille = essai::Lecture::taillesAleatoires (17, 4096);
    jeu.blocs = 2500;
    jeu.acceleration = 40.0; // so the other threads get to run
    // Bypasses blocks 3, 10, 17 and so on, one in seven, so the run keeps crossing between active
    // and bypassed processing in both directions.
    jeu.contourner = [] (long k) { return k % 7 == 3; };
    jeu.autourDuBloc = surveiller (p.autoReglage, ecoutes);
    essai::Lecture audio (p, jeu);

    std::mt19937 alea (23);
    int tour = 0;
    while (! audio.fini())
    {
        // The companion's message gives the value in the parameter's own unit, between -100 and
        // 100, while the host automation below gives a normalised one: two ways into the
        // parameters, used in the same loop.
        if (++tour % 3 == 0)
            compagnon.envoyerATous (
                velmoro::reseau::objet ({ { "type", "regler" },
                                          { "parametre", "attaque" },
                                          { "brut", std::uniform_real_distribution<double> (-100.0, 100.0) (alea) } }));
        // Index 5 is "mix" in the order the parameter tests fix, so host and companion do not move
        // the same parameter.
        p.getParameters()[5]->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (alea));
        // Called by hand so that each round refreshes the editor whatever its timer does; the
        // snapshot then forces a full repaint without needing a window on screen.
        fenetre->timerCallback();
        fenetre->createComponentSnapshot (fenetre->getLocalBounds(), true, 1.0f);
        // Lets pending messages be delivered on this thread. Without it, work the other threads
        // post to the message thread would wait until the loop had ended.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    audio.arreter();

    rienSurLeFilAudio();
    EXPECT_GT (ecoutes.load(), 0);
    EXPECT_EQ (p.autoReglage.progression(), 1.0f);
    // Both kinds of message must have reached the companion, which shows that the link was
    // carrying traffic and not merely connected.
    EXPECT_GT (compagnon.messagesDeType ("mesures").size(), 0u);
    EXPECT_GT (compagnon.messagesDeType ("parametres").size(), 0u);
    // The editor was built on the processor, so it is destroyed while the processor still exists.
    fenetre.reset();
}
