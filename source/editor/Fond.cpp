/*
 * Paints a picture scaled to cover the window, with the panels' shadows baked in, through a cache
 * so that ordinary repaints cost one image draw. dessiner works out the physical size, has rendre
 * rebuild rendu when that size no longer fits, then draws it scaled back to logical size.
 */
#include "editor/Fond.h"

#include <algorithm>
#include <cmath>

namespace velmoro::decor
{

Fond::Fond (const void* d, int t) : donnees (d), taille (t) {}

void Fond::dessiner (juce::Graphics& g, int largeur, int hauteur)
{
    const float echelle = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int pw = juce::roundToInt (static_cast<float> (largeur) * echelle);
    const int ph = juce::roundToInt (static_cast<float> (hauteur) * echelle);
    if (pw <= 0 || ph <= 0)
        return;

    // Only the size is compared: whoever changes zones must also clear rendu, or the old shadows
    // stay. At 980 × 624 and a scale of 1.5, rendu is 1470 × 936.
    if (! rendu.isValid() || rendu.getWidth() != pw || rendu.getHeight() != ph)
    {
        if (! image.isValid())
            image = juce::ImageCache::getFromMemory (donnees, taille);
        rendu = juce::Image (juce::Image::ARGB, pw, ph, true);
        rendre (pw, ph, echelle);
    }

    juce::Graphics::ScopedSaveState etat (g);
    g.setOpacity (1.0f);
    g.drawImageTransformed (rendu, juce::AffineTransform::scale (static_cast<float> (largeur) / static_cast<float> (pw),
                                                                 static_cast<float> (hauteur) / static_cast<float> (ph)));
}

void Fond::rendre (int pw, int ph, float echelle)
{
    juce::Graphics g (rendu);

    if (! image.isValid())
    {
        g.fillAll (juce::Colour (0xff1a1a22));
    }
    else
    {
        // Cover the whole target, centred; what overflows is cut off.
        const float iw = static_cast<float> (image.getWidth());
        const float ih = static_cast<float> (image.getHeight());
        const float k = std::max (static_cast<float> (pw) / iw, static_cast<float> (ph) / ih);
        // The larger ratio wins: a 1000 × 500 picture on 1960 × 1248 takes k = 2.496, becomes 2496
        // wide and starts at x = −268.
        g.drawImageTransformed (image, juce::AffineTransform::scale (k).translated ((static_cast<float> (pw) - iw * k) / 2.0f,
                                                                                    (static_cast<float> (ph) - ih * k) / 2.0f));
    }

    // The zones are in window coordinates.
    g.addTransform (juce::AffineTransform::scale (echelle));
    const juce::DropShadow ombre (juce::Colour (0x6b000000), 20, { 0, 6 });
    for (const auto& z : zones)
    {
        juce::Path forme;
        forme.addRoundedRectangle (z.x, z.y, z.largeur, z.hauteur, z.rayon);
        ombre.drawForPath (g, forme);
    }
}

} // namespace velmoro::decor
