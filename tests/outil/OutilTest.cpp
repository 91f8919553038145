// The command-line host: its renders match the processor bit for bit, its
// state files round-trip, and bad input gets a clear refusal.

#include "Attendre.h"
#include "AudioFichier.h"
#include "Commandes.h"
#include "Compagnon.h"
#include "Erreur.h"
#include "Fils.h"
#include "PortsEssai.h"
#include "Rendu.h"
#include "Signaux.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <sstream>

namespace essai = tambrel::essai;
using namespace tambrel::outil;

namespace
{
struct Dossier
{
    juce::TemporaryFile tmp { "tambrel-outil" };
    juce::File racine = tmp.getFile();
    Dossier() { racine.createDirectory(); }
    ~Dossier() { racine.deleteRecursively(); }
    juce::String operator() (const char* nom) const { return racine.getChildFile (nom).getFullPathName(); }
};

Audio stereo (double secondes = 1.0)
{
    Audio a;
    const auto g = essai::frappes (48000.0, secondes), d = essai::frappes (48000.0, secondes, 0.7, 3);
    a.canaux.setSize (2, static_cast<int> (g.size()));
    a.canaux.copyFrom (0, 0, g.data(), static_cast<int> (g.size()));
    a.canaux.copyFrom (1, 0, d.data(), static_cast<int> (d.size()));
    return a;
}

bool egaux (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;
    return true;
}

// What a host does with the linked processor, latency compensated by hand.
juce::AudioBuffer<float> directement (const Audio& entree, int bloc, std::initializer_list<std::pair<const char*, float>> reglages)
{
    TambrelProcessor p;
    for (auto [id, v] : reglages)
        p.parametres.getParameter (id)->setValueNotifyingHost (p.parametres.getParameter (id)->convertTo0to1 (v));
    p.prepareToPlay (48000.0, bloc);
    const int d = p.getLatencySamples(), n = entree.canaux.getNumSamples();
    std::vector<std::vector<float>> x (2, std::vector<float> (static_cast<size_t> (n + d), 0.0f));
    for (int c = 0; c < 2; ++c)
        std::copy_n (entree.canaux.getReadPointer (c), n, x[static_cast<size_t> (c)].begin());
    essai::rendre (p, x, bloc);
    juce::AudioBuffer<float> sortie (2, n);
    for (int c = 0; c < 2; ++c)
        sortie.copyFrom (c, 0, x[static_cast<size_t> (c)].data() + d, n);
    return sortie;
}

int lancer (juce::StringArray mots, std::string* texte = nullptr)
{
    std::ostringstream flux;
    const auto commande = mots[0];
    mots.remove (0);
    const int code = commande == "rendre"    ? commandeRendre (mots, flux)
                     : commande == "etat"    ? commandeEtat (mots, flux)
                     : commande == "auto"    ? commandeAuto (mots, flux)
                     : commande == "capture" ? commandeCapture (mots, flux)
                                             : commandeDemo (mots, flux);
    if (texte != nullptr)
        *texte = flux.str();
    return code;
}
} // namespace

TEST (Outil, RenduIdentiqueAuProcesseurQuelQueSoitLeBloc)
{
    Dossier dossier;
    const auto entree = stereo();
    ecrireAudio (juce::File (dossier ("in.wav")), entree);

    for (const int bloc : { 1, 64, 512, 3000 })
    {
        ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("out.wav"), "--bloc", juce::String (bloc), "--attaque", "40",
                             "--sustain", "-20", "--vitesse", "60", "--focus", "low", "--sortie", "-1.5", "--clip" }),
                   0);
        const auto sortie = lireAudio (juce::File (dossier ("out.wav")));
        EXPECT_TRUE (egaux (sortie.canaux, directement (entree, bloc, { { "attaque", 40.0f }, { "sustain", -20.0f }, { "vitesse", 60.0f },
                                                                       { "focus", 1.0f }, { "sortie", -1.5f }, { "clip", 1.0f } })))
            << bloc;
    }

    // Neutral settings, latency compensated: the input itself.
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("neutre.wav"), "--bloc", "333" }), 0);
    EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("neutre.wav"))).canaux, entree.canaux));

    // Bypassed, the same; without compensation, the stream starts with the latency.
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("brut.wav"), "--attaque", "100", "--bypass", "--sans-compensation" }), 0);
    const auto brut = lireAudio (juce::File (dossier ("brut.wav")));
    EXPECT_EQ (brut.canaux.getSample (0, 71), 0.0f);
    EXPECT_EQ (brut.canaux.getSample (0, 1000), entree.canaux.getSample (0, 1000 - 72));
}

