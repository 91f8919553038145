#include "editor/Theme.h"

#include "editor/Palette.h"

namespace tambrel
{

void appliquerTheme (juce::LookAndFeel_V4& apparence, bool sombre)
{
    // The dark palette only serves the header and status line, drawn over the
    // decoration's dark bands; a dark system setting changes nothing else yet.
    juce::ignoreUnused (sombre);
    paletteActuelle = &CLAIR;
    const Palette& p = *paletteActuelle;

    // Resets every colour setting of the look-and-feel first.
    apparence.setColourScheme (juce::LookAndFeel_V4::getLightColourScheme());

    apparence.setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (p.surface));
    apparence.setColour (juce::TooltipWindow::textColourId, juce::Colour (p.texte));
    apparence.setColour (juce::TooltipWindow::outlineColourId, juce::Colour (p.contour));
    apparence.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (p.surface));
    apparence.setColour (juce::PopupMenu::textColourId, juce::Colour (p.texte));
    apparence.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (p.survol));
    apparence.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (p.texte));
}

} // namespace tambrel
