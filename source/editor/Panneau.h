#pragma once

#include "editor/Palette.h"

#include <juce_graphics/juce_graphics.h>

namespace tambrel
{

// The knob panel `b` (window coordinates) under the controls: its gradient
// body, a green glow behind each large knob (`grands`, their bounds), the
// border, the top highlight and the dividers between the large knobs and the
// rest. Message thread.
void dessinerPanneau (juce::Graphics& g, juce::Rectangle<float> b, const Palette& p,
                      std::initializer_list<juce::Rectangle<int>> grands);

} // namespace tambrel
