// The built bundles, loaded through JUCE's own plug-in hosting the way a DAW
// loads them, must behave exactly like the processor linked into this test.

#include "Attendre.h"
#include "Erreur.h"
#include "Hote.h"
#include "Rendu.h"
#include "RenduOutil.h"
#include "Signaux.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <map>

namespace essai = tambrel::essai;

namespace
{
using Canaux = std::vector<std::vector<float>>;

// The bundles under test: this build's, or the ones the environment names
// (TAMBREL_VST3_ESSAI, TAMBREL_LV2_ESSAI: the package test's unpacked copies).
juce::String bundle (const char* variable, const char* construit)
{
    const char* autre = std::getenv (variable);
    return juce::String::fromUTF8 (autre != nullptr && *autre != 0 ? autre : construit);
}
const juce::String bundleVST3 = bundle ("TAMBREL_VST3_ESSAI", TAMBREL_VST3);
const juce::String bundleLV2 = bundle ("TAMBREL_LV2_ESSAI", TAMBREL_LV2);

struct Format
{
    const char* nom;
    juce::String format; // as the command-line host names it
    juce::String bundle;
};

void PrintTo (const Format& f, std::ostream* os) { *os << f.nom; }

// Loaded as the command-line host loads a bundle, with its checks.
std::unique_ptr<juce::AudioPluginInstance> charger (const Format& f)
{
    try
    {
        return tambrel::outil::chargerGreffon (f.format, juce::File (f.bundle), 48000.0, 512).instance;
    }
    catch (const tambrel::outil::Erreur& e)
    {
        ADD_FAILURE() << e.what();
        return nullptr;
    }
}

// Settings that move every parameter away from its default.
const std::vector<std::pair<const char*, float>> reglagesEssai { { "attaque", 60.0f }, { "sustain", -40.0f },
                                                                 { "vitesse", 70.0f }, { "focus", 1.0f },
                                                                 { "sortie", -2.5f },  { "mix", 80.0f },
                                                                 { "clip", 1.0f } };

Canaux signal() { return { essai::frappes (48000.0, 1.0), essai::frappes (48000.0, 1.0, 0.7, 4) }; }

class Hote : public testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        instance = charger (GetParam());
        ASSERT_NE (instance, nullptr) << "bundle not loaded: " << GetParam().bundle;
        // Our seven, then the wrapper's own bypass switch, which the host
        // drives and which lands in processBlockBypassed.
        ASSERT_EQ (instance->getParameters().size(), 8);
    }

    // Host parameters by name: LV2 hosts list them in their own order.
    static juce::AudioProcessorParameter* parametre (juce::AudioProcessor& p, const juce::String& nom)
    {
        if (auto* param = tambrel::outil::parametreNomme (p, nom))
            return param;
        ADD_FAILURE() << "no parameter " << nom;
        static juce::AudioParameterFloat bidon { "bidon", "bidon", 0.0f, 1.0f, 0.0f };
        return &bidon;
    }

    static void regler (juce::AudioProcessor& p)
    {
        for (const auto& [id, valeur] : reglagesEssai)
            tambrel::outil::reglerParametre (p, id, valeur);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_P (Hote, ParametresVusParLHote)
{
    juce::StringArray noms;
    for (auto* param : instance->getParameters())
        noms.add (param->getName (100));
    if (juce::String (GetParam().nom) == "VST3")
    {
        EXPECT_EQ (noms.joinIntoString (","), "Attack,Sustain,Speed,Focus,Output,Mix,Clip,Bypass");
        EXPECT_EQ (instance->getBypassParameter(), instance->getParameters()[7]);

        // VST3 carries our own texts and labels to the host.
        TambrelProcessor reference;
        auto* attaque = instance->getParameters()[0];
        auto* sortie = instance->getParameters()[4];
        EXPECT_EQ (attaque->getLabel(), "%");
        EXPECT_EQ (sortie->getLabel(), "dB");
        EXPECT_EQ (attaque->getText (reference.parametres.getParameter ("attaque")->convertTo0to1 (25.0f), 100), "+25");
        EXPECT_EQ (sortie->getText (reference.parametres.getParameter ("sortie")->convertTo0to1 (-0.5f), 100), "-0.5");
        EXPECT_EQ (instance->getParameters()[3]->getText (1.0f, 100), "High");
    }
    else
    {
        // LV2 hosts sort parameters by their own key; the set is what counts.
        noms.sort (false);
        EXPECT_EQ (noms.joinIntoString (","), "Attack,Bypass,Clip,Focus,Mix,Output,Speed,Sustain");
    }
}

TEST_P (Hote, LatenceAQuaranteHuitKilohertz)
{
    // Wrappers report latency to the host asynchronously, after processing starts.
    instance->prepareToPlay (48000.0, 512);
    auto x = signal();
    essai::rendre (*instance, x, 512);
    EXPECT_TRUE (essai::attendre ([&] { return instance->getLatencySamples() == 72; }, 2000)) << instance->getLatencySamples();
    instance->releaseResources();
}

TEST_P (Hote, MemeSonQueLeProcesseurLie)
{
    TambrelProcessor lie;
    regler (lie);
    lie.prepareToPlay (48000.0, 512);
    auto attendu = signal();
    essai::rendre (lie, attendu, 512);

    regler (*instance);
    instance->prepareToPlay (48000.0, 512);
    auto obtenu = signal();
    essai::rendre (*instance, obtenu, 512);
    instance->releaseResources();

    ASSERT_EQ (obtenu.size(), attendu.size());
    EXPECT_NE (attendu, signal()); // the settings did shape the sound
    for (size_t c = 0; c < 2; ++c)
        EXPECT_EQ (obtenu[c], attendu[c]) << "channel " << c;
}

// A state the host saved from one instance brings a fresh one to the same
// parameters and the same sound.
TEST_P (Hote, EtatSauveParLHote)
{
    regler (*instance);
    // LV2 hosts hand parameter changes to the plug-in while it runs.
    instance->prepareToPlay (48000.0, 512);
    auto chauffe = signal();
    essai::rendre (*instance, chauffe, 512);
    juce::MemoryBlock etat;
    instance->getStateInformation (etat);

    auto neuve = charger (GetParam());
    ASSERT_NE (neuve, nullptr);
    neuve->setStateInformation (etat.getData(), static_cast<int> (etat.getSize()));

    auto a = signal(), b = signal();
    instance->prepareToPlay (48000.0, 512);
    essai::rendre (*instance, a, 512);
    neuve->prepareToPlay (48000.0, 512);
    essai::rendre (*neuve, b, 512);
    EXPECT_EQ (a, b);
    EXPECT_NE (b, signal()); // restored settings, not defaults

    auto pareils = [&] {
        for (auto* param : instance->getParameters())
            if (parametre (*neuve, param->getName (100))->getValue() != param->getValue())
                return false;
        return true;
    };
    EXPECT_TRUE (essai::attendre (pareils, 2000));
}

// A host's generic view offers Focus as its three items; picking an item sets
// the value the bundle's data gives it, and must select that item.
TEST_P (Hote, FocusChoisiParSonTexte)
{
    auto* focus = parametre (*instance, "Focus");
    const char* items[] = { "Full", "Low", "High" };
    std::vector<Canaux> sons;
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (items[i]);
        TambrelProcessor lie;
        essai::regler (lie, "focus", static_cast<float> (i));
        essai::regler (lie, "attaque", 80.0f); // the detector's band shows in the sound
        lie.prepareToPlay (48000.0, 512);
        auto attendu = signal();
        essai::rendre (lie, attendu, 512);

        focus->setValueNotifyingHost (focus->getValueForText (items[i]));
        parametre (*instance, "Attack")->setValueNotifyingHost (lie.parametres.getParameter ("attaque")->getValue());
        EXPECT_EQ (focus->getText (focus->getValue(), 100), items[i]);
        instance->prepareToPlay (48000.0, 512);
        auto obtenu = signal();
        essai::rendre (*instance, obtenu, 512);
        instance->releaseResources();
        EXPECT_TRUE (obtenu == attendu) << "not the linked processor's sound at this item";
        sons.push_back (attendu);
    }
    EXPECT_NE (sons[0], sons[1]); // the three items sound different here
    EXPECT_NE (sons[1], sons[2]);
}

