#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tambrel
{

// A look-and-feel whose rotary sliders draw nothing: the knobs paint their own
// dial around an invisible slider.
class SansDessin : public juce::LookAndFeel_V4
{
public:
    SansDessin() = default;
    ~SansDessin() override;

    void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override;
};

// The one instance every knob's slider uses, built on first use and destroyed
// at unload. Message thread.
SansDessin& sansDessin();

} // namespace tambrel
