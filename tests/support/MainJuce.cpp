// Test main for everything that touches JUCE: the message manager exists (no
// X display needed) for the whole run.

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace
{
// The home this process made, removed as it ends, however it ends through
// exit: tests that end their own process (in a child started again from
// main) leave nothing behind either. A forked child shares its parent's home
// and leaves it alone.
char maison[] = "/tmp/tambrel-essai-XXXXXX";
pid_t createur = 0;

void oublierMaison()
{
    if (getpid() != createur)
        return;
    std::error_code erreur;
    std::filesystem::remove_all (maison, erreur);
}
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // A home of our own: plug-in hosts scan ~/.lv2 and ~/.vst3, where an
    // installed copy of Tambrel must not stand in for the one under test.
    if (mkdtemp (maison) != nullptr)
    {
        setenv ("HOME", maison, 1);
        createur = getpid();
        std::atexit (oublierMaison);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
