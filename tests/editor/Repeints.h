#pragma once

// Records the repaint requests that reach a component, its own and its
// children's, without a window: JUCE hands every invalidated area to the
// component's cached image before anything else.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tambrel::essai
{

class Repeints : public juce::CachedComponentImage
{
public:
    // Installs a recorder on `c` (visible, so that repaints reach it), which owns it.
    static Repeints& poser (juce::Component& c)
    {
        auto* r = new Repeints (c);
        c.setVisible (true);
        c.setCachedComponentImage (r);
        r->zones.clear();
        return *r;
    }

    // The areas asked for since the last call, in the component's coordinates.
    std::vector<juce::Rectangle<int>> prendre() { return std::exchange (zones, {}); }

    void paint (juce::Graphics& g) override { composant.paintEntireComponent (g, false); }
    bool invalidateAll() override
    {
        zones.push_back (composant.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& zone) override
    {
        zones.push_back (zone);
        return true;
    }
    void releaseResources() override {}

private:
    explicit Repeints (juce::Component& c) : composant (c) {}

    juce::Component& composant;
    std::vector<juce::Rectangle<int>> zones;
};

} // namespace tambrel::essai
