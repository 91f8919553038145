// Test main for everything that touches JUCE: the message manager exists (no
// X display needed) for the whole run, in a home of our own.

#include "Maison.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    tambrel::essai::prendreMaison ("/tmp/tambrel-essai-XXXXXX");
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
