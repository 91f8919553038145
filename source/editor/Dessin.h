#pragma once

// Drawing pieces shared by the editor's controls.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tambrel::dessin
{

// The title line of a control: `texte` colour, bold with wide letter spacing,
// centred in (0, 0, largeur, min (hauteur, boite)), ellipsis when too long.
void titre (juce::Graphics& g, const juce::String& texte, float largeur, float hauteur, float taille, float boite);

// A straight line along the direction `angle` (radians clockwise from twelve
// o'clock) from radius r1 to r2 around (cx, cy).
void rayon (juce::Graphics& g, float cx, float cy, float angle, float r1, float r2, float epaisseur);

// The body band of the switch and the selector, (0, 22, largeur, 32), corner 7:
// filled, and outlined half a pixel inside.
void remplirCorps (juce::Graphics& g, float largeur, juce::Colour couleur);
void entourerCorps (juce::Graphics& g, float largeur, juce::Colour couleur);

// A caption line under a body: small regular text, `taille` pixels high,
// centred in `zone`. A face wider than the one the layout was drawn for is
// condensed just enough for the whole text to fit, never cut.
void legende (juce::Graphics& g, const juce::String& texte, juce::Rectangle<float> zone, juce::Colour couleur,
              float taille = 10.5f);

} // namespace tambrel::dessin
