#pragma once

// Helpers for the editor tests: rendered images kept as PNG files, colour
// comparisons, and mouse events sent the way JUCE delivers them.

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tambrel::essai
{

// Writes `image` as TAMBREL_RENDUS/nom.png for a person to look at.
inline void garder (const juce::Image& image, const juce::String& nom)
{
    const juce::File dossier (TAMBREL_RENDUS);
    dossier.createDirectory();
    const auto fichier = dossier.getChildFile (nom + ".png");
    fichier.deleteFile();
    juce::FileOutputStream flux (fichier);
    juce::PNGImageFormat().writeImageToStream (image, flux);
}

// A snapshot of `c` at scale 1, also kept as a PNG file.
inline juce::Image photographier (juce::Component& c, const juce::String& nom)
{
    auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    garder (image, nom);
    return image;
}

// The largest difference over the four channels.
inline int ecart (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

// The pixel that contains the point (x, y).
inline juce::Colour pixel (const juce::Image& image, float x, float y)
{
    return image.getPixelAt (static_cast<int> (std::floor (x)), static_cast<int> (std::floor (y)));
}

// The display's boost green and cut violet as they come out over the light
// palette's backgrounds; greys, grid lines and text are neither.
inline bool estVert (juce::Colour c) { return c.getGreen() > c.getRed() + 60 && c.getGreen() > c.getBlue() + 60; }

inline bool estViolet (juce::Colour c) { return c.getBlue() > c.getGreen() + 50 && c.getRed() > c.getGreen() + 10; }

// How many pixels of `zone` satisfy `test`.
template <typename Test>
int compter (const juce::Image& image, juce::Rectangle<int> zone, Test test)
{
    int n = 0;
    zone = zone.getIntersection (image.getBounds());
    for (int y = zone.getY(); y < zone.getBottom(); ++y)
        for (int x = zone.getX(); x < zone.getRight(); ++x)
            n += test (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

inline juce::MouseEvent souris (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods = {}, int clics = 1)
{
    const auto maintenant = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             pos,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &c,
             &c,
             maintenant,
             pos,
             maintenant,
             clics,
             false };
}

} // namespace tambrel::essai
