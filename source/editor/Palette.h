#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tambrel
{

// The product's bright greens and violet, 0xAARRGGBB like the palettes.
inline constexpr juce::uint32 vert = 0xff39ff14;
inline constexpr juce::uint32 vertClair = 0xffb8ff8a;
inline constexpr juce::uint32 violet = 0xffb36bff;

// Every colour the editor paints with, 0xAARRGGBB, read by name at paint time
// so that a change of palette shows at the next repaint.
struct Palette
{
    juce::uint32 fond; // window background when no decoration is drawn
    juce::uint32 surface; // tooltip and popup-menu background; selector segment background
    juce::uint32 bordure; // outline of the knob panel and of the waveform display
    juce::uint32 contour; // tooltip outline; outlines of switch, selector and display
    juce::uint32 survol; // popup-menu highlight; background of a hovered control
    juce::uint32 texte; // main text (tooltips, menus, knob names, control labels)
    juce::uint32 texteSecondaire; // knob major ticks and neutral value text; display legend
    juce::uint32 texteDiscret; // knob end labels and subtitles; header subtitle and latency text
    juce::uint32 texteGrille; // display scale labels
    juce::uint32 texteLegende; // display legend text
    juce::uint32 graduation; // knob minor ticks
    juce::uint32 erreur; // failure message in the status line
    juce::uint32 panneauHaut; // knob panel gradient, top
    juce::uint32 panneauBas; // knob panel gradient, bottom
    juce::uint32 ecranHaut; // display background gradient, top
    juce::uint32 ecranBas; // display background gradient, bottom
    juce::uint32 grille; // display grid lines
    juce::uint32 grilleForte; // display stronger grid line
    juce::uint32 onde; // display input waveform
    juce::uint32 rail; // knob arc track
    juce::uint32 accent; // main green: knob arcs, panel glows, boost in the display, active switch
    juce::uint32 accentClair; // light-green knob accent
    juce::uint32 accentViolet; // violet accent: negative knob values, cut in the display
    juce::uint32 valeurVerte; // green knob value text
    juce::uint32 texteActif; // active text of switch and selector; status-line message
    juce::uint32 valeurViolette; // violet knob value text
    juce::uint32 actifHaut; // active fill gradient, top (Auto button, selected segment)
    juce::uint32 actifBas; // active fill gradient, bottom
    juce::uint32 texteSurActif; // text on the active green fill
    juce::uint32 refletActif; // highlight on the active fill
    juce::uint32 eteint; // switch indicator light when off
    juce::uint32 ombreBouton; // knob drop shadow
    juce::uint32 corpsClair; // knob body gradient, start
    juce::uint32 corpsFonce; // knob body gradient, end
    juce::uint32 striesPaires; // knob knurl lines, even
    juce::uint32 striesImpaires; // knob knurl lines, odd
    juce::uint32 bordCapuchon; // knob cap rim
    juce::uint32 capuchonCentre; // knob cap gradient, centre
    juce::uint32 capuchonBord; // knob cap gradient, edge
    juce::uint32 refletCapuchon; // knob cap highlight
    juce::uint32 ombreAiguille; // knob pointer shadow
    juce::uint32 aiguille; // knob pointer at rest
    juce::uint32 teinteAiguille; // colour mixed into the accent for the pointer
    float dosageAiguille; // amount of that mix
    juce::uint32 filetHaut; // top highlight line of the knob panel
    juce::uint32 separateurVertical; // vertical divider of the knob panel
    juce::uint32 separateurHorizontal; // horizontal divider of the knob panel
    juce::uint32 separateurReflet; // second, one-pixel-offset line of both dividers
    juce::uint32 logoTrait; // first logo colour
    juce::uint32 logoClair; // second logo colour
    juce::uint32 logoVif; // third logo colour
};

// The dark and the light palette, constant for the whole process.
extern const Palette SOMBRE;
extern const Palette CLAIR;

// The active palette; SOMBRE until an editor selects CLAIR. Message thread only.
extern const Palette* paletteActuelle;

} // namespace tambrel