TEST (Outil, BundlesIdentiquesAuCodeLie)
{
    Dossier dossier;
    ecrireAudio (juce::File (dossier ("in.wav")), stereo (0.5));
    const juce::StringArray reglages { "--attaque", "-60", "--sustain", "45", "--focus", "high", "--mix", "70", "--sortie", "2.5" };

    juce::StringArray lie { "rendre", dossier ("in.wav"), dossier ("lie.wav") };
    lie.addArray (reglages);
    ASSERT_EQ (lancer (lie), 0);
    const auto reference = lireAudio (juce::File (dossier ("lie.wav")));

    for (const auto& [format, chemin] : { std::pair<const char*, const char*> { "vst3", TAMBREL_VST3 }, { "lv2", TAMBREL_LV2 } })
    {
        juce::StringArray mots { "rendre", dossier ("in.wav"), dossier ("hote.wav"), "--hote", format, chemin };
        mots.addArray (reglages);
        std::string texte;
        ASSERT_EQ (lancer (mots, &texte), 0) << format;
        EXPECT_NE (texte.find ("latence 72 "), std::string::npos) << texte;
        EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("hote.wav"))).canaux, reference.canaux)) << format;
    }
}

TEST (Outil, EtatAllerRetour)
{
    Dossier dossier;
    ecrireAudio (juce::File (dossier ("in.wav")), stereo (0.2));
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("out.wav"), "--attaque", "40", "--sustain", "-20", "--vitesse", "60",
                         "--focus", "low", "--sortie", "-1.5", "--mix", "80", "--clip", "--sauver-etat", dossier ("etat.bin") }),
              0);
    std::string texte;
    ASSERT_EQ (lancer ({ "etat", dossier ("etat.bin") }, &texte), 0);
    EXPECT_EQ (texte, "attaque   +40 %\nsustain   -20 %\nvitesse   60 %\nfocus     Low\nsortie    -1.5 dB\nmix       80 %\nclip      On\n");

    // Written from values, read back the same; and a render from it equals one with the options.
    ASSERT_EQ (lancer ({ "etat", "--ecrire", dossier ("ecrit.bin"), "--sustain", "-20", "--mix", "80" }), 0);
    ASSERT_EQ (lancer ({ "etat", dossier ("ecrit.bin") }, &texte), 0);
    EXPECT_NE (texte.find ("sustain   -20 %\n"), std::string::npos);
    EXPECT_NE (texte.find ("attaque   0 %\n"), std::string::npos);
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("a.wav"), "--etat", dossier ("etat.bin") }), 0);
    EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("a.wav"))).canaux, lireAudio (juce::File (dossier ("out.wav"))).canaux));
}

