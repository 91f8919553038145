/*
 * Assembles a plug-in instance, takes it down, and answers the host's setup calls. The constructor
 * collects the raw parameter pointers, then starts the measurement and link threads if the link is
 * on, and finally gives Auto its analysis. The track name in membre is shared between the host's
 * updates and that analysis, so both reach it under membre.verrou.
 */
#include "processor/TambrelProcessor.h"

#include "auto/Autopunch.h"
#include "link/Brancher.h"
#include "commun/Ecriture.h"
#include "editor/PluginEditor.h"
#include "processor/Traductions.h"

TambrelProcessor::TambrelProcessor (Lien lien)
    : AudioProcessor (BusesProperties()
                          .withInput ("Entree", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Sortie", juce::AudioChannelSet::stereo(), true)),
      parametres (*this, nullptr, typeEtat, tambrel::reglages())
{
    dernierCree = this;
    if (juce::PluginHostType::getPluginLoadedAs() == wrapperType_Standalone)
    {
        tambrel::installerTraductionsAutonome();
        // Windows can open at any moment, so each tick walks all the top-level ones again, on the
        // message thread where juce::Timer calls back.
        struct Traducteur : juce::Timer
        {
            void timerCallback() override
            {
                for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
                    tambrel::traduireSansTrans (*juce::TopLevelWindow::getTopLevelWindow (i));
            }
        };
        traducteur = std::make_unique<Traducteur>();
        traducteur->startTimer (100);
    }
    // The order of IDS becomes the index order that quantifier relies on. The pointers lead into
    // parametres and live as long as it does; an id it doesn't know would give null.
    valeursBrutes.reserve (tambrel::IDS.size());
    for (const char* id : tambrel::IDS)
        valeursBrutes.push_back (parametres.getRawParameterValue (id));

    if (lien == Lien::actif)
    {
        // This thread can start before the link: its first pass waits 300 ms, and rapporter sends
        // nothing while membre is not connected.
        filMesures = std::make_unique<FilMesures> (*this);
        filMesures->demarrer();

        const auto hote = juce::PluginHostType().getHostDescription();
        membre.logiciel = juce::String (hote).isEmpty() ? "Unknown" : hote;
        velmoro::reseau::brancher (membre, parametres);
        membre.demarrer();
    }

    // The Auto analysis, with the track name the host last reported.
    autoReglage.analyse = [this] (const juce::AudioBuffer<float>& enregistrement, double frequence) {
        // The name is copied under the lock and the analysis runs after its release, so a long
        // calculation never holds up updateTrackProperties.
        juce::String piste;
        {
            const std::lock_guard<std::mutex> l (membre.verrou);
            piste = membre.piste;
        }
        return tambrel::autopunch::calculer (enregistrement, frequence, piste.toStdString(), &autoReglage.annulation());
    };
}

// Auto's worker ends with autoReglage, which is declared after membre and so destroyed before it:
// the analysis can still read the track name until then.
TambrelProcessor::~TambrelProcessor()
{
    // Every thread is told before any is waited for, so that they wind down
    // together; the measurement thread sends through the member: it is joined
    // first.
    if (filMesures != nullptr)
        filMesures->demanderArret();
    membre.partir();
    if (filMesures != nullptr)
        filMesures->arreter();
}

void TambrelProcessor::updateTrackProperties (const TrackProperties& proprietes)
{
    if (proprietes.name.isEmpty())
        return;
    {
        const std::lock_guard<std::mutex> l (membre.verrou);
        if (proprietes.name == membre.piste)
            return;
        membre.piste = proprietes.name;
    }
    membre.envoyer (velmoro::reseau::objet ({ { "type", "piste" }, { "piste", proprietes.name } }));
}

const juce::String TambrelProcessor::getProgramName (int index)
{
    return index == 0 ? velmoro::texte::utf8 ("Par défaut") : juce::String();
}

void TambrelProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // The engine goes first because its latency, read next, is what both the host and the display
    // are given.
    moteur.preparer (sampleRate, maximumBlockSize, getTotalNumInputChannels());
    const int latence = moteur.latence.load (std::memory_order_relaxed);
    setLatencySamples (latence); // notifies the host only when it changes
    autoReglage.preparer (sampleRate, getTotalNumInputChannels());
    affichage.preparer (sampleRate, latence);
}

bool TambrelProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Equal sets are required, so mono to stereo is refused, and checking the input's type covers
    // the output too.
    const auto entree = layouts.getMainInputChannelSet();
    const auto sortie = layouts.getMainOutputChannelSet();
    if (entree != sortie || entree.size() == 0)
        return false;
    return entree == juce::AudioChannelSet::mono() || entree == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* TambrelProcessor::createEditor() { return new TambrelEditor (*this); }

// The plug-in's entry point for every format wrapper: with the link, but for the
// instance the LV2 bundle's description writer makes at build time.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TambrelProcessor (TambrelProcessor::horsLien ? TambrelProcessor::Lien::coupe : TambrelProcessor::Lien::actif);
}
