/*
 * Draws the three segments and turns presses into parameter changes. A press writes only to the
 * parameter; the attachment's callback then sets the drawn choice and repaints, so host automation
 * and clicks follow the same path. Hover is purely local state, used by painting alone.
 */
#include "editor/Selecteur.h"

#include "editor/Dessin.h"
#include "editor/Palette.h"
#include "editor/Polices.h"

#include <algorithm>

namespace
{
struct Segment
{
    const char* etiquette;
    const char* legende;
};

// The position in this table is the parameter's index: segment 1, LOW, writes 1.0.
constexpr Segment SEGMENTS[] = { { "FULL", "tout le son" }, { "LOW", "le corps" }, { "HIGH", "le clic" } };
constexpr int NB_SEGMENTS = 3;
} // namespace

TambrelEditor::Selecteur::Selecteur (juce::RangedAudioParameter& parametre)
    : attache (parametre, [this] (float valeur) {
          // The attachment delivers the value in the parameter's own units; rounding and clamping
          // keep the index inside the table, so 1.0 gives 1 and 3.0 would give 2.
          choix = juce::jlimit (0, NB_SEGMENTS - 1, juce::roundToInt (valeur));
          repaint();
      })
{
}

TambrelEditor::Selecteur::~Selecteur() = default;

int TambrelEditor::Selecteur::segmentSous (juce::Point<float> pos) const
{
    const float largeur = static_cast<float> (getWidth()) / static_cast<float> (NB_SEGMENTS);
    for (int i = 0; i < NB_SEGMENTS; ++i)
    {
        // Same edge formula as in paint, so hit areas match what is drawn. The right edge is
        // excluded: at a width of 180, x = 60 belongs to segment 1, not 0. Vertically only 22 to
        // 54 counts, which leaves out the title and the captions.
        const float gauche = static_cast<float> (i) * static_cast<float> (getWidth()) / static_cast<float> (NB_SEGMENTS);
        if (pos.x >= gauche && pos.x < gauche + largeur && pos.y >= 22.0f && pos.y < 54.0f)
            return i;
    }
    return -1;
}

void TambrelEditor::Selecteur::mouseMove (const juce::MouseEvent& e)
{
    const int sous = segmentSous (e.position);
    // Repaints only when the pointer crosses into another segment, not on every move.
    if (sous != survole)
    {
        survole = sous;
        repaint();
    }
}

void TambrelEditor::Selecteur::mouseExit (const juce::MouseEvent&)
{
    survole = -1;
    repaint();
}

void TambrelEditor::Selecteur::mouseDown (const juce::MouseEvent& e)
{
    // Selects on press; the selected segment again writes the same index.
    const int sous = segmentSous (e.position);
    // A press outside the segments gives -1 and must not reach the parameter.
    if (sous >= 0)
        attache.setValueAsCompleteGesture (static_cast<float> (sous));
}

void TambrelEditor::Selecteur::paint (juce::Graphics& g)
{
    using namespace tambrel;
    const Palette& pal = *paletteActuelle;
    const float w = static_cast<float> (getWidth());
    const float sw = w / static_cast<float> (NB_SEGMENTS);

    dessin::titre (g, "FOCUS", w, static_cast<float> (getHeight()), 11.5f, 16.0f);
    dessin::remplirCorps (g, w, juce::Colour (pal.surface));

    for (int i = 0; i < NB_SEGMENTS; ++i)
    {
        const float x0 = static_cast<float> (i) * w / static_cast<float> (NB_SEGMENTS);
        // Inset by 2 pixels on each side of the segment's 22 to 54 band; the maximum keeps the
        // width from going negative in a very narrow component.
        const juce::Rectangle<float> pastille (x0 + 2.0f, 24.0f, std::max (sw - 4.0f, 0.0f), 28.0f);
        juce::Colour couleurEtiquette (pal.texteSecondaire);

        // The selected look wins over the hover look.
        if (i == choix)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (pal.actifHaut), x0, 22.0f, juce::Colour (pal.actifBas),
                                                     x0 + sw, 54.0f, false));
            g.fillRoundedRectangle (pastille, 5.5f);
            couleurEtiquette = juce::Colour (pal.texteSurActif);
        }
        else if (i == survole)
        {
            g.setColour (juce::Colour (pal.survol).withAlpha (static_cast<juce::uint8> (0xb2)));
            g.fillRoundedRectangle (pastille, 5.5f);
            couleurEtiquette = juce::Colour (pal.texte);
        }

        g.setColour (couleurEtiquette);
        g.setFont (police (11.0f, true).withExtraKerningFactor (0.16f));
        g.drawText (SEGMENTS[i].etiquette, juce::Rectangle<float> (x0, 22.0f, sw, 32.0f), juce::Justification::centred, true);

        dessin::legende (g, SEGMENTS[i].legende, { x0, 58.0f, sw, 13.0f },
                         i == choix ? juce::Colour (pal.texteActif).withAlpha (static_cast<juce::uint8> (0xe6))
                                    : juce::Colour (pal.texteDiscret));
    }

    // The outline comes last so that no segment's fill covers it.
    dessin::entourerCorps (g, w, juce::Colour (pal.contour));
}
