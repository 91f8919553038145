/*
 * Draws a rotary knob by hand on top of a JUCE slider that supplies the value, the range and the
 * mouse handling. The constructor binds the slider to its parameter; from then on a drag or an
 * automation change reaches the slider, whose onValueChange asks for a repaint. paint reads the
 * value back from the slider, so the component keeps no copy that could go stale. resized and
 * paint take their measurements from the same table entry, picked by `grand`, which keeps the
 * mouse square and the painted dial on the same centre.
 */
#include "editor/Bouton.h"

#include "editor/Dessin.h"
#include "commun/Ecriture.h"
#include "editor/Palette.h"
#include "editor/Polices.h"
#include "editor/SansDessin.h"

#include <algorithm>
#include <cmath>

namespace
{
// The dial runs from −3π/4 to +3π/4, clockwise from twelve o'clock.
constexpr float DEBUT = -2.356194f;
// Three quarters of a turn: a proportion p is drawn at p * BALAYAGE + DEBUT, so 0.5 gives 0,
// straight up. The slider's own rotary parameters span the same 1.5π and must change with these
// two.
constexpr float BALAYAGE = 4.712388f;
constexpr float AU_REPOS = 0.01f; // radians between value and rest angle below which nothing moves

// Both tables below fill this struct by position, so a field added or moved here needs the same
// change in each of them. Many neighbours share a type, and a swapped pair would still compile.
struct Mesures
{
    // Wide enough for the arc with its stroke: 2 * 58 + 7 = 123 fits in 126 on the large knob, 2 *
    // 28 + 4.5 = 60.5 in 66 on the small one.
    int cote; // slider square
    float cy, ra, rb; // dial centre y, arc radius, body radius
    float trait; // arc stroke width
    double glisser; // drag distance for the whole range
    float titre, boiteTitre;
    int graduations;
    float interieur, majeure, mineure; // tick radii
    float etiquette, distance; // end labels: font size, distance from the centre
    int stries;
    float ombre, aiguille; // pointer shadow and pointer widths
    float valeur, boiteValeur, yv; // value text: font size, box height, centre y
};

// The two sizes, field for field.
// clang-format off
constexpr Mesures GRAND { 126, 104.0f, 58.0f, 44.0f, 7.0f, 320.0, 15.0f, 20.0f, 20, 58.0f + 9.0f, 58.0f + 16.0f,
                          58.0f + 13.0f, 11.0f, 58.0f + 20.0f, 72, 3.6f, 3.2f, 21.0f, 24.0f, 104.0f + 58.0f + 28.0f };
// Tick and label radii are written as the arc radius 28 plus an offset, and the value's centre as
// dial centre + radius + 18 = 104, so a new radius has to be changed in each of these sums.
constexpr Mesures PETIT { 66, 58.0f, 28.0f, 20.0f, 4.5f, 240.0, 11.5f, 16.0f, 10, 28.0f + 6.0f, 28.0f + 11.0f,
                          28.0f + 9.0f, 9.5f, 28.0f + 13.0f, 40, 2.6f, 2.4f, 12.5f, 15.0f, 58.0f + 28.0f + 18.0f };
// clang-format on

using velmoro::texte::utf8;
} // namespace

TambrelEditor::Bouton::Bouton (juce::AudioProcessorValueTreeState& etat, const juce::String& idParametre, const char* nomBouton,
                               bool estGrand, Couleur sorteCouleur, std::function<juce::String (double)> versTexte,
                               const char* texteBas, const char* texteHaut, const char* texteSousTitre)
    : nom (utf8 (nomBouton)),
      bas (utf8 (texteBas)),
      haut (utf8 (texteHaut)),
      sousTitre (utf8 (texteSousTitre)),
      grand (estGrand),
      couleur (sorteCouleur),
      enTexte (std::move (versTexte))
{
    auto* parametre = etat.getParameter (idParametre);
    jassert (parametre != nullptr);

    curseur.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // These angles equal DEBUT and DEBUT + BALAYAGE plus one full turn, as JUCE expects positive
    // rotary angles. The last argument stops a drag at the ends instead of letting it wrap round.
    curseur.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
    curseur.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The slider works in real units, not 0 to 1, so the normalised default is converted first.
    curseur.setDoubleClickReturnValue (true, parametre->convertFrom0to1 (parametre->getDefaultValue()),
                                       juce::ModifierKeys::altModifier);
    curseur.setLookAndFeel (&tambrel::sansDessin());
    curseur.setMouseDragSensitivity (juce::roundToInt (grand ? GRAND.glisser : PETIT.glisser));
    curseur.onValueChange = [this] { repaint(); };
    addAndMakeVisible (curseur);

    // Made last, because attaching pushes the parameter's range and current value into the slider,
    // which by then has its callback and style. It is declared after `curseur` in the class, so it
    // is destroyed first and never refers to a dead slider.
    attache = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (etat, idParametre, curseur);

    // The labels and the ring around the square are click-through to the window.
    setInterceptsMouseClicks (false, true);
}

