#include "editor/Logo.h"

#include "editor/MotTambrel.h"

namespace tambrel
{

namespace
{
// Icon units: x to the right, y downwards; the bars span x 4.5 … 95.5 and
// y 10 … 90. A short bar, a tall spiked one, then seven decaying to the right.
constexpr const char* ICONE =
    "M4.5 79.5 A3.5 3.5 0 0 1 11.5 79.5 L11.5 86.5 A3.5 3.5 0 0 1 4.5 86.5 ZM15 24 L18.5 10 L22 24 L22 86.5 "
    "A3.5 3.5 0 0 1 15 86.5 ZM25.5 36.5 A3.5 3.5 0 0 1 32.5 36.5 L32.5 86.5 A3.5 3.5 0 0 1 25.5 86.5 ZM36 52.5 "
    "A3.5 3.5 0 0 1 43 52.5 L43 86.5 A3.5 3.5 0 0 1 36 86.5 ZM46.5 62.5 A3.5 3.5 0 0 1 53.5 62.5 L53.5 86.5 "
    "A3.5 3.5 0 0 1 46.5 86.5 ZM57 69.5 A3.5 3.5 0 0 1 64 69.5 L64 86.5 A3.5 3.5 0 0 1 57 86.5 ZM67.5 74.5 "
    "A3.5 3.5 0 0 1 74.5 74.5 L74.5 86.5 A3.5 3.5 0 0 1 67.5 86.5 ZM78 78.5 A3.5 3.5 0 0 1 85 78.5 L85 86.5 "
    "A3.5 3.5 0 0 1 78 86.5 ZM88.5 81.5 A3.5 3.5 0 0 1 95.5 81.5 L95.5 86.5 A3.5 3.5 0 0 1 88.5 86.5 Z";

struct Traces
{
    juce::Path icone;
    juce::Path mot;
};

// Parsed once per process; callers work on copies.
const Traces& lesTraces()
{
    static const Traces traces { juce::Drawable::parseSVGPath (ICONE), juce::Drawable::parseSVGPath (motTambrel) };
    return traces;
}
} // namespace

void dessinerLogo (juce::Graphics& g, juce::Point<float> origine, float hauteur, juce::Colour couleurTexte,
                   juce::Colour degradeDebut, juce::Colour degradeFin)
{
    const float s = 1.5f * hauteur / 80.0f; // icon units to pixels
    const float t = hauteur / 750.0f; // font units to pixels

    auto icone = lesTraces().icone;
    icone.applyTransform (juce::AffineTransform (s, 0.0f, origine.x - 4.5f * s, 0.0f, s, origine.y - 50.0f * s));
    const auto cadre = icone.getBounds();
    g.setGradientFill (juce::ColourGradient (degradeDebut, cadre.getBottomLeft(), degradeFin, cadre.getTopRight(), false));
    g.setOpacity (1.0f);
    g.fillPath (icone);

    // The word's left edge (x = 73) sits 0.35 × hauteur right of the icon, its
    // baseline half a cap height below the origin.
    const float xw = origine.x + 91.0f * s + 0.35f * hauteur - 73.0f * t;
    const float yw = origine.y + 0.5f * hauteur;
    auto mot = lesTraces().mot;
    mot.applyTransform (juce::AffineTransform (t, 0.0f, xw, 0.0f, t, yw));
    g.setColour (couleurTexte);
    g.fillPath (mot);
}

} // namespace tambrel
