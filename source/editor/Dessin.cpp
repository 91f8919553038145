/*
 * Small drawing helpers that fix the shared look of the controls: title, radial line, body band
 * and caption. They keep no state and take sizes and positions from the caller, but they leave
 * their colour, and the text ones their font, set on the Graphics. A caller that draws afterwards
 * must set its own.
 */
#include "editor/Dessin.h"

#include "editor/Palette.h"
#include "editor/Polices.h"

#include <algorithm>
#include <cmath>

namespace tambrel::dessin
{

namespace
{
constexpr float HAUT_CORPS = 22.0f;
constexpr float HAUTEUR_CORPS = 32.0f;
constexpr float COIN_CORPS = 7.0f;

juce::Point<float> surCercle (float cx, float cy, float angle, float r)
{
    // The sine goes with x and the cosine is subtracted because y grows downwards: angle 0 is
    // straight up and π/2 gives (cx + r, cy).
    return { cx + r * std::sin (angle), cy - r * std::cos (angle) };
}
} // namespace

void titre (juce::Graphics& g, const juce::String& texte, float largeur, float hauteur, float taille, float boite)
{
    g.setColour (juce::Colour (paletteActuelle->texte));
    g.setFont (police (taille, true).withExtraKerningFactor (0.16f));
    g.drawText (texte, juce::Rectangle<float> (0.0f, 0.0f, largeur, std::min (hauteur, boite)), juce::Justification::centred,
                true);
}

void rayon (juce::Graphics& g, float cx, float cy, float angle, float r1, float r2, float epaisseur)
{
    g.drawLine (juce::Line<float> (surCercle (cx, cy, angle, r1), surCercle (cx, cy, angle, r2)), epaisseur);
}

void remplirCorps (juce::Graphics& g, float largeur, juce::Colour couleur)
{
    g.setColour (couleur);
    g.fillRoundedRectangle (0.0f, HAUT_CORPS, largeur, HAUTEUR_CORPS, COIN_CORPS);
}

void entourerCorps (juce::Graphics& g, float largeur, juce::Colour couleur)
{
    g.setColour (couleur);
    g.drawRoundedRectangle (0.5f, HAUT_CORPS + 0.5f, std::max (largeur - 1.0f, 0.0f), HAUTEUR_CORPS - 1.0f, COIN_CORPS, 1.0f);
}

void legende (juce::Graphics& g, const juce::String& texte, juce::Rectangle<float> zone, juce::Colour couleur, float taille)
{
    constexpr float MARGE = 2.0f; // keeps the text off the control's edges
    auto lettres = police (taille, false);
    const float largeur = lettres.getStringWidthFloat (texte), place = zone.getWidth() - MARGE;
    // A text 100 wide in a zone of 82 has 80 to fill and is scaled to 0.8. The second test avoids
    // a zero or negative scale when the zone is no wider than the margin.
    if (largeur > place && place > 0.0f)
        lettres = lettres.withHorizontalScale (place / largeur);
    g.setColour (couleur);
    g.setFont (lettres);
    g.drawText (texte, zone, juce::Justification::centred, true);
}

} // namespace tambrel::dessin
