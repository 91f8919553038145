// Test main for everything that touches JUCE: the message manager exists (no
// X display needed) for the whole run.

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // A home of our own: plug-in hosts scan ~/.lv2 and ~/.vst3, where an
    // installed copy of Tambrel must not stand in for the one under test.
    char modele[] = "/tmp/tambrel-essai-XXXXXX";
    if (const char* maison = mkdtemp (modele))
        setenv ("HOME", maison, 1);

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
