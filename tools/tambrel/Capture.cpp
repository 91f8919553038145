#include "Capture.h"

#include "Erreur.h"
#include "Fichiers.h"
#include "PluginEditor.h"
#include "RenduOutil.h"
#include "TambrelProcessor.h"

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
    ecrireParTemporaire (fichier, [&] (const juce::File& temporaire) {
        auto flux = temporaire.createOutputStream();
        if (flux == nullptr || ! juce::PNGImageFormat().writeImageToStream (image, *flux))
            throw Erreur ("impossible d'écrire " + nom (fichier));
    });
}

} // namespace tambrel::outil
