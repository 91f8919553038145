/*
 * Paints the waveform display: background, grid, columns, legend, readouts, and a hint when there
 * is no sound. Each paint derives one GeometrieEcran from the current size and uses it for the
 * grid, the columns and the hint, which keeps them aligned. The columns are rebuilt from the
 * processor's feed each time, so the component holds no picture of its own. Order matters, as
 * later layers cover earlier ones.
 */
#include "editor/Ecran.h"

#include "editor/ColonnesEcran.h"
#include "commun/Ecriture.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "processor/TambrelProcessor.h"
#include "editor/Textes.h"

#include <algorithm>
#include <cmath>

namespace
{
using tambrel::GeometrieEcran;
using velmoro::texte::MOINS;
using velmoro::texte::utf8;

// Texts made once, so that a paint builds no string it can avoid.
struct Textes
{
    // Paired by index with NIVEAUX_GRILLE, so both arrays must keep the same order and length.
    const juce::String niveaux[4] { "0 dB", utf8 (MOINS) + "6", utf8 (MOINS) + "12", utf8 (MOINS) + "24" };
    const juce::String plus12 { "+12" }, zero { "0" }, moins12 { utf8 (MOINS) + "12" };
    const juce::String son { "le son" }, renforce { utf8 ("renforcé") }, creuse { utf8 ("creusé") };
    const juce::String creuseEspace { utf8 ("creusé ") }, renforceEspace { utf8 ("renforcé ") };
    const juce::String nul { "0,0 dB" }, gain { "GAIN" };
    const juce::String conseil { utf8 ("Joue un son : la forme d'onde défile ici — en vert ce que "
                                       "Tambrel renforce, en violet ce qu'il creuse.") };
};

const Textes& textes()
{
    // Built on the first call and kept until the program ends, so references and pointers to its
    // strings stay valid.
    static const Textes t;
    return t;
}

constexpr float NIVEAUX_GRILLE[4] = { 0.0f, -6.0f, -12.0f, -24.0f };
// Labels are right-aligned and end at 4 + 38 = 42, four pixels before the plot starts at 46.
constexpr float LARGEUR_ETIQUETTE = 38.0f;
constexpr float GAUCHE_ETIQUETTE = 4.0f;

juce::Colour avecAlpha (juce::uint32 couleur, int alpha)
{
    return juce::Colour (couleur).withAlpha (static_cast<juce::uint8> (alpha));
}

// A one-pixel line across the plot at the nearest whole row.
void ligne (juce::Graphics& g, const GeometrieEcran& geo, float y)
{
    // Rounding to a whole row keeps the line sharp; a fractional y would smear it over two rows.
    g.fillRect (GeometrieEcran::x0, static_cast<float> (juce::roundToInt (y)), geo.W, 1.0f);
}

void etiquette (juce::Graphics& g, const juce::String& t, float y, float hauteur)
{
    g.drawText (t, juce::Rectangle<float> (GAUCHE_ETIQUETTE, y, LARGEUR_ETIQUETTE, hauteur), juce::Justification::centredRight,
                true);
}

void grilles (juce::Graphics& g, const GeometrieEcran& geo, const tambrel::Palette& p, float h)
{
    g.setFont (tambrel::police (10.0f, false));
    // A component too narrow for a plot still gets its labels, but no lines of negative width.
    const bool plot = geo.W > 0.0f;

    // Envelope lane: 0, −6, −12 and −24 dB above and below the centre line,
    // labelled above only.
    for (int k = 0; k < 4; ++k)
    {
        const float niveau = NIVEAUX_GRILLE[k];
        const float lineaire = niveau <= -100.0f ? 0.0f : std::pow (10.0f, niveau / 20.0f);
        // Goes through the same mapping as the columns, so a signal at -6 dB touches its line:
        // 0.501 gives about 0.6 of the half height, on each side.
        const float o = geo.distance (lineaire);
        if (plot)
        {
            g.setColour (juce::Colour (k == 0 ? p.grilleForte : p.grille));
            ligne (g, geo, geo.yc - o);
            ligne (g, geo, geo.yc + o);
        }
        g.setColour (juce::Colour (p.texteGrille));
        // The 7 pixels up centre the 13-pixel label on its line, to within half a pixel.
        etiquette (g, textes().niveaux[k], geo.yc - o - 7.0f, 13.0f);
    }
    if (plot)
    {
        g.setColour (juce::Colour (p.grille));
        ligne (g, geo, geo.yc);
        // Gain lane: ±6 and ±12 dB, then 0 dB stronger.
        for (const float y : { geo.yg + 20.0f, geo.yg + 10.0f, geo.yg - 10.0f, geo.yg - 20.0f })
            ligne (g, geo, y);
        g.setColour (juce::Colour (p.grilleForte));
        ligne (g, geo, geo.yg);
    }
    g.setColour (juce::Colour (p.texteGrille));
    // Written from the bottom edge, but tied to the gain lane: yg is h - 32, so this box is
    // centred on yg - 20 and the "−12" box below on yg + 20.
    etiquette (g, textes().plus12, h - 58.0f, 12.0f);
    etiquette (g, textes().zero, geo.yg - 6.0f, 12.0f);
    etiquette (g, textes().moins12, h - 18.0f, 12.0f);
}

// The three colour names from the left of the legend row.
void legende (juce::Graphics& g, const tambrel::Palette& p, float w)
{
    juce::Rectangle<float> r (16.0f, 10.0f, w - 32.0f, 16.0f);
    const auto police = tambrel::police (11.5f, false);
    g.setFont (police);
    // Pointers avoid copying the strings on each paint.
    const std::pair<const juce::String*, juce::uint32> entrees[] = { { &textes().son, p.onde },
                                                                     { &textes().renforce, p.accent },
                                                                     { &textes().creuse, p.accentViolet } };
    for (const auto& [nom, couleur] : entrees)
    {
        g.setColour (juce::Colour (couleur));
        g.fillRoundedRectangle (r.getX(), r.getY() + r.getHeight() / 2.0f - 4.0f, 8.0f, 8.0f, 2.0f);
        g.setColour (juce::Colour (p.texteSecondaire));
        g.drawText (*nom,
                    juce::Rectangle<float> (r.getX() + 13.0f, r.getY(), std::max (r.getWidth() - 13.0f, 0.0f), r.getHeight()),
                    juce::Justification::centredLeft, true);
        // The step is the text, its 13-pixel offset past the colour square, and a gap of 18: a
        // name 40 wide moves on by 71. The min stops the remaining width from going below zero.
        const float a = std::min (r.getWidth(), police.getStringWidthFloat (*nom) + 13.0f + 18.0f);
        r.setLeft (r.getX() + a); // the right edge stays: the width shrinks by a
    }
}

// The extremes of the last 0.6 s, right-aligned in the legend row: renforcé,
// the boost, a gap, creusé, the cut, flush with the right edge.
void releves (juce::Graphics& g, const tambrel::Palette& p, float w, float renfortMax, float creuxMin)
{
    // Width still free, counted from the left margin at 16. Texts are right-aligned in it and
    // written from right to left, so the calls below run in the reverse of reading order. With w =
    // 600 it starts at 568; a figure 50 wide with a margin of 10 leaves 508 for the next text.
    float q = w - 32.0f;
    auto ecrire = [&] (const juce::String& t, const juce::Font& f, juce::Colour c, float marge) {
        g.setFont (f);
        g.setColour (c);
        g.drawText (t, juce::Rectangle<float> (16.0f, 10.0f, q, 16.0f), juce::Justification::centredRight, true);
        q -= std::min (q, f.getStringWidthFloat (t) + marge);
    };
    const auto chiffres = tambrel::chasse (12.0f, true);
    const auto mots = tambrel::police (11.0f, false);
    // Values this small would round to zero at one decimal, so they get the fixed neutral text
    // instead of a signed, coloured zero.
    const bool creux = creuxMin < -0.05f;
    const bool renfort = renfortMax > 0.05f;

    ecrire (creux ? tambrel::signe (creuxMin, 1) + " dB" : textes().nul, chiffres,
            juce::Colour (creux ? p.valeurViolette : p.texteDiscret), 10.0f);
    ecrire (textes().creuseEspace, mots, juce::Colour (p.texteDiscret), 16.0f);
    ecrire (renfort ? tambrel::signe (renfortMax, 1) + " dB" : textes().nul, chiffres,
            juce::Colour (renfort ? p.valeurVerte : p.texteDiscret), 10.0f);
    ecrire (textes().renforceEspace, mots, juce::Colour (p.texteDiscret), 0.0f);
}

// The one-line hint in a pill centred on the plot.
void conseil (juce::Graphics& g, const GeometrieEcran& geo, const tambrel::Palette& p)
{
    const auto police = tambrel::police (13.0f, false);
    // Leaves 18 pixels at each end of the text.
    const float b = police.getStringWidthFloat (textes().conseil) + 36.0f;
    const juce::Rectangle<float> boite (GeometrieEcran::x0 + geo.W / 2.0f - b / 2.0f, geo.yc - 15.0f, b, 30.0f);
    g.setColour (juce::Colour (p.ecranHaut));
    g.fillRoundedRectangle (boite, 15.0f);
    g.setColour (juce::Colour (p.contour));
    g.drawRoundedRectangle (boite.getX() + 0.5f, boite.getY() + 0.5f, std::max (b - 1.0f, 0.0f), 29.0f, 15.0f, 1.0f);
    g.setFont (police);
    g.setColour (juce::Colour (p.texteSecondaire));
    g.drawText (textes().conseil, boite, juce::Justification::centred, true);
}
} // namespace