// Hosts file plug-ins by class in their browsers.
TEST_P (Hote, ClasseDynamique)
{
    EXPECT_TRUE (instance->getPluginDescription().category.contains ("Dynamics")) << instance->getPluginDescription().category;
}

// Every program a plug-in lists has a name (the VST3 validator's "Scan
// Programs"; an LV2 host lists the program as a preset by its label).
TEST_P (Hote, ProgrammesNommes)
{
    const auto nom = juce::String::fromUTF8 ("Par défaut");
    if (juce::String (GetParam().nom) == "LV2")
    {
        ASSERT_EQ (instance->getNumPrograms(), 1);
        EXPECT_EQ (instance->getProgramName (0), nom);
        return;
    }
    // JUCE's VST3 host counts programs only past one; a VST3 host reads the
    // program list itself.
    namespace Vst = Steinberg::Vst;
    struct Visite : juce::ExtensionsVisitor
    {
        Vst::IComponent* composant = nullptr;
        void visitVST3Client (const VST3Client& c) override { composant = c.getIComponentPtr(); }
    } visite;
    instance->getExtensions (visite);
    auto* composant = visite.composant;
    ASSERT_NE (composant, nullptr);
    Vst::IUnitInfo* unites = nullptr;
    ASSERT_EQ (composant->queryInterface (Vst::IUnitInfo::iid, reinterpret_cast<void**> (&unites)), Steinberg::kResultOk);
    ASSERT_EQ (unites->getProgramListCount(), 1);
    Vst::ProgramListInfo liste {};
    ASSERT_EQ (unites->getProgramListInfo (0, liste), Steinberg::kResultOk);
    EXPECT_EQ (liste.programCount, 1);
    for (Steinberg::int32 i = 0; i < liste.programCount; ++i)
    {
        Vst::String128 texte {};
        ASSERT_EQ (unites->getProgramName (liste.id, i, texte), Steinberg::kResultOk);
        EXPECT_EQ (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (texte))),
                   nom);
    }
    unites->release();
}

