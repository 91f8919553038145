/*
 * Builds the status line's texts and paints them. The text functions depend only on their
 * arguments; the drawing function receives the finished strings and measures the text to decide
 * how much room the message gets.
 */
#include "editor/Statut.h"

#include "editor/Polices.h"

#include <algorithm>
#include <cmath>

namespace tambrel
{

juce::String texteLatence (int echantillons, double frequence)
{
    const bool prepare = frequence > 0.0 && echantillons > 0;
    // For example, 72 samples at 48000 Hz give 72 * 1000 / 48000 = 1.5, shown as "1,5".
    const double ms = prepare ? static_cast<double> (echantillons) * 1000.0 / frequence : 1.5;
    return juce::String (ms, 1).replaceCharacter ('.', ',');
}

juce::String texteStatut (const juce::String& latence, bool relie, bool court)
{
    // The accented letters and the middle dot need fromUTF8, since a plain char literal is read as
    // ASCII.
    const auto lien = relie ? juce::String::fromUTF8 (" · relié à Mesurine") : juce::String();
    if (court)
        return juce::String::fromUTF8 ("Sans seuil · latence ") + latence + " ms" + lien;
    return juce::String::fromUTF8 ("Indépendant du niveau, sans seuil · latence ") + latence
           + juce::String::fromUTF8 (" ms (compensée par le logiciel)") + lien;
}

void dessinerStatut (juce::Graphics& g, juce::Rectangle<int> zone, const Palette& entete, const juce::String& texte,
                     const juce::String& message, bool echec)
{
    const auto police11 = police (11.0f, false);
    auto zoneTexte = zone;
    if (message.isNotEmpty())
    {
        // Width of the text rounded up, plus a 24-pixel gap; the message gets what remains, never
        // less than zero.
        const int l = static_cast<int> (std::ceil (police11.getStringWidthFloat (texte))) + 24;
        g.setColour (juce::Colour (echec ? entete.erreur : entete.texteActif));
        g.setFont (police (11.5f, true));
        g.drawFittedText (message, { zone.getX() + l, zone.getY(), std::max (0, zone.getWidth() - l), zone.getHeight() },
                          juce::Justification::centredRight, 1, 0.8f);
        zoneTexte = zone.withWidth (l);
    }
    // The text keeps its discreet colour even when the message reports a failure.
    g.setColour (juce::Colour (entete.texteDiscret));
    g.setFont (police11);
    g.drawFittedText (texte, zoneTexte, juce::Justification::centredLeft, 1, 0.85f);
}

} // namespace tambrel
