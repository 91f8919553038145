#include "Hote.h"

#include "Erreur.h"

namespace tambrel::outil
{

std::unique_ptr<juce::AudioPluginInstance> chargerGreffon (const juce::String& format, const juce::File& chemin,
                                                           double frequence, int bloc)
{
    std::unique_ptr<juce::AudioPluginFormat> f;
    juce::String identifiant = chemin.getFullPathName();
    if (format == "vst3")
        f = std::make_unique<juce::VST3PluginFormat>();
    else if (format == "lv2")
    {
        f = std::make_unique<juce::LV2PluginFormat>();
        // LV2 plug-ins are known by URI: scan the bundle's folder and take the
        // plug-in that lives in this bundle.
        const auto uris = f->searchPathsForPlugins (juce::FileSearchPath (chemin.getParentDirectory().getFullPathName()), true, false);
        identifiant = {};
        for (const auto& uri : uris)
            if (uri.containsIgnoreCase ("velmoro"))
                identifiant = uri;
    }
    else
        throw Erreur ("format de greffon inconnu : " + format.toStdString() + " (vst3 ou lv2)");

    if (! chemin.exists())
        throw Erreur ("greffon introuvable : « " + chemin.getFullPathName().toStdString() + " »");

    juce::OwnedArray<juce::PluginDescription> types;
    if (identifiant.isNotEmpty())
        f->findAllTypesForFile (types, identifiant);
    if (types.isEmpty())
        throw Erreur ("aucun greffon Tambrel dans « " + chemin.getFullPathName().toStdString() + " »");

    juce::String erreur;
    auto instance = f->createInstanceFromDescription (*types[0], frequence, bloc, erreur);
    if (instance == nullptr)
        throw Erreur ("chargement impossible : " + erreur.toStdString());

    // One block of silence lets the wrapper publish its latency; silence in
    // leaves the plug-in as fresh as before, and the render re-prepares anyway.
    instance->prepareToPlay (frequence, bloc);
    juce::AudioBuffer<float> silence (instance->getTotalNumInputChannels(), bloc);
    silence.clear();
    juce::MidiBuffer midi;
    instance->processBlock (silence, midi);
    const auto fin = juce::Time::getMillisecondCounter() + 2000;
    while (instance->getLatencySamples() == 0 && juce::Time::getMillisecondCounter() < fin)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    instance->releaseResources();
    return instance;
}

} // namespace tambrel::outil
