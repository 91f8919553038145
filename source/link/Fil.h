#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <system_error>
#include <thread>

#if JUCE_MAC || JUCE_IOS
#include <pthread.h>
#endif

namespace velmoro::reseau
{

// A thread its owner joins. JUCE 7's threads are detached: stopThread() returns
// once the thread has said it is done, but the thread then still runs JUCE's
// code and touches its process-wide record of threads, and one that starts late
// reads that record after the statics have been destroyed (process exit, plug-in
// unloaded): a crash. Once arreter() has returned, nothing of this thread runs
// any more, so an instance can go, and the library with it, at once.
class Fil
{
public:
    explicit Fil (const juce::String& nomDuFil) : nom (nomDuFil) {}

    // The derived class calls arreter() in its own destructor, while what
    // executer() uses still exists; this one only joins a thread left running.
    virtual ~Fil() { arreter(); }

    // Starts executer() on a new thread, at a low priority. False when no
    // thread could be had. Owner's thread.
    bool demarrer()
    {
        if (fil.joinable())
            return false;
        sortir = false;
        evenement.reset();
        try
        {
            fil = std::thread ([this] {
                juce::Thread::setCurrentThreadName (nom);
#if JUCE_MAC || JUCE_IOS
                pthread_set_qos_class_self_np (QOS_CLASS_UTILITY, 0); // what JUCE gives a low-priority thread
#endif
                executer();
            });
        }
        catch (const std::system_error&)
        {
            return false;
        }
        return true;
    }

    // Asks executer() to return and ends its wait, without waiting for it:
    // an owner with several threads tells them all first, so that they wind
    // down together. Any thread.
    void demanderArret()
    {
        sortir = true;
        evenement.signal();
    }

    // Asks executer() to return, ends its wait and joins it. Owner's thread,
    // never the thread itself.
    void arreter()
    {
        demanderArret();
        if (fil.joinable())
            fil.join();
    }

    bool enMarche() const noexcept { return fil.joinable(); }

    // Ends the current or next wait of the thread at once. Any thread.
    void reveiller() { evenement.signal(); }

protected:
    // The thread's body: returns soon after doitSortir() turns true.
    virtual void executer() = 0;

    bool doitSortir() const noexcept { return sortir.load(); }

    // Waits up to `ms`; reveiller() and arreter() end the wait at once.
    void attendre (int ms) { evenement.wait (ms); }

private:
    const juce::String nom;
    std::atomic<bool> sortir { false };
    juce::WaitableEvent evenement;
    std::thread fil;

    JUCE_DECLARE_NON_COPYABLE (Fil)
};

} // namespace velmoro::reseau
