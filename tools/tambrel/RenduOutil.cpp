#include "RenduOutil.h"

#include "Erreur.h"
#include "processor/TambrelProcessor.h"

namespace tambrel::outil
{

namespace
{
// The parameter of a loaded bundle that plays the part of our parameter
// `notre`: found by name, as its parameters only speak normalised values.
juce::AudioProcessorParameter& homologue (juce::AudioProcessor& p, juce::RangedAudioParameter& notre)
{
    const auto nom = notre.getName (100);
    if (auto* param = parametreNomme (p, nom))
        return *param;
    throw Erreur ("le greffon chargé n'a pas de paramètre « " + nom.toStdString() + " »");
}

// A hosted plug-in's bypass switch (LV2's "enabled" port): JUCE's LV2 host only
// forwards processBlockBypassed as a plain block, so the switch must be on. Set
// after prepareToPlay, which makes a new LV2 instance from the saved state and
// would drop a change not yet sent.
struct Contournement
{
    Contournement (juce::AudioProcessor& p, bool actif) : parametre (actif ? p.getBypassParameter() : nullptr)
    {
        if (parametre != nullptr)
            parametre->setValueNotifyingHost (1.0f);
    }
    ~Contournement()
    {
        if (parametre != nullptr)
            parametre->setValueNotifyingHost (0.0f);
    }
    juce::AudioProcessorParameter* parametre;
};
} // namespace

juce::AudioProcessorParameter* parametreNomme (juce::AudioProcessor& p, const juce::String& nom)
{
    for (auto* param : p.getParameters())
        if (param->getName (100) == nom)
            return param;
    return nullptr;
}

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

BilanRendu rendre (juce::AudioProcessor& p, const SourceRendu& source, const PuitsRendu& puits, const OptionsRendu& opts)
{
    const int canaux = source.canaux;
    const auto disposition = canaux == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    // A plug-in built stereo only (the LV2 bundle) takes a mono file on both
    // channels, and gives back one: the louder channel is the one channel, so
    // the render is the mono one.
    const bool double_ = canaux == 1 && ! p.setBusesLayout ({ { disposition }, { disposition } })
                         && p.setBusesLayout ({ { juce::AudioChannelSet::stereo() }, { juce::AudioChannelSet::stereo() } });
    if (! double_ && ! p.setBusesLayout ({ { disposition }, { disposition } }))
        throw Erreur ("le greffon refuse " + std::string (canaux == 1 ? "le mono" : "la stéréo"));
    const int canauxGreffon = double_ ? 2 : canaux;

    p.setRateAndBufferSizeDetails (source.frequence, opts.bloc);
    p.prepareToPlay (source.frequence, opts.bloc);
    const Contournement contournement (p, opts.contourne);

    BilanRendu bilan;
    bilan.latence = p.getLatencySamples();
    const juce::int64 decalage = opts.compenser ? bilan.latence : 0;

    // Stream sample j lands at j - decalage in the output. The input's length
    // is known once a read comes up short; the blocks are the same as if it
    // had been known from the start.
    juce::AudioBuffer<float> tampon (canauxGreffon, opts.bloc);
    juce::MidiBuffer midi;
    juce::int64 n = -1, debut = 0;
    while (n < 0 || debut < n + decalage)
    {
        int longueur = static_cast<int> (n < 0 ? opts.bloc : std::min<juce::int64> (opts.bloc, n + decalage - debut));
        tampon.setSize (canauxGreffon, longueur, false, false, true);
        tampon.clear();
        if (n < 0)
        {
            int lus = 0;
            while (lus < longueur)
            {
                const int k = source.lire (tampon, lus, longueur - lus);
                if (k <= 0)
                    break;
                lus += k;
            }
            for (int c = 0; c < canaux; ++c)
                bilan.picEntree = std::max (bilan.picEntree, tampon.getMagnitude (c, 0, lus));
            bilan.echantillons += lus;
            if (lus < longueur)
            {
                n = bilan.echantillons;
                longueur = static_cast<int> (std::min<juce::int64> (longueur, n + decalage - debut));
                if (longueur <= 0)
                    break;
                tampon.setSize (canauxGreffon, longueur, true, false, true);
            }
        }
        if (double_)
            tampon.copyFrom (1, 0, tampon, 0, 0, longueur);

        if (opts.contourne)
            p.processBlockBypassed (tampon, midi);
        else
            p.processBlock (tampon, midi);

        const auto premier = static_cast<int> (std::max<juce::int64> (debut, decalage) - debut);
        if (premier < longueur)
        {
            if (double_)
                tampon.setSize (1, longueur, true, false, true);
            for (int c = 0; c < canaux; ++c)
                bilan.picSortie = std::max (bilan.picSortie, tampon.getMagnitude (c, premier, longueur - premier));
            puits (tampon, premier, longueur - premier);
        }
        debut += longueur;

        if (opts.progres && source.longueurPrevue > 0)
            opts.progres (std::min (1.0, static_cast<double> (debut) / static_cast<double> (source.longueurPrevue + decalage)));
    }
    p.releaseResources();
    return bilan;
}

BilanRendu rendre (juce::AudioProcessor& p, const Audio& entree, Audio& sortie, const OptionsRendu& opts)
{
    const int canaux = entree.canaux.getNumChannels(), n = entree.canaux.getNumSamples();
    SourceRendu source;
    source.canaux = canaux;
    source.frequence = entree.frequence;
    source.longueurPrevue = n;
    int lus = 0;
    source.lire = [&] (juce::AudioBuffer<float>& b, int debut, int voulus) {
        const int k = std::min (voulus, n - lus);
        for (int c = 0; c < canaux && k > 0; ++c)
            b.copyFrom (c, debut, entree.canaux, c, lus, k);
        lus += std::max (k, 0);
        return std::max (k, 0);
    };
    sortie.frequence = entree.frequence;
    sortie.canaux.setSize (canaux, n);
    int ecrits = 0;
    const auto bilan = rendre (
        p, source,
        [&] (const juce::AudioBuffer<float>& b, int debut, int k) {
            for (int c = 0; c < canaux; ++c)
                sortie.canaux.copyFrom (c, ecrits, b, c, debut, k);
            ecrits += k;
        },
        opts);
    jassert (ecrits == n);
    return bilan;
}

} // namespace tambrel::outil
