#include "Hote.h"

#include "Erreur.h"
#include "ErreursRetenues.h"
#include "Fichiers.h"

#include <algorithm>

// lilv is compiled into JUCE's own code, not a DLL of its own.
#define LILV_STATIC
#include <lilv/lilv.h>

#if JUCE_LINUX
#include <link.h>
#endif

namespace tambrel::outil
{

namespace
{
// Whether the bundle declares the plug-in itself. A preset bundle that a host
// saved for Tambrel names its URI too (what the preset applies to): the
// manifests that name it are read as lilv reads them, and only a plug-in
// declared there counts. Their lines are lilv's business, not the user's.
bool declareTambrel (const juce::File& bundle)
{
    const auto manifeste = bundle.getChildFile ("manifest.ttl");
    if (! manifeste.existsAsFile() || ! manifeste.loadFileAsString().contains ("<" TAMBREL_LV2_URI ">"))
        return false;
    ErreursRetenues retenues;
    LilvWorld* monde = lilv_world_new();
    LilvNode* adresse = lilv_new_file_uri (monde, nullptr, (bundle.getFullPathName() + "/").toRawUTF8());
    LilvNode* uri = lilv_new_uri (monde, TAMBREL_LV2_URI);
    lilv_world_load_bundle (monde, adresse);
    const bool declare = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (monde), uri) != nullptr;
    lilv_node_free (uri);
    lilv_node_free (adresse);
    lilv_world_free (monde);
    return declare;
}

// The other bundles than `chemin` that declare our URI, in the folders the
// host scans (its default ones, then the bundle's own folder).
std::vector<juce::File> rivaux (juce::AudioPluginFormat& format, const juce::File& chemin)
{
    auto dossiers = format.getDefaultLocationsToSearch();
    dossiers.add (chemin.getParentDirectory());
    std::vector<juce::File> trouves;
    for (int i = 0; i < dossiers.getNumPaths(); ++i)
        for (const auto& bundle : dossiers[i].findChildFiles (juce::File::findDirectories, false))
            if (! memeFichier (bundle, chemin) && declareTambrel (bundle)
                && std::none_of (trouves.begin(), trouves.end(), [&] (const auto& t) { return memeFichier (t, bundle); }))
                trouves.push_back (bundle);
    return trouves;
}

#if JUCE_LINUX
// Whether the process has `fichier` loaded as a shared object.
bool charge (const juce::File& fichier)
{
    struct Recherche
    {
        juce::File cible;
        bool trouve = false;
    } r { fichier };
    dl_iterate_phdr (
        [] (dl_phdr_info* info, size_t, void* donnees) {
            auto& rech = *static_cast<Recherche*> (donnees);
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != 0 && memeFichier (juce::File (info->dlpi_name), rech.cible))
                rech.trouve = true;
            return rech.trouve ? 1 : 0;
        },
        &r);
    return r.trouve;
}
#endif

// What JUCE's VST3 host opens. On Windows it loads the module file itself, so
// a bundle (the layout Windows hosts take) is given by the module inside it.
juce::File moduleVST3 (const juce::File& chemin)
{
#if JUCE_WINDOWS
    if (chemin.isDirectory())
        return chemin.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (chemin.getFileName());
#endif
    return chemin;
}

// The first plug-in the format lists for `identifiant`. Throws Erreur naming `ou`.
juce::PluginDescription decrire (juce::AudioPluginFormat& f, const juce::String& identifiant, const std::string& ou)
{
    juce::OwnedArray<juce::PluginDescription> types;
    f.findAllTypesForFile (types, identifiant);
    if (types.isEmpty())
        throw Erreur ("aucun greffon " + f.getName().toStdString() + " dans " + ou);
    return *types[0];
}

// Ours, and no other plug-in the bundle may hold.
void verifierTambrel (const juce::PluginDescription& d, const juce::File& chemin)
{
    if (d.name != "Tambrel" || d.manufacturerName != "Velmoro")
        throw Erreur (nom (chemin) + " contient « " + d.name.toStdString() + " » de « " + d.manufacturerName.toStdString()
                      + " », pas Tambrel");
}

std::unique_ptr<juce::AudioPluginInstance> instancier (juce::AudioPluginFormat& f, const juce::PluginDescription& d,
                                                       double frequence, int bloc)
{
    juce::String erreur;
    auto instance = f.createInstanceFromDescription (d, frequence, bloc, erreur);
    if (instance == nullptr)
        throw Erreur ("chargement impossible : " + erreur.toStdString());
    return instance;
}

// Runs `charger` with lilv's own lines held back: lilv reads every bundle of
// the folders and prints what it finds wrong in them, and notes. Its errors
// are passed on labelled, in `avis` or in the error thrown.
template <typename Charger>
std::unique_ptr<juce::AudioPluginInstance> retenirLilv (Charger charger, std::string& avis)
{
    ErreursRetenues retenues;
    try
    {
        auto instance = charger();
        avis = lignesEtiquetees (retenues.liberer(), "lilv : ", true);
        return instance;
    }
    catch (const Erreur& e)
    {
        const auto detail = lignesEtiquetees (retenues.liberer(), "lilv : ", false);
        throw Erreur (e.what() + (detail.empty() ? std::string() : " (" + detail + ")"));
    }
}

