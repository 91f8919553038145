// The command-line host with a built bundle in place of the linked processor,
// and offline work that never talks to the companion.

#include "Attendre.h"
#include "Compagnon.h"
#include "Fils.h"
#include "Hote.h"
#include "Outil.h"
#include "PortsEssai.h"

namespace essai = tambrel::essai;
using namespace tambrel::outil;
using namespace tambrel::essai::outil;

#ifdef TAMBREL_VST3 // the bundles are built in the plain tree, not under sanitizers
// Stereo and mono: the LV2 bundle is stereo only and takes a mono file on both
// channels, giving back the mono render.
TEST (Outil, BundlesIdentiquesAuCodeLie)
{
    Dossier dossier;
    const juce::StringArray reglages {
        "--attaque", "-60", "--sustain", "45", "--focus", "high", "--mix", "70", "--sortie", "2.5"
    };
    Audio mono;
    mono.canaux.setSize (1, 24000);
    mono.canaux.copyFrom (0, 0, stereo (0.5).canaux, 1, 0, 24000);
    for (const auto& entree : { stereo (0.5), mono })
    {
        SCOPED_TRACE (entree.canaux.getNumChannels());
        ecrireAudio (juce::File (dossier ("in.wav")), entree);
        juce::StringArray lie { "rendre", "-y", dossier ("in.wav"), dossier ("lie.wav") };
        lie.addArray (reglages);
        ASSERT_EQ (lancer (lie), 0);
        const auto reference = lireAudio (juce::File (dossier ("lie.wav")));

        for (const auto& [format, chemin] :
             { std::pair<const char*, const char*> { "vst3", TAMBREL_VST3 }, { "lv2", TAMBREL_LV2 } })
        {
            juce::StringArray mots { "rendre", "-y", dossier ("in.wav"), dossier ("hote.wav"), "--hote", format, chemin };
            mots.addArray (reglages);
            std::string texte;
            ASSERT_EQ (lancer (mots, &texte), 0) << format;
            EXPECT_NE (texte.find ("latence 72 "), std::string::npos) << texte;
            EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("hote.wav"))).canaux, reference.canaux)) << format;
        }
    }
}
#endif

#ifdef TAMBREL_VST3
// Bypass through a hosted bundle is the host's bypass: the input, untouched.
// An option a hosted format cannot carry is refused.
TEST (Outil, ContournementParLeGreffonHeberge)
{
    Dossier dossier;
    const auto entree = stereo (0.5);
    ecrireAudio (juce::File (dossier ("in.wav")), entree);
    for (const auto& [format, chemin] : { std::pair<const char*, const char*> { "vst3", TAMBREL_VST3 }, { "lv2", TAMBREL_LV2 } })
    {
        SCOPED_TRACE (format);
        ASSERT_EQ (lancer ({ "rendre", "-y", dossier ("in.wav"), dossier ("out.wav"), "--attaque", "60", "--bypass", "--hote",
                             format, chemin }),
                   0);
        EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("out.wav"))).canaux, entree.canaux));
        // And the switch is off again for what follows: settings apply.
        ASSERT_EQ (lancer ({ "rendre", "-y", dossier ("in.wav"), dossier ("out.wav"), "--attaque", "60", "--host", format,
                             chemin }),
                   0);
        EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("out.wav"))).canaux,
                            directement (entree, 512, { { "attaque", 60.0f } })));
    }
    refuse ({ "rendre", "-y", dossier ("in.wav"), dossier ("piste.wav"), "--hote", "lv2", TAMBREL_LV2, "--piste", "Kick" }, true,
            "LV2 ne transmet pas de nom de piste");
    EXPECT_FALSE (juce::File (dossier ("piste.wav")).exists());
}

// The plug-in that renders is the bundle given, or none: an LV2 host finds
// plug-ins by URI and keeps the first bundle it meets, so another copy in a
// folder it scans is named and refused.
TEST (Outil, LeBundleRenduEstCeluiDonne)
{
    Dossier dossier;
    ecrireAudio (juce::File (dossier ("in.wav")), stereo (0.2));
    const juce::File faux (dossier ("Faux.lv2"));
    faux.createDirectory();
    faux.getChildFile ("manifest.ttl").replaceWithText ("<urn:autre> a <http://lv2plug.in/ns/lv2core#Plugin> .\n");

    // A copy with the same URI where LV2 hosts look first (this test's own home).
    const juce::File copie ("~/.lv2/Copie.lv2");
    struct Retrait
    {
        juce::File f;
        ~Retrait() { f.deleteRecursively(); }
    } retrait { copie };
    ASSERT_TRUE (juce::File (TAMBREL_LV2).copyDirectoryTo (copie));

    const std::pair<juce::String, std::string> cas[] = {
        { TAMBREL_VST3, "n'est pas un bundle LV2" },
        { faux.getFullPathName(), "ne déclare pas Tambrel" },
        { TAMBREL_LV2, "2 bundles déclarent l'URI de Tambrel (" TAMBREL_LV2_URI ") : « " TAMBREL_LV2 " » (donné), « "
                           + copie.getFullPathName().toStdString() + " »" },
    };
    for (const auto& [chemin, message] : cas)
    {
        refuse ({ "rendre", "-y", dossier ("in.wav"), dossier ("out.wav"), "--hote", "lv2", chemin }, false, message);
        EXPECT_FALSE (juce::File (dossier ("out.wav")).exists());
    }

    std::string texte;
    ASSERT_EQ (lancer ({ "rendre", "-y", dossier ("in.wav"), dossier ("out.wav"), "--hote", "lv2", copie.getFullPathName() },
                       &texte),
               0);
    EXPECT_NE (texte.find ("greffon chargé : LV2 « " + copie.getFullPathName().toStdString() + " »"), std::string::npos) << texte;
    ASSERT_EQ (lancer ({ "rendre", "-y", dossier ("in.wav"), dossier ("out.wav"), "--hote", "vst3", TAMBREL_VST3 }, &texte), 0);
    EXPECT_NE (texte.find ("greffon chargé : VST3 « " TAMBREL_VST3 " »"), std::string::npos) << texte;

    // A preset a host saved for Tambrel names its URI but declares no plug-in.
    copie.deleteRecursively();
    const juce::File preset ("~/.lv2/Tambrel-Mon_reglage.lv2");
    retrait.f = preset;
    ASSERT_TRUE (preset.createDirectory());
    preset.getChildFile ("manifest.ttl")
        .replaceWithText ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                          "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                          "<Mon_reglage.ttl> a pset:Preset ;\n\tlv2:appliesTo <" TAMBREL_LV2_URI
                          "> ;\n\trdfs:seeAlso <Mon_reglage.ttl> .\n");
    preset.getChildFile ("Mon_reglage.ttl")
        .replaceWithText ("@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n<> rdfs:label \"Mon réglage\" .\n");
    ASSERT_EQ (lancer ({ "rendre", "-y", dossier ("in.wav"), dossier ("out.wav"), "--hote", "lv2", TAMBREL_LV2 }, &texte), 0)
        << texte;
    EXPECT_NE (texte.find ("greffon chargé : LV2 « " TAMBREL_LV2 " »"), std::string::npos) << texte;
}
#endif