TambrelEditor::Ecran::Ecran (TambrelProcessor& p) : processeur (p) {}

TambrelEditor::Ecran::~Ecran() = default;

void TambrelEditor::Ecran::paint (juce::Graphics& g)
{
    const tambrel::Palette& p = *tambrel::paletteActuelle;
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const GeometrieEcran geo (w, h);

    // The last argument makes the gradient linear, here from top to bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colour (p.ecranHaut), 0.0f, 0.0f, juce::Colour (p.ecranBas), 0.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 10.0f);
    g.setColour (juce::Colour (p.bordure));
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 10.0f, 1.0f);

    grilles (g, geo, p, h);

    tambrel::ColonnesEcran colonnes;
    // The reader object lives just for this call; the lists hold plain rectangles and keep no link
    // to the feed.
    colonnes.calculer (tambrel::LectureAffichage (processeur.affichage), geo);
    // About 55 % opaque, so the grid painted before shows through. The boost areas are solid and
    // stand out more.
    g.setColour (avecAlpha (p.onde, 0x8c));
    g.fillRectList (colonnes.commun);
    g.setColour (avecAlpha (p.accentViolet, 0x8c));
    g.fillRectList (colonnes.creux);
    g.setColour (juce::Colour (p.accent));
    g.fillRectList (colonnes.renfort);
    g.setColour (avecAlpha (p.accent, 0xd9));
    g.fillRectList (colonnes.gainHaut);
    g.setColour (avecAlpha (p.accentViolet, 0xcc));
    g.fillRectList (colonnes.gainBas);

    legende (g, p, w);
    releves (g, p, w, colonnes.renfortMax, colonnes.creuxMin);

    g.setColour (juce::Colour (p.texteLegende));
    g.setFont (tambrel::police (9.0f, true).withExtraKerningFactor (0.16f));
    // The box ends at h - 55, three pixels above the top of a full boost bar at h - 52.
    g.drawText (textes().gain, juce::Rectangle<float> (52.0f, h - 67.0f, 80.0f, 12.0f), juce::Justification::centredLeft, true);

    // Painted last, so its pill covers the grid lines behind the text.
    if (colonnes.silence)
        conseil (g, geo, p);
}
