#include "editor/SansDessin.h"

namespace tambrel
{

SansDessin::~SansDessin() = default;

void SansDessin::drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) {}

SansDessin& sansDessin()
{
    // Not a plain global: a JUCE look-and-feel built during static
    // initialisation may run before JUCE's own colour constants exist.
    static SansDessin instance;
    return instance;
}

} // namespace tambrel
