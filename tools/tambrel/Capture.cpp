#include "Capture.h"

#include "Erreur.h"
#include "PluginEditor.h"
#include "Rendu.h"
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
    const auto nom = "« " + fichier.getFullPathName().toStdString() + " »";
    if (! fichier.getParentDirectory().isDirectory())
        throw Erreur ("dossier introuvable pour " + nom);

    juce::TemporaryFile temporaire (fichier);
    {
        auto flux = temporaire.getFile().createOutputStream();
        if (flux == nullptr || ! juce::PNGImageFormat().writeImageToStream (image, *flux))
            throw Erreur ("impossible d'écrire " + nom);
    }
    if (! temporaire.overwriteTargetFileWithTemporary())
        throw Erreur ("impossible d'écrire " + nom);
}

} // namespace tambrel::outil
