/*
 * Loads, checks and saves plug-in state files, and carries settings between a state block and a
 * processor. TambrelProcessor::lireEtat alone decides whether a block is accepted; raisonRefus
 * runs after a refusal, just to word it. appliquerEtat and etatDe are each other's inverse, and
 * for any other kind of processor both go through a temporary TambrelProcessor, one parameter of
 * IDS at a time.
 */
#include "EtatFichier.h"

#include "Erreur.h"
#include "Fichiers.h"
#include "RenduOutil.h"
#include "processor/TambrelProcessor.h"
#include "Texte.h"
#include "processor/XmlSimple.h"

#include <cstring>
#include <ostream>

namespace tambrel::outil
{

namespace
{
// Why the plug-in refuses a block, in the user's words.
std::string raisonRefus (const juce::MemoryBlock& etat)
{
    const auto* o = static_cast<const char*> (etat.getData());
    const auto n = etat.getSize();
    juce::uint32 magie = 0, longueur = 0;
    // The block starts with two little-endian 32-bit numbers, the mark and the length of the text
    // that follows. They are copied out because the data need not be aligned.
    if (n >= 8)
    {
        std::memcpy (&magie, o, 4);
        std::memcpy (&longueur, o + 4, 4);
        magie = juce::ByteOrder::swapIfBigEndian (magie);
        longueur = juce::ByteOrder::swapIfBigEndian (longueur);
    }
    if (n < 8 || magie != 0x21324356) // "VC2!", JUCE's mark of a plug-in state
        return "ce n'est pas l'état d'un greffon : en-tête inconnu";
    // n is at least 8 here, so the subtraction cannot wrap. A 100-byte block that announces 120
    // bytes of text has only 92 left.
    if (longueur > n - 8)
        return "tronqué : l'en-tête annonce " + std::to_string (longueur) + " octets de texte, il en reste "
               + std::to_string (n - 8);
    // Comes before parseXML, so that the full parser is handed only text that xmlSimple accepts.
    if (! xmlSimple (o + 8, longueur))
        return "XML mal formé, trop profond ou d'une forme que Tambrel ne lit pas";
    const auto xml = juce::parseXML (juce::String::fromUTF8 (o + 8, static_cast<int> (longueur)));
    if (xml != nullptr && ! xml->getTagName().equalsIgnoreCase (TambrelProcessor::typeEtat))
        return "état d'un autre greffon : sa racine est « " + xml->getTagName().toStdString() + " »";
    // The fallback when none of the tests above explains the refusal.
    return "tronqué ou d'un autre greffon";
}
} // namespace

juce::MemoryBlock lireEtat (const juce::File& fichier, std::ostream* avertissements)
{
    juce::MemoryBlock etat;
    if (! fichier.existsAsFile())
        throw Erreur ("fichier d'état introuvable : « " + fichier.getFullPathName().toStdString() + " »");
    // The size is tested before loading, so an oversized file is never brought into memory.
    if (fichier.getSize() > TambrelProcessor::tailleEtatMax)
        throw Erreur ("état trop grand (" + std::to_string (fichier.getSize()) + " octets ; un état de Tambrel en fait moins de "
                      + std::to_string (TambrelProcessor::tailleEtatMax) + ") : « " + fichier.getFullPathName().toStdString()
                      + " »");
    if (! fichier.loadFileAsData (etat))
        throw Erreur ("fichier d'état illisible : « " + fichier.getFullPathName().toStdString() + " »");
    const auto lu = TambrelProcessor::lireEtat (etat.getData(), static_cast<int> (etat.getSize()));
    if (lu == nullptr)
        throw Erreur ("état refusé par Tambrel (" + raisonRefus (etat) + ") : « " + fichier.getFullPathName().toStdString()
                      + " »");
    if (avertissements != nullptr)
    {
        // The block is known well-formed now: read as it is, beside what the plug-in keeps of it.
        const auto brut = juce::AudioProcessor::getXmlFromBinary (etat.getData(), static_cast<int> (etat.getSize()));
        for (auto* param : brut->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = param->getStringAttribute ("id");
            // An id missing from the accepted state gives null here and no warning; the warning is
            // for a parameter that was kept while its value was dropped.
            const auto* garde = lu->getChildByAttribute ("id", id);
            if (param->hasAttribute ("value") && garde != nullptr && ! garde->hasAttribute ("value"))
                *avertissements << "tambrel : attention, dans " << nom (fichier) << ", " << id << " vaut « "
                                << param->getStringAttribute ("value") << " », pas un nombre : " << id
                                << " prend sa valeur par défaut\n";
        }
    }
    // Returns the file's bytes as read, not the tree in `lu`, so whoever applies them has them
    // interpreted again by setStateInformation.
    return etat;
}

// Guards an output path before it is overwritten. A missing file passes; an existing one must
// itself be an accepted state.
void verifierEtatEcrit (const juce::File& fichier, const juce::String& quoi)
{
    if (! fichier.existsAsFile())
        return;
    juce::MemoryBlock etat;
    // An oversized file counts as not being a state, without being loaded.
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
    // Another kind of processor may not understand this block, so a TambrelProcessor decodes it
    // and the values are then copied across by id.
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
    // The result is in Tambrel's own format whatever `p` is. Only the parameters in IDS are
    // carried over; anything else `p` holds is left out.
    TambrelProcessor copie (TambrelProcessor::Lien::coupe);
    for (const char* id : IDS)
        reglerParametre (copie, id, valeurParametre (p, id));
    copie.getStateInformation (etat);
    return etat;
}

juce::String decrire (juce::AudioProcessor& p)
{
    juce::String texte;
    // The model supplies the units, precision and wording, while `p` supplies the values, so `p`
    // need not be a TambrelProcessor.
    TambrelProcessor modele (TambrelProcessor::Lien::coupe);
    for (const char* id : IDS)
    {
        auto* param = modele.parametres.getParameter (id);
        const float v = valeurParametre (p, id);
        // This text also serves as the pattern for the number below: "+3.5" keeps its plus sign
        // and one decimal, and a text without a point gives no decimals. Parameters that are not
        // floats keep it unchanged.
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
