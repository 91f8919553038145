/*
 * Plays a sound through the processor, drops the rendered audio, then draws the editor off screen;
 * a second function stores such an image as PNG.
 */
#include "Capture.h"

#include "Erreur.h"
#include "Fichiers.h"
#include "editor/PluginEditor.h"
#include "RenduOutil.h"
#include "processor/TambrelProcessor.h"

namespace tambrel::outil
{

juce::Image capturer (TambrelProcessor& p, const Audio& entree)
{
    Audio sortie;
    rendre (p, entree, sortie, {});
    TambrelEditor fenetre (p);
    return fenetre.createComponentSnapshot (fenetre.getLocalBounds(), true, 1.0f);
}

void ecrirePng (const juce::File& fichier, const juce::Image& image)
{
    // Coding into memory first means an image that cannot be coded throws before a temporary file
    // is asked for.
    juce::MemoryOutputStream png;
    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        throw Erreur ("impossible de coder l'image en PNG pour " + nom (fichier));
    ecrireParTemporaire (fichier,
                         [&] (const juce::File& temporaire) { ecrireOctets (temporaire, png.getData(), png.getDataSize()); });
}

} // namespace tambrel::outil
