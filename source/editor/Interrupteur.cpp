/*
 * Shows a labelled pill with an indicator light and toggles a parameter when the mouse is released
 * on it. The click itself does not set the drawn state: mouseUp writes to the parameter, and the
 * attachment's callback then updates actif and repaints, so host automation and clicks take the
 * same path.
 */
#include "editor/Interrupteur.h"

#include "editor/Dessin.h"
#include "editor/Palette.h"
#include "editor/Polices.h"

#include <algorithm>

TambrelEditor::Interrupteur::Interrupteur (juce::RangedAudioParameter& parametre)
    : attache (parametre, [this] (float valeur) {
          // A boolean parameter arrives as 0 or 1; the threshold at 0.5 avoids an exact float
          // comparison.
          actif = valeur > 0.5f;
          repaint();
      })
{
}

TambrelEditor::Interrupteur::~Interrupteur() = default;

void TambrelEditor::Interrupteur::mouseEnter (const juce::MouseEvent&)
{
    survole = true;
    repaint();
}

void TambrelEditor::Interrupteur::mouseExit (const juce::MouseEvent&)
{
    survole = false;
    repaint();
}

void TambrelEditor::Interrupteur::mouseUp (const juce::MouseEvent& e)
{
    // Only the release position counts, and only inside the pill.
    const auto pos = e.position;
    // The band from 22 to 54 is the height over which paint centres the label (22 + 32), so the
    // two must move together.
    if (pos.x >= 0.0f && pos.x < static_cast<float> (getWidth()) && pos.y >= 22.0f && pos.y < 54.0f)
        attache.setValueAsCompleteGesture (actif ? 0.0f : 1.0f);
}

void TambrelEditor::Interrupteur::paint (juce::Graphics& g)
{
    using namespace tambrel;
    const Palette& pal = *paletteActuelle;
    const float w = static_cast<float> (getWidth());

    dessin::titre (g, "CLIP", w, static_cast<float> (getHeight()), 11.5f, 16.0f);

    dessin::remplirCorps (g, w, juce::Colour (survole ? pal.survol : pal.surface));
    dessin::entourerCorps (g, w,
                           actif ? juce::Colour (pal.accent).withAlpha (static_cast<juce::uint8> (0xcc))
                                 : juce::Colour (pal.contour));

    // Indicator light centred on (20, 38), glowing when on.
    if (actif)
    {
        // Drawn before the dot, which covers its middle; they share a centre: 11 + 18 / 2 = 15.5 +
        // 9 / 2 = 20.
        g.setColour (juce::Colour (pal.accent).withAlpha (static_cast<juce::uint8> (0x40)));
        g.fillEllipse (11.0f, 29.0f, 18.0f, 18.0f);
    }
    g.setColour (juce::Colour (actif ? pal.accent : pal.eteint));
    g.fillEllipse (15.5f, 33.5f, 9.0f, 9.0f);

    g.setColour (juce::Colour (actif ? pal.texte : pal.texteSecondaire));
    g.setFont (police (12.0f, true));
    // The accented label needs CharPointer_UTF8, as juce::String takes a plain char literal to be
    // ASCII.
    g.drawText (actif ? juce::String ("En service") : juce::String (juce::CharPointer_UTF8 ("Éteint")),
                juce::Rectangle<float> (34.0f, 22.0f, std::max (w - 34.0f, 0.0f), 32.0f), juce::Justification::centredLeft, true);

    // 10 px, not 10.5: the layout was drawn for a narrower face; with DejaVu
    // Sans, Debian's, the whole caption then fits the 124-pixel switch.
    dessin::legende (g, "jamais au-dessus de 0 dBFS", { 0.0f, 58.0f, w, 13.0f },
                     actif ? juce::Colour (pal.texteActif).withAlpha (static_cast<juce::uint8> (0xe6))
                           : juce::Colour (pal.texteDiscret),
                     10.0f);
}