// lilv, the library most LV2 hosts read bundles with, sees the raw values of the
// choices and the class.
TEST (HoteLV2, DonneesLuesParLilv)
{
    LilvWorld* monde = lilv_world_new();
    LilvNode* chemin = lilv_new_string (monde, juce::File (bundleLV2).getParentDirectory().getFullPathName().toRawUTF8());
    lilv_world_set_option (monde, LILV_OPTION_LV2_PATH, chemin);
    lilv_world_load_all (monde);
    LilvNode* uri = lilv_new_uri (monde, TAMBREL_LV2_URI);
    ASSERT_NE (lilv_plugins_get_by_uri (lilv_world_get_all_plugins (monde), uri), nullptr);
    lilv_world_load_resource (monde, uri);

    std::vector<LilvNode*> noeuds;
    auto noeud = [&] (const juce::String& u) { return noeuds.emplace_back (lilv_new_uri (monde, u.toRawUTF8())); };
    const juce::String lv2 ("http://lv2plug.in/ns/lv2core#");
    auto* type = noeud ("http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    EXPECT_TRUE (lilv_world_ask (monde, uri, type, noeud (lv2 + "DynamicsPlugin")));
    EXPECT_TRUE (lilv_world_ask (monde, uri, type, noeud (lv2 + "Plugin")));

    // Each choice's scale points, as "label=value", sorted by value.
    auto points = [&] (const char* id) {
        std::map<float, std::string> parValeur;
        auto* trouves = lilv_world_find_nodes (monde, noeud (juce::String (TAMBREL_LV2_URI) + ":" + id),
                                               noeud (lv2 + "scalePoint"), nullptr);
        LILV_FOREACH (nodes, i, trouves)
        {
            const auto* point = lilv_nodes_get (trouves, i);
            LilvNode* etiquette = lilv_world_get (monde, point, noeud ("http://www.w3.org/2000/01/rdf-schema#label"), nullptr);
            LilvNode* valeur = lilv_world_get (monde, point, noeud ("http://www.w3.org/1999/02/22-rdf-syntax-ns#value"), nullptr);
            if (etiquette != nullptr && valeur != nullptr)
                parValeur[lilv_node_as_float (valeur)] = lilv_node_as_string (etiquette);
            lilv_node_free (etiquette);
            lilv_node_free (valeur);
        }
        lilv_nodes_free (trouves);
        std::string texte;
        for (const auto& [v, etiquette] : parValeur)
            texte += etiquette + "=" + juce::String (v).toStdString() + " ";
        return texte;
    };
    EXPECT_EQ (points ("focus"), "Full=0 Low=1 High=2 ");
    EXPECT_EQ (points ("clip"), "Off=0 On=1 ");

    for (auto* n : noeuds)
        lilv_node_free (n);
    lilv_node_free (uri);
    lilv_node_free (chemin);
    lilv_world_free (monde);
}

INSTANTIATE_TEST_SUITE_P (Formats, Hote,
                          testing::Values (Format { "VST3", "vst3", bundleVST3 }, Format { "LV2", "lv2", bundleLV2 }),
                          [] (const testing::TestParamInfo<Format>& cas) { return std::string (cas.param.nom); });
