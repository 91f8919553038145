#include "Rendu.h"

#include "Erreur.h"
#include "TambrelProcessor.h"

namespace tambrel::outil
{

namespace
{
// The parameter of a loaded bundle that plays the part of our parameter
// `notre`: found by name, as its parameters only speak normalised values.
juce::AudioProcessorParameter& homologue (juce::AudioProcessor& p, juce::RangedAudioParameter& notre)
{
    const auto nom = notre.getName (100);
    for (auto* param : p.getParameters())
        if (param->getName (100) == nom)
            return *param;
    throw Erreur ("le greffon chargé n'a pas de paramètre « " + nom.toStdString() + " »");
}
} // namespace

void reglerParametre (juce::AudioProcessor& p, const char* id, float valeur)
{
    if (auto* t = dynamic_cast<TambrelProcessor*> (&p))
    {
        auto& param = *t->parametres.getParameter (id);
        param.setValueNotifyingHost (param.convertTo0to1 (valeur));
        return;
    }
    // Our ranges from a model of our own, offline and gone with the call:
    // nothing of the command may outlive it (an instance kept in static
    // storage is destroyed after JUCE has shut down).
    TambrelProcessor modele (TambrelProcessor::Lien::coupe);
    auto& notre = *modele.parametres.getParameter (id);
    homologue (p, notre).setValueNotifyingHost (notre.convertTo0to1 (valeur));
}

float valeurParametre (juce::AudioProcessor& p, const char* id)
{
    if (auto* t = dynamic_cast<TambrelProcessor*> (&p))
    {
        auto& param = *t->parametres.getParameter (id);
        return param.convertFrom0to1 (param.getValue());
    }
    TambrelProcessor modele (TambrelProcessor::Lien::coupe);
    auto& notre = *modele.parametres.getParameter (id);
    return notre.convertFrom0to1 (homologue (p, notre).getValue());
}

BilanRendu rendre (juce::AudioProcessor& p, const Audio& entree, Audio& sortie, const OptionsRendu& opts)
{
    const int canaux = entree.canaux.getNumChannels();
    const int n = entree.canaux.getNumSamples();
    const auto disposition = canaux == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    if (! p.setBusesLayout ({ { disposition }, { disposition } }))
        throw Erreur ("le greffon refuse " + std::string (canaux == 1 ? "le mono" : "la stéréo"));

    p.setRateAndBufferSizeDetails (entree.frequence, opts.bloc);
    p.prepareToPlay (entree.frequence, opts.bloc);

    BilanRendu bilan;
    bilan.latence = p.getLatencySamples();
    bilan.picEntree = entree.canaux.getMagnitude (0, n);
    const int decalage = opts.compenser ? bilan.latence : 0;

    sortie.frequence = entree.frequence;
    sortie.canaux.setSize (canaux, n);
    juce::AudioBuffer<float> tampon (canaux, opts.bloc);
    juce::MidiBuffer midi;
    const int total = n + decalage;
    for (int debut = 0; debut < total; debut += opts.bloc)
    {
        const int longueur = std::min (opts.bloc, total - debut);
        tampon.setSize (canaux, longueur, false, false, true);
        tampon.clear();
        const int lus = std::max (0, std::min (longueur, n - debut));
        for (int c = 0; c < canaux; ++c)
            if (lus > 0)
                tampon.copyFrom (c, 0, entree.canaux, c, debut, lus);

        if (opts.contourne)
            p.processBlockBypassed (tampon, midi);
        else
            p.processBlock (tampon, midi);

        // Output sample j of the stream lands at j - decalage in the file.
        const int premier = std::max (debut, decalage);
        const int dernier = std::min (debut + longueur, n + decalage);
        for (int c = 0; c < canaux && premier < dernier; ++c)
            sortie.canaux.copyFrom (c, premier - decalage, tampon, c, premier - debut, dernier - premier);

        if (opts.progres)
            opts.progres (static_cast<double> (debut + longueur) / static_cast<double> (total));
    }
    p.releaseResources();
    bilan.picSortie = sortie.canaux.getMagnitude (0, n);
    return bilan;
}

} // namespace tambrel::outil