// Every refusal: the right kind, a message that says why, and no output file.
TEST (Outil, EntreesRefusees)
{
    Dossier dossier;
    ecrireAudio (juce::File (dossier ("in.wav")), stereo (0.1));
    juce::File (dossier ("tronque.bin")).replaceWithText ("VC2!");
    juce::MemoryBlock etrange;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("AUTRE"), etrange);
    juce::File (dossier ("autre.bin")).replaceWithData (etrange.getData(), etrange.getSize());
    juce::File (dossier ("texte.wav")).replaceWithText ("pas du son");
    {
        juce::AudioBuffer<float> trois (3, 100);
        trois.clear();
        auto flux = juce::File (dossier ("trois.wav")).createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (flux.release(), 48000.0, 3, 16, {}, 0));
        w->writeFromAudioSampleBuffer (trois, 0, 100);
    }

    struct Cas { juce::StringArray mots; bool usage; const char* message; };
    const Cas cas[] = {
        { { "rendre", dossier ("absent.wav"), dossier ("out.wav") }, false, "fichier introuvable" },
        { { "rendre", dossier ("texte.wav"), dossier ("out.wav") }, false, "format non reconnu" },
        { { "rendre", dossier ("trois.wav"), dossier ("out.wav") }, false, "3 canaux" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--mix", "200" }, true, "hors limites (0 … 100)" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--sortie", "-19" }, true, "hors limites" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--attaque", "fort" }, true, "hors limites" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--focus", "mid" }, true, "full, low ou high" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--bloc", "0" }, true, "hors limites" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--volume", "3" }, true, "option inconnue" },
        { { "rendre", dossier ("in.wav") }, true, "ENTREE.wav SORTIE.wav" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--etat", dossier ("tronque.bin") }, false, "état refusé" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--etat", dossier ("autre.bin") }, false, "état refusé" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--hote", "vst2", dossier ("x") }, false, "format de greffon inconnu" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--hote", "vst3", dossier ("x.vst3") }, false, "greffon introuvable" },
        { { "rendre", dossier ("in.wav"), "/nulle/part/out.wav" }, false, "dossier introuvable" },
        { { "etat", dossier ("autre.bin") }, false, "état refusé" },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.mots.joinIntoString (" "));
        try
        {
            lancer (c.mots);
            ADD_FAILURE() << "accepted";
        }
        catch (const ErreurUsage& e)
        {
            EXPECT_TRUE (c.usage) << e.what();
            EXPECT_NE (std::string (e.what()).find (c.message), std::string::npos) << e.what();
        }
        catch (const Erreur& e)
        {
            EXPECT_FALSE (c.usage) << e.what();
            EXPECT_NE (std::string (e.what()).find (c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE (juce::File (dossier ("out.wav")).exists());
    }
}

TEST (Outil, FormatsDEntree)
{
    Dossier dossier;
    const auto source = stereo (0.1);
    struct Cas { const char* nom; int bits; int canaux; bool accepte; };
    const Cas cas[] = { { "pcm16.wav", 16, 2, true }, { "pcm24.aiff", 24, 1, true }, { "pcm32.wav", 32, 2, true }, { "pcm8.wav", 8, 1, false } };
    for (const auto& c : cas)
    {
        const juce::File f (dossier (c.nom));
        {
            std::unique_ptr<juce::AudioFormat> format;
            if (f.hasFileExtension ("aiff"))
                format = std::make_unique<juce::AiffAudioFormat>();
            else
                format = std::make_unique<juce::WavAudioFormat>();
            auto flux = f.createOutputStream();
            std::unique_ptr<juce::AudioFormatWriter> w (format->createWriterFor (flux.release(), 44100.0, static_cast<unsigned> (c.canaux), c.bits, {}, 0));
            ASSERT_NE (w, nullptr);
            w->writeFromAudioSampleBuffer (source.canaux, 0, source.canaux.getNumSamples());
        }
        if (! c.accepte)
        {
            EXPECT_THROW (lireAudio (f), Erreur) << c.nom;
            continue;
        }
        ASSERT_EQ (lancer ({ "rendre", f.getFullPathName(), dossier ("out.wav") }), 0) << c.nom;
        const auto lu = lireAudio (f), sortie = lireAudio (juce::File (dossier ("out.wav")));
        EXPECT_EQ (sortie.frequence, 44100.0);
        EXPECT_TRUE (egaux (sortie.canaux, lu.canaux)) << c.nom; // neutral: the input, at its own rate and width
    }
}

// The executable itself, as the README's main job runs it.
TEST (Outil, ExecutableDemoEtCodesDeSortie)
{
    Dossier dossier;
    struct Cas { juce::StringArray mots; int code; const char* texte; };
    const Cas cas[] = { { { "demo", dossier ("demo") }, 0, "clip.wav" },
                        { { "--help" }, 0, "tambrel rendre" },
                        { { "rendre", dossier ("absent.wav"), dossier ("o.wav") }, 1, "tambrel : fichier introuvable" },
                        { { "rendre", "--mix" }, 2, "attend une valeur" },
                        { { "mixer" }, 2, "commande inconnue" } };
    for (const auto& c : cas)
    {
        juce::ChildProcess p;
        juce::StringArray ligne { TAMBREL_OUTIL };
        ligne.addArray (c.mots);
        ASSERT_TRUE (p.start (ligne, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        const auto texte = p.readAllProcessOutput();
        ASSERT_TRUE (p.waitForProcessToFinish (30000)); // the exit code is only known once reaped
        EXPECT_EQ (static_cast<int> (p.getExitCode()), c.code) << texte;
        EXPECT_TRUE (texte.contains (c.texte)) << texte;
    }
    for (const char* f : { "source.wav", "neutre.wav", "attaque.wav", "sustain-court.wav", "clip.wav" })
        EXPECT_GT (juce::File (dossier ("demo")).getChildFile (f).getSize(), 700000) << f;
}

// The batch form of the Auto button: a kick loop and a hat loop, each as short
// files looped to six seconds of sound, with silence between passages skipped.
TEST (Outil, AutoSurDesBoucles)
{
    Dossier dossier;
    auto ecrire = [&] (const char* nom, std::vector<float> x) {
        x.insert (x.begin(), 48000, 0.0f); // a second of silence first: not listened to
        Audio a;
        a.canaux.setSize (1, static_cast<int> (x.size()));
        a.canaux.copyFrom (0, 0, x.data(), static_cast<int> (x.size()));
        ecrireAudio (juce::File (dossier (nom)), a);
    };
    ecrire ("kick.wav", essai::boucleKick (48000.0, 2.5, 0.3));
    ecrire ("charley.wav", essai::boucleCharley (48000.0, 2.5));

    std::string texte;
    ASSERT_EQ (lancer ({ "auto", dossier ("kick.wav") }, &texte), 0);
    EXPECT_EQ (texte.substr (0, texte.find ('\n')), "profil    Kick");
    EXPECT_NE (texte.find ("Kick (reconnu au son) : Attack +30 %"), std::string::npos) << texte;
    ASSERT_EQ (lancer ({ "auto", dossier ("charley.wav"), "--piste", "Kick In" }, &texte), 0);
    EXPECT_NE (texte.find ("Charley / percu (reconnu au son) : Attack +15 %"), std::string::npos) << texte;
    ASSERT_EQ (lancer ({ "auto", dossier ("charley.wav"), "--piste", "Snare top" }, &texte), 0);
    EXPECT_NE (texte.find ("\nCaisse claire : Attack +25 %"), std::string::npos) << texte;

    // rendre --auto is rendre with the values Auto chose.
    ASSERT_EQ (lancer ({ "rendre", dossier ("kick.wav"), dossier ("a.wav"), "--auto" }), 0);
    ASSERT_EQ (lancer ({ "rendre", dossier ("kick.wav"), dossier ("b.wav"), "--attaque", "30", "--sustain", "-15", "--vitesse", "60",
                         "--focus", "low" }),
               0);
    EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("a.wav"))).canaux, lireAudio (juce::File (dossier ("b.wav"))).canaux));

    // A silent file: nothing to hear.
    ecrire ("vide.wav", std::vector<float> (48000, 0.0f));
    EXPECT_THROW (lancer ({ "auto", dossier ("vide.wav") }), Erreur);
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