std::unique_ptr<juce::AudioPluginInstance> chargerLV2 (const juce::File& chemin, double frequence, int bloc, std::string& avis)
{
    if (! chemin.isDirectory() || ! chemin.getChildFile ("manifest.ttl").existsAsFile())
        throw Erreur (nom (chemin) + " n'est pas un bundle LV2 (un dossier avec son manifest.ttl)");
    if (! declareTambrel (chemin))
        throw Erreur (nom (chemin) + " ne déclare pas Tambrel (" TAMBREL_LV2_URI ")");

    juce::LV2PluginFormat f;
    if (const auto autres = rivaux (f, chemin); ! autres.empty())
        throw Erreur (doublonsLV2 (chemin, autres));
    auto instance = retenirLilv (
        [&] {
            f.searchPathsForPlugins (juce::FileSearchPath (chemin.getParentDirectory().getFullPathName()), true, false);
            const auto d = decrire (f, TAMBREL_LV2_URI, nom (chemin));
            verifierTambrel (d, chemin);
            return instancier (f, d, frequence, bloc);
        },
        avis);

#if JUCE_LINUX
    // The binary the manifest names must be the one now in the process.
    const auto manifeste = chemin.getChildFile ("manifest.ttl").loadFileAsString();
    const auto binaire = manifeste.fromFirstOccurrenceOf ("lv2:binary <", false, false).upToFirstOccurrenceOf (">", false, false);
    if (binaire.isEmpty() || ! charge (chemin.getChildFile (binaire)))
        throw Erreur ("le greffon chargé ne vient pas de " + nom (chemin));
#endif
    return instance;
}
} // namespace

std::string doublonsLV2 (const juce::File& donne, const std::vector<juce::File>& autres)
{
    // The same advice whichever of them is given, so that following it ends
    // the matter: the package's bundle stays (as the README says), else the
    // one given.
    const juce::File paquet (paquetLV2);
    std::vector<juce::File> tous { donne };
    tous.insert (tous.end(), autres.begin(), autres.end());
    const auto duPaquet = std::find_if (tous.begin(), tous.end(), [&] (const auto& b) { return b.isAChildOf (paquet); });
    const auto& garde = duPaquet == tous.end() ? donne : *duPaquet;

    std::string liste, retirer;
    for (const auto& b : tous)
    {
        liste += (liste.empty() ? "" : ", ") + nom (b) + (&b == &tous.front() ? " (donné)" : "");
        if (b.getFullPathName() != garde.getFullPathName())
            retirer += (retirer.empty() ? "" : ", ") + nom (b);
    }
    return std::to_string (tous.size()) + " bundles déclarent l'URI de Tambrel (" TAMBREL_LV2_URI ") : " + liste
           + " ; un hôte LV2 charge le premier qu'il trouve, pas forcément celui donné. Gardez " + nom (garde)
           + (duPaquet == tous.end() ? "" : ", celui du paquet tambrel,") + " et retirez " + retirer;
}

GreffonCharge chargerGreffon (const juce::String& format, const juce::File& chemin, double frequence, int bloc)
{
    if (format != "vst3" && format != "lv2")
        throw Erreur ("format de greffon inconnu : " + format.toStdString() + " (vst3 ou lv2)");
    if (! chemin.exists())
        throw Erreur ("greffon introuvable : " + nom (chemin));

    GreffonCharge g;
    if (format == "lv2")
    {
        g.instance = chargerLV2 (chemin, frequence, bloc, g.avis);
        g.origine = juce::String::fromUTF8 (("LV2 " + nom (chemin)).c_str());
    }
    else
    {
        juce::VST3PluginFormat f;
        const auto d = decrire (f, moduleVST3 (chemin).getFullPathName(), nom (chemin));
        verifierTambrel (d, chemin);
        g.instance = instancier (f, d, frequence, bloc);
        g.origine = juce::String::fromUTF8 (("VST3 " + nom (chemin)).c_str());
    }
    auto& instance = *g.instance;

    // One block of silence lets the wrapper publish its latency; silence in
    // leaves the plug-in as fresh as before, and the render re-prepares anyway.
    instance.prepareToPlay (frequence, bloc);
    juce::AudioBuffer<float> silence (instance.getTotalNumInputChannels(), bloc);
    silence.clear();
    juce::MidiBuffer midi;
    instance.processBlock (silence, midi);
    const auto fin = juce::Time::getMillisecondCounter() + 2000;
    while (instance.getLatencySamples() == 0 && juce::Time::getMillisecondCounter() < fin)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    instance.releaseResources();
    return g;
}

GreffonCharge chargerPairLV2 (const juce::String& uri, double frequence, int bloc)
{
    juce::LV2PluginFormat f;
    GreffonCharge g;
    g.instance = retenirLilv (
        [&] { return instancier (f, decrire (f, uri, "les dossiers LV2 (" + uri.toStdString() + ")"), frequence, bloc); },
        g.avis);
    g.origine = "LV2 " + uri;
    return g;
}

} // namespace tambrel::outil
