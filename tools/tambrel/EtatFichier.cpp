#include "EtatFichier.h"

#include "Erreur.h"
#include "Fichiers.h"
#include "RenduOutil.h"
#include "TambrelProcessor.h"
#include "Texte.h"

namespace tambrel::outil
{

juce::MemoryBlock lireEtat (const juce::File& fichier)
{
    juce::MemoryBlock etat;
    if (! fichier.existsAsFile())
        throw Erreur ("fichier d'état introuvable : « " + fichier.getFullPathName().toStdString() + " »");
    if (fichier.getSize() > TambrelProcessor::tailleEtatMax)
        throw Erreur ("état trop grand (" + std::to_string (fichier.getSize()) + " octets ; un état de Tambrel en fait moins de "
                      + std::to_string (TambrelProcessor::tailleEtatMax) + ") : « " + fichier.getFullPathName().toStdString()
                      + " »");
    if (! fichier.loadFileAsData (etat))
        throw Erreur ("fichier d'état illisible : « " + fichier.getFullPathName().toStdString() + " »");
    if (TambrelProcessor::lireEtat (etat.getData(), static_cast<int> (etat.getSize())) == nullptr)
        throw Erreur ("état refusé par Tambrel (tronqué ou d'un autre greffon) : « " + fichier.getFullPathName().toStdString()
                      + " »");
    return etat;
}

void verifierEtatEcrit (const juce::File& fichier, const juce::String& quoi)
{
    if (! fichier.existsAsFile())
        return;
    juce::MemoryBlock etat;
    const bool lisible = fichier.getSize() <= TambrelProcessor::tailleEtatMax && fichier.loadFileAsData (etat);
    if (! lisible || TambrelProcessor::lireEtat (etat.getData(), static_cast<int> (etat.getSize())) == nullptr)
        throw ErreurUsage (quoi.toStdString() + " " + nom (fichier)
                           + " existe et n'est pas un état de Tambrel : tambrel ne le remplace pas ; choisissez un autre nom");
}

void ecrireEtat (const juce::File& fichier, const juce::MemoryBlock& etat)
{
    ecrireParTemporaire (fichier,
                         [&] (const juce::File& temporaire) { ecrireOctets (temporaire, etat.getData(), etat.getSize()); });
}

void appliquerEtat (juce::AudioProcessor& p, const juce::MemoryBlock& etat)
{
    if (auto* t = dynamic_cast<TambrelProcessor*> (&p))
    {
        t->setStateInformation (etat.getData(), static_cast<int> (etat.getSize()));
        return;
    }
    TambrelProcessor lu (TambrelProcessor::Lien::coupe);
    lu.setStateInformation (etat.getData(), static_cast<int> (etat.getSize()));
    for (const char* id : IDS)
        reglerParametre (p, id, valeurParametre (lu, id));
}

juce::MemoryBlock etatDe (juce::AudioProcessor& p)
{
    juce::MemoryBlock etat;
    if (auto* t = dynamic_cast<TambrelProcessor*> (&p))
    {
        t->getStateInformation (etat);
        return etat;
    }
    TambrelProcessor copie (TambrelProcessor::Lien::coupe);
    for (const char* id : IDS)
        reglerParametre (copie, id, valeurParametre (p, id));
    copie.getStateInformation (etat);
    return etat;
}

juce::String decrire (juce::AudioProcessor& p)
{
    juce::String texte;
    TambrelProcessor modele (TambrelProcessor::Lien::coupe);
    for (const char* id : IDS)
    {
        auto* param = modele.parametres.getParameter (id);
        const float v = valeurParametre (p, id);
        auto valeur = param->getText (param->convertTo0to1 (v), 32);
        // Numbers in the tool's style (decimal comma, true minus), to the parameter's own precision.
        if (dynamic_cast<juce::AudioParameterFloat*> (param) != nullptr)
            valeur = (valeur.startsWithChar ('+') ? "+" : "")
                     + nombre (v, valeur.containsChar ('.') ? valeur.fromLastOccurrenceOf (".", false, false).length() : 0);
        texte << juce::String (id).paddedRight (' ', 10) << valeur;
        if (param->getLabel().isNotEmpty())
            texte << " " << param->getLabel();
        texte << "\n";
    }
    return texte;
}

} // namespace tambrel::outil
