#pragma once

// The editor found in a screen capture, and waiting on a condition: what the
// tests of real windows (the standalone app, a host's) share.

#include "Images.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tambrel::essai
{
inline constexpr int LARGEUR = 980, HAUTEUR = 624;

inline bool pareil (juce::Colour a, juce::Colour b) { return ecart (a.withAlpha (1.0f), b.withAlpha (1.0f)) <= 3; }

struct Place
{
    juce::Point<int> coin; // of the editor in the window
    int differents; // pixels off by more than 3
};

// Where `reference` shows whole in `capture`, all but a few pixels alike (a
// window still painting is not yet there), or nothing.
inline std::optional<Place> trouver (const juce::Image& reference, const juce::Image& capture)
{
    for (int dy = 0; dy + HAUTEUR <= capture.getHeight(); ++dy)
        for (int dx = 0; dx + LARGEUR <= capture.getWidth(); ++dx)
        {
            bool candidat = true;
            for (int k = 0; k < 64 && candidat; ++k)
            {
                const int px = 7 + (k % 8) * 120, py = 5 + (k / 8) * 76;
                candidat = pareil (reference.getPixelAt (px, py), capture.getPixelAt (dx + px, dy + py));
            }
            if (! candidat)
                continue;
            int differents = 0;
            for (int py = 0; py < HAUTEUR; ++py)
                for (int px = 0; px < LARGEUR; ++px)
                    differents += pareil (reference.getPixelAt (px, py), capture.getPixelAt (dx + px, dy + py)) ? 0 : 1;
            if (differents <= LARGEUR * HAUTEUR / 100)
                return Place { { dx, dy }, differents };
        }
    return std::nullopt;
}

template <typename Condition>
inline bool patienter (Condition condition, int delaiMs)
{
    for (int t = 0; t < delaiMs; t += 100)
    {
        if (condition())
            return true;
        juce::Thread::sleep (100);
    }
    return condition();
}
} // namespace tambrel::essai
