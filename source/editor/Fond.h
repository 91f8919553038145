#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace velmoro::decor
{

// The window's background picture, scaled to cover the window, with drop
// shadows under the panels baked into a rendering cached at physical pixel size.
// Message thread.
class Fond
{
public:
    // A rounded rectangle, in window coordinates, that casts a drop shadow.
    struct Zone
    {
        float x, y, largeur, hauteur, rayon;
    };

    // `donnees` is encoded image data that outlives the decoration (static data).
    Fond (const void* donnees, int taille);

    // Draws the background over a window of `largeur` × `hauteur`: rebuilds the
    // cached rendering when the physical size changed, else only draws it.
    void dessiner (juce::Graphics& g, int largeur, int hauteur);

    const void* donnees;
    int taille;
    juce::Image image; // decoded on first use, shared through the image cache
    juce::Image rendu; // at physical pixel size; the window clears it when laid out
    std::vector<Zone> zones; // written by the window when laid out

private:
    void rendre (int largeur, int hauteur, float echelle);

    JUCE_DECLARE_NON_COPYABLE (Fond)
};

} // namespace velmoro::decor