// Two bundles with Tambrel's URI, the package's and the main job's: whichever
// is given, the advice is the same, named once, and never "give the other".
TEST (Outil, DeuxBundlesUnSeulConseil)
{
    const juce::File paquet (juce::File (paquetLV2).getChildFile ("Tambrel.lv2")), maison ("~/.lv2/Tambrel.lv2"),
        local ("/usr/local/lib/lv2/Tambrel.lv2");
    const std::string p = "« " + paquet.getFullPathName().toStdString() + " »",
                      m = "« " + maison.getFullPathName().toStdString() + " »",
                      l = "« " + local.getFullPathName().toStdString() + " »";
    struct Cas
    {
        juce::File donne;
        std::vector<juce::File> autres;
        std::string attendu; // the end of the message: what stays, what goes
    };
    const Cas cas[] = {
        { paquet, { maison }, "Gardez " + p + ", celui du paquet tambrel, et retirez " + m },
        { maison, { paquet }, "Gardez " + p + ", celui du paquet tambrel, et retirez " + m },
        { maison, { paquet, local }, "Gardez " + p + ", celui du paquet tambrel, et retirez " + m + ", " + l },
        { maison, { local }, "Gardez " + m + " et retirez " + l },
    };
    for (const auto& c : cas)
    {
        const auto message = doublonsLV2 (c.donne, c.autres);
        SCOPED_TRACE (message);
        EXPECT_EQ (message.find (std::to_string (c.autres.size() + 1) + " bundles déclarent l'URI de Tambrel"), 0u);
        EXPECT_GE (message.size(), c.attendu.size());
        EXPECT_EQ (message.substr (message.size() - std::min (message.size(), c.attendu.size())), c.attendu);
        EXPECT_EQ (message.find ("Donnez"), std::string::npos);
        EXPECT_NE (message.find ("« " + c.donne.getFullPathName().toStdString() + " » (donné)"), std::string::npos);
        for (const auto& b : c.autres)
            EXPECT_NE (message.find ("« " + b.getFullPathName().toStdString() + " »"), std::string::npos);
    }
}

// Offline work never talks to the companion: with one listening on the link's
// ports, no command connects to it, and none leaves a thread behind (none
// starts one). The instance built afterwards, with the link, is the sentinel:
// the companion hears from it, and heard from nothing before it.
TEST (Outil, HorsLigneSansLeCompagnon)
{
    velmoro::reseau::Compagnon compagnon (essai::basePortsEssai);
    ASSERT_TRUE (compagnon.ecoute());
    Dossier dossier;
    const auto kick = essai::boucleKick (48000.0, 2.5, 0.3);
    Audio a;
    a.canaux.setSize (1, static_cast<int> (kick.size()));
    a.canaux.copyFrom (0, 0, kick.data(), static_cast<int> (kick.size()));
    ecrireAudio (juce::File (dossier ("kick.wav")), a);

    const int fils = essai::filsVivants();
    const juce::StringArray commandes[] = {
        { "rendre", dossier ("kick.wav"), dossier ("r.wav"), "--attaque", "40", "--piste", "Kick In" },
        { "rendre", dossier ("kick.wav"), dossier ("a.wav"), "--auto", "--sauver-etat", dossier ("e.bin") },
        { "auto", dossier ("kick.wav"), "--piste", "Kick In" },
        { "etat", "--ecrire", dossier ("e2.bin"), "--clip" },
        { "etat", dossier ("e.bin") },
        { "capture", dossier ("c.png"), "--entree", dossier ("kick.wav") },
        { "demo", dossier ("demo") }
    };
    for (const auto& c : commandes)
    {
        ASSERT_EQ (lancer (c), 0) << c.joinIntoString (" ");
        EXPECT_EQ (essai::filsVivants(), fils) << c.joinIntoString (" ");
    }

    TambrelProcessor sentinelle;
    ASSERT_TRUE (essai::attendre ([&] { return ! compagnon.messagesDeType ("bonjour").empty(); }));
    const auto bonjours = compagnon.messagesDeType ("bonjour");
    EXPECT_EQ (bonjours.size(), 1u);
    EXPECT_EQ (bonjours.front().contenu["id"].toString(), sentinelle.membre.id);
    for (const auto& m : compagnon.messages())
        EXPECT_EQ (m.client, 1) << m.texte;
}