// The look-and-feel object is not owned here, so the slider lets go of it before being destroyed.
TambrelEditor::Bouton::~Bouton() { curseur.setLookAndFeel (nullptr); }

void TambrelEditor::Bouton::setTooltip (const juce::String& texte)
{
    juce::SettableTooltipClient::setTooltip (texte);
    curseur.setTooltip (texte);
}

void TambrelEditor::Bouton::resized()
{
    const auto& m = grand ? GRAND : PETIT;
    // Centred across the width, at a fixed height from the top. A large knob 150 wide gets x = 75
    // - 63 = 12 and y = 104 - 63 = 41; the component's height plays no part.
    curseur.setBounds (juce::roundToInt (static_cast<float> (getWidth()) * 0.5f - static_cast<float> (m.cote) / 2.0f),
                       juce::roundToInt (m.cy - static_cast<float> (m.cote) / 2.0f), m.cote, m.cote);
}

void TambrelEditor::Bouton::paint (juce::Graphics& g)
{
    using namespace tambrel;
    const Palette& pal = *paletteActuelle;
    const auto& m = grand ? GRAND : PETIT;
    const float w = static_cast<float> (getWidth());
    const float cx = w * 0.5f;
    const float cy = m.cy;
    const juce::PathStrokeType trait (m.trait, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    const double v = curseur.getValue();
    // The slider's own mapping is used, so a skewed range puts the pointer where the drag does.
    // The clamp keeps the pointer on the track.
    const float p = juce::jlimit (0.0f, 1.0f, static_cast<float> (curseur.valueToProportionOfLength (v)));
    const bool bipolaire = curseur.getMinimum() < 0.0 && curseur.getMaximum() > 0.0;
    // A range with zero strictly inside it rests at zero, any other at its lower end. For a linear
    // -12 to +12, zero is at proportion 0.5 and a0 is 0; for 0 to 12, a0 is DEBUT.
    const float a0 = bipolaire ? static_cast<float> (curseur.valueToProportionOfLength (0.0)) * BALAYAGE + DEBUT : DEBUT;
    const float av = p * BALAYAGE + DEBUT;
    // Compared as angles, so the tolerance looks the same for any unit: 0.01 radian is about 0.2 %
    // of the sweep.
    const bool auRepos = std::abs (av - a0) < AU_REPOS;

    // Zero itself counts as positive, so the violet colours need a value strictly below it.
    const bool negatif = couleur == selonSigne && v < 0.0;
    const juce::Colour accent (couleur == claire ? pal.accentClair : (negatif ? pal.accentViolet : pal.accent));
    const juce::Colour couleurValeur (couleur == claire ? pal.texte : (negatif ? pal.valeurViolette : pal.valeurVerte));

    // Title.
    dessin::titre (g, nom, w, static_cast<float> (getHeight()), m.titre, m.boiteTitre);

    // Track, then the value arc from the rest angle, with a glow on large knobs.
    juce::Path piste;
    piste.addCentredArc (cx, cy, m.ra, m.ra, 0.0f, DEBUT, DEBUT + BALAYAGE, true);
    g.setColour (juce::Colour (pal.rail));
    g.strokePath (piste, trait);

    if (! auRepos)
    {
        juce::Path arc;
        // Below rest the value angle is the smaller one, so the ends are sorted. With a0 = 0 and p
        // = 0.25, av is -1.178 and the arc runs from -1.178 to 0.
        arc.addCentredArc (cx, cy, m.ra, m.ra, 0.0f, std::min (a0, av), std::max (a0, av), true);
        if (grand)
        {
            // Two wide, faint strokes, the wider one fainter, go under the solid arc to fade
            // outwards. The cast selects the 0 to 255 overload of withAlpha rather than the 0 to 1
            // float one.
            g.setColour (accent.withAlpha (static_cast<juce::uint8> (0x1a)));
            g.strokePath (arc, juce::PathStrokeType (22.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (accent.withAlpha (static_cast<juce::uint8> (0x2e)));
            g.strokePath (arc, juce::PathStrokeType (13.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        g.setColour (accent);
        g.strokePath (arc, trait);
    }

    // Tick ring: the ends, and the centre of a bipolar range, are major.
    for (int i = 0; i <= m.graduations; ++i)
    {
        // The loop includes its upper bound, so 20 intervals give 21 ticks, 13.5 degrees apart.
        const float angle = static_cast<float> (i) * BALAYAGE / static_cast<float> (m.graduations) + DEBUT;
        // The middle tick falls exactly at twelve o'clock because both tables have an even number
        // of intervals.
        const bool majeure = i == 0 || i == m.graduations || (bipolaire && i == m.graduations / 2);
        g.setColour (juce::Colour (majeure ? pal.texteSecondaire : pal.graduation));
        dessin::rayon (g, cx, cy, angle, m.interieur, majeure ? m.majeure : m.mineure, majeure ? 1.6f : 1.0f);
    }

    // End labels, never shortened.
    g.setColour (juce::Colour (pal.texteDiscret));
    g.setFont (police (m.etiquette, true));
    // The dial ends at 135 degrees either side of the top, where sine and cosine have the same
    // size, about 0.7071. The labels start from that diagonal and are then moved 14 pixels
    // outwards and 8 down.
    const float dx = m.distance * 0.7071071f;
    const float dy = m.distance * 0.7071065f;
    g.drawText (bas, juce::Rectangle<float> (60.0f, 14.0f).withCentre ({ cx - dx - 14.0f, cy + dy + 8.0f }),
                juce::Justification::centred, false);
    g.drawText (haut, juce::Rectangle<float> (60.0f, 14.0f).withCentre ({ cx + dx + 14.0f, cy + dy + 8.0f }),
                juce::Justification::centred, false);

    // Shadow and body.
    const float rb = m.rb;
    g.setColour (juce::Colour (pal.ombreBouton));
    // Slightly larger than the body and lower by 0.14 of its radius, so a crescent stays visible
    // once the body is painted over it.
    g.fillEllipse (juce::Rectangle<float> (2.15f * rb, 2.15f * rb).withCentre ({ cx, cy + 0.14f * rb }));
    g.setGradientFill (juce::ColourGradient (juce::Colour (pal.corpsClair), cx - rb, cy - rb, juce::Colour (pal.corpsFonce),
                                             cx + rb, cy + rb, false));
    g.fillEllipse (cx - rb, cy - rb, 2.0f * rb, 2.0f * rb);

    // Knurling round the rim.
    for (int j = 0; j < m.stries; ++j)
    {
        // The two shades alternate; with an even number of strokes, 72 or 40, the last differs
        // from the first and no seam shows.
        g.setColour (juce::Colour (j % 2 == 0 ? pal.striesPaires : pal.striesImpaires));
        const float angle = static_cast<float> (j) * juce::MathConstants<float>::twoPi / static_cast<float> (m.stries);
        dessin::rayon (g, cx, cy, angle, 0.84f * rb, 0.985f * rb, 1.0f);
    }

    // Cap: rim, shaded face, highlight.
    const float rc = 0.78f * rb;
    g.setColour (juce::Colour (pal.bordCapuchon));
    g.drawEllipse (cx - rc, cy - rc, 2.0f * rc, 2.0f * rc, 1.2f);
    // A radial gradient centred up and to the left of the cap, which makes the light seem to come
    // from there.
    g.setGradientFill (juce::ColourGradient (juce::Colour (pal.capuchonCentre), cx - 0.35f * rc, cy - 0.45f * rc,
                                             juce::Colour (pal.capuchonBord), cx + 0.6f * rc, cy + 0.7f * rc, true));
    g.fillEllipse (cx - rc, cy - rc, 2.0f * rc, 2.0f * rc);
    g.setColour (juce::Colour (pal.refletCapuchon));
    g.fillEllipse (juce::Rectangle<float> (0.9f * rc, 0.5f * rc).withCentre ({ cx - 0.3f * rc, cy - 0.45f * rc }));

    // Pointer: glow when moved (large knobs), shadow, then the line itself.
    if (grand && ! auRepos)
    {
        g.setColour (accent.withAlpha (static_cast<juce::uint8> (0x59)));
        dessin::rayon (g, cx, cy, av, 0.24f * rb, 0.92f * rb, 7.0f);
    }
    g.setColour (juce::Colour (pal.ombreAiguille));
    // Uses the same angle as the line above it but a centre shifted by 0.8 pixel, so a thin edge
    // shows on the lower right.
    dessin::rayon (g, cx + 0.8f, cy + 0.8f, av, 0.24f * rb, 0.92f * rb, m.ombre);
    g.setColour (auRepos ? juce::Colour (pal.aiguille)
                         : accent.interpolatedWith (juce::Colour (pal.teinteAiguille), pal.dosageAiguille));
    dessin::rayon (g, cx, cy, av, 0.24f * rb, 0.92f * rb, m.aiguille);

    // Value text, neutral when a bipolar knob rests at zero, then the subtitle.
    g.setColour (bipolaire && auRepos ? juce::Colour (pal.texteSecondaire) : couleurValeur);
    g.setFont (chasse (m.valeur, true));
    // enTexte runs on each paint with the value in real units. It must hold a callable, since
    // calling an empty std::function throws.
    g.drawText (enTexte (v), juce::Rectangle<float> (w, m.boiteValeur).withCentre ({ cx, m.yv }), juce::Justification::centred,
                true);

    if (sousTitre.isNotEmpty())
    {
        g.setColour (juce::Colour (pal.texteDiscret));
        g.setFont (police (11.5f, false));
        g.drawText (sousTitre, juce::Rectangle<float> (0.0f, m.yv + 14.0f, w, 14.0f), juce::Justification::centred, true);
    }
}
