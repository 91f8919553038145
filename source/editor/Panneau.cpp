/*
 * Draws the backdrop of the control panel in layers, from the body gradient up to the dividers.
 * The glows follow the bounds passed in, but the dividers sit at fixed distances from the panel's
 * edges and have to agree with the layout in TambrelEditor::resized.
 */
#include "editor/Panneau.h"

#include <algorithm>

namespace tambrel
{

void dessinerPanneau (juce::Graphics& g, juce::Rectangle<float> b, const Palette& p,
                      std::initializer_list<juce::Rectangle<int>> grands)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (p.panneauHaut), b.getX(), b.getY(), juce::Colour (p.panneauBas),
                                             b.getX(), b.getBottom(), false));
    g.fillRoundedRectangle (b, 10.0f);

    {
        juce::Graphics::ScopedSaveState etat (g);
        // A glow can reach past the panel: for a knob 10 px below its top, the centre lies at 106
        // and the radius of 130 would spill 24 px above. The saved state lifts the clip again
        // before the border is drawn.
        g.reduceClipRegion (b.toNearestInt());
        const auto accent = juce::Colour (p.accent);
        for (const auto& bouton : grands)
        {
            const juce::Point<float> c (static_cast<float> (bouton.getX()) + static_cast<float> (bouton.getWidth()) * 0.5f,
                                        static_cast<float> (bouton.getY()) + 96.0f);
            // The uint8 cast selects the 0–255 overload of withAlpha: 0x12 is 18 of 255, about 7
            // %.
            g.setGradientFill (juce::ColourGradient (accent.withAlpha (static_cast<juce::uint8> (0x12)), c,
                                                     accent.withAlpha (static_cast<juce::uint8> (0)), c.translated (130.0f, 0.0f),
                                                     true));
            g.fillEllipse (c.x - 130.0f, c.y - 130.0f, 260.0f, 260.0f);
        }
    }

    g.setColour (juce::Colour (p.bordure));
    // Inset by half a pixel so that the one-pixel stroke, centred on its path, stays inside the
    // panel.
    g.drawRoundedRectangle (b.getX() + 0.5f, b.getY() + 0.5f, std::max (0.0f, b.getWidth() - 1.0f),
                            std::max (0.0f, b.getHeight() - 1.0f), 10.0f, 1.0f);

    if (b.getRight() - 10.0f > b.getX() + 10.0f)
    {
        g.setColour (juce::Colour (p.filetHaut));
        // Spans only the straight part of the top edge, between the corners of radius 10.
        g.fillRect (b.getX() + 10.0f, static_cast<float> (static_cast<int> (b.getY())) + 1.0f,
                    (b.getRight() - 10.0f) - (b.getX() + 10.0f), 1.0f);
    }

    // Between the large knobs and the rest, then between the small knobs and
    // the selector and switch; each line has a reflection one pixel on.
    const float x = static_cast<float> (static_cast<int> (b.getX() + 506.0f));
    if (b.getBottom() - 20.0f > b.getY() + 20.0f)
    {
        const juce::Rectangle<float> trait (x, b.getY() + 20.0f, 1.0f, (b.getBottom() - 20.0f) - (b.getY() + 20.0f));
        g.setColour (juce::Colour (p.separateurVertical));
        g.fillRect (trait);
        g.setColour (juce::Colour (p.separateurReflet));
        g.fillRect (trait.translated (1.0f, 0.0f));
    }
    // Halfway between the bottom of the small knobs (14 + 128 = 142) and the top of the selector
    // (170).
    const float y = static_cast<float> (static_cast<int> (b.getY() + 156.0f));
    const float x0 = b.getX() + 530.0f;
    const float x1 = b.getRight() - 24.0f;
    if (x1 > x0)
    {
        g.setColour (juce::Colour (p.separateurHorizontal));
        g.fillRect (x0, y, x1 - x0, 1.0f);
        g.setColour (juce::Colour (p.separateurReflet));
        g.fillRect (x0, y + 1.0f, x1 - x0, 1.0f);
    }
}

} // namespace tambrel
