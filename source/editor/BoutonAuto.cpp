/*
 * Turns clicks into commands for the processor's Auto controller and shows that controller's state
 * as a label, a colour and a progress bar. mouseUp picks the command from the state at that
 * moment, then calls suivre, which copies state and progress into the button and repaints if they
 * differ visibly. paint works from those copies and never asks the controller, so a change there
 * stays invisible until suivre has run.
 */
#include "editor/BoutonAuto.h"

#include "editor/Palette.h"
#include "editor/Polices.h"
#include "processor/TambrelProcessor.h"

#include <cmath>

using velmoro::autoreglage::Etat;

TambrelEditor::BoutonAuto::BoutonAuto (TambrelProcessor& p) : processeur (p)
{
    // Accented text goes through fromUTF8 because the plain juce::String constructor expects
    // ASCII.
    setTooltip (juce::String::fromUTF8 ("Auto : lance la lecture et clique. Il écoute ta piste 6 secondes, puis règle les "
                                        "boutons d'après le son. Clique encore pour revenir aux réglages d'avant."));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void TambrelEditor::BoutonAuto::mouseEnter (const juce::MouseEvent&)
{
    survole = true;
    repaint();
}

void TambrelEditor::BoutonAuto::mouseExit (const juce::MouseEvent&)
{
    survole = false;
    repaint();
}

void TambrelEditor::BoutonAuto::mouseUp (const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that was pressed, wherever the pointer is by then,
    // so dragging off the button cancels the click.
    if (! getLocalBounds().contains (e.getPosition()))
        return; // released outside: no click
    auto& controleur = processeur.autoReglage;
    // Set before the switch, so the controller has its parameters whichever command follows.
    controleur.parametres = &processeur.parametres;
    // A failed run is handled like an idle one, so the next click starts again.
    switch (controleur.lireEtat())
    {
        case Etat::Repos:
        case Etat::Echec:
            controleur.demarrer();
            break;
        case Etat::Ecoute:
            controleur.arreter();
            break;
        case Etat::Applique:
            controleur.retablir();
            break;
        default:
            break; // computing: nothing to do
    }
    // Shows the new state at once instead of at the next tick.
    suivre();
}

void TambrelEditor::BoutonAuto::suivre()
{
    const auto& controleur = processeur.autoReglage;
    const int etat = controleur.lireEtat();
    const float q = controleur.progression();
    // Rounded up, so the count reads 6 at the start, 3 at q = 0.5 and 1 at q = 0.9; it reaches 0
    // only when q gets to 1.
    const int restant = static_cast<int> (std::ceil ((1.0f - q) * 6.0f));

    juce::String t = "AUTO";
    // The order matters: a finished countdown reads as computing before the listening labels are
    // tried, and q at zero asks for playback before any seconds are shown. Idle and failed both
    // keep "AUTO".
    if (etat == Etat::Applique)
        t = "ANNULER L'AUTO";
    else if (etat == Etat::Calcul || (etat == Etat::Ecoute && restant < 1))
        t = juce::String::fromUTF8 ("CALCUL…");
    else if (etat == Etat::Ecoute && q <= 0.0f)
        t = juce::String::fromUTF8 ("LANCE LA LECTURE…");
    else if (etat == Etat::Ecoute)
        t = juce::String::fromUTF8 ("ÉCOUTE… ") + juce::String (restant) + " s";

    // `progression` is the last value accepted for painting, not the last one read, so small steps
    // add up: at 0.0015 per tick the third tick, at 0.0045, repaints.
    if (t != libelle || std::abs (q - progression) > 0.004f || etat != etatAffiche)
    {
        libelle = t;
        progression = q;
        etatAffiche = etat;
        repaint();
    }
}

void TambrelEditor::BoutonAuto::paint (juce::Graphics& g)
{
    const auto& pal = *tambrel::paletteActuelle;
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // The half-pixel inset puts the one-pixel outline on whole pixels, and the max keeps a tiny
    // button from giving a negative size.
    const juce::Rectangle<float> r (0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f));
    constexpr float rayon = 7.0f;
    const auto fonte = tambrel::police (11.5f, true).withExtraKerningFactor (0.16f);
    g.setFont (fonte);

    // This state has its own fill and text colour and returns early, without outline, bar or star.
    if (etatAffiche == Etat::Applique)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (pal.actifHaut), 0.5f, 0.5f, juce::Colour (pal.actifBas), w - 0.5f,
                                                 h - 0.5f, false));
        g.fillRoundedRectangle (r, rayon);
        if (survole)
        {
            g.setColour (juce::Colour (pal.refletActif));
            g.fillRoundedRectangle (r, rayon);
        }
        g.setColour (juce::Colour (pal.texteSurActif));
        g.drawText (libelle, juce::Rectangle<float> (0.0f, 0.0f, w, h), juce::Justification::centred, true);
        return;
    }

    g.setColour (juce::Colour (survole ? pal.survol : pal.surface));
    g.fillRoundedRectangle (r, rayon);

    const auto accent = juce::Colour (pal.accent);
    const bool actif = etatAffiche == Etat::Ecoute || etatAffiche == Etat::Calcul;
    if (actif)
    {
        // Computing shows a full bar, whatever progress was last stored.
        const float p = etatAffiche == Etat::Calcul ? 1.0f : juce::jlimit (0.0f, 1.0f, progression);
        // The clip keeps the square-ended bar inside the rounded corners. It is undone at the end
        // of this block; otherwise the outline drawn next would lose its outer half.
        juce::Graphics::ScopedSaveState etatGraphique (g);
        juce::Path contour;
        contour.addRoundedRectangle (r, rayon);
        g.reduceClipRegion (contour);
        g.setColour (accent.withAlpha (static_cast<juce::uint8> (0x33)));
        g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, std::max (0.0f, p * (w - 1.0f)), h - 1.0f));
        g.setColour (accent);
        g.fillRect (juce::Rectangle<float> (0.5f, h - 3.5f, p * (w - 1.0f), 3.0f));
    }

    g.setColour (accent.withAlpha (static_cast<juce::uint8> (actif || survole ? 0xF2 : 0xB2)));
    g.drawRoundedRectangle (r, rayon, 1.0f);

    auto zoneTexte = juce::Rectangle<float> (0.0f, 0.0f, w, h);
    if (etatAffiche == Etat::Repos || etatAffiche == Etat::Echec)
    {
        // A four-pointed star before the label.
        const float tw = fonte.getStringWidthFloat (libelle);
        // Placed from the measured label width, so it follows the text. With a button 160 wide and
        // a label of 40, the star is centred at 47 and the text, moved 8 right by its zone, starts
        // near 68.
        const float cx = (w - 1.0f) / 2.0f + 0.5f - tw / 2.0f - 13.0f, cy = (h - 1.0f) / 2.0f + 0.5f;
        juce::Path etoile;
        for (int i = 0; i < 8; ++i)
        {
            const float angle = static_cast<float> (i) * juce::MathConstants<float>::pi / 4.0f;
            // Even corners are the long points at 6 pixels, up, right, down and left; odd ones are
            // the notches at 1.8 on the diagonals.
            const float d = i % 2 == 0 ? 6.0f : 1.8f;
            const juce::Point<float> sommet (cx + d * std::sin (angle), cy - d * std::cos (angle));
            if (i == 0)
                etoile.startNewSubPath (sommet);
            else
                etoile.lineTo (sommet);
        }
        etoile.closeSubPath();
        g.setColour (accent);
        g.fillPath (etoile);
        zoneTexte = juce::Rectangle<float> (8.0f, 0.0f, w, h);
    }
    g.setColour (juce::Colour (pal.texte));
    g.drawText (libelle, zoneTexte, juce::Justification::centred, true);
}
