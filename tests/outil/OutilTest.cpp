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
#include "RenduOutil.h"
#include "Signaux.h"
#include "Texte.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <sndfile.h>

#include <sstream>
#include <unistd.h>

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
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * static_cast<size_t> (a.getNumSamples()))
            != 0)
            return false;
    return true;
}

// What a host does with the linked processor, latency compensated by hand.
juce::AudioBuffer<float> directement (const Audio& entree, int bloc,
                                      std::initializer_list<std::pair<const char*, float>> reglages)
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

int lancer (juce::StringArray mots, std::string* texte = nullptr, std::string* avertissements = nullptr)
{
    std::ostringstream flux, avis;
    const auto commande = mots[0];
    mots.remove (0);
    const int code = commande == "rendre"    ? commandeRendre (mots, flux, avis)
                     : commande == "etat"    ? commandeEtat (mots, flux)
                     : commande == "auto"    ? commandeAuto (mots, flux)
                     : commande == "capture" ? commandeCapture (mots, flux)
                                             : commandeDemo (mots, flux);
    if (texte != nullptr)
        *texte = flux.str();
    if (avertissements != nullptr)
        *avertissements = avis.str();
    return code;
}

// The command must refuse with this kind of error and a message that says why.
void refuse (const juce::StringArray& mots, bool usage, const std::string& message)
{
    SCOPED_TRACE (mots.joinIntoString (" "));
    try
    {
        lancer (mots);
        ADD_FAILURE() << "accepted";
    }
    catch (const ErreurUsage& e)
    {
        EXPECT_TRUE (usage) << e.what();
        EXPECT_NE (std::string (e.what()).find (message), std::string::npos) << e.what();
    }
    catch (const Erreur& e)
    {
        EXPECT_FALSE (usage) << e.what();
        EXPECT_NE (std::string (e.what()).find (message), std::string::npos) << e.what();
    }
}

// A file written by libsndfile itself, in any of its formats.
bool ecrireSndfile (const juce::File& f, int format, const Audio& a)
{
    SF_INFO info {};
    info.samplerate = static_cast<int> (a.frequence);
    info.channels = a.canaux.getNumChannels();
    info.format = format;
    if (! sf_format_check (&info))
        return false;
    SNDFILE* s = sf_open (f.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    if (s == nullptr)
        return false;
    std::vector<float> x (static_cast<size_t> (a.canaux.getNumSamples() * info.channels));
    for (int i = 0; i < a.canaux.getNumSamples(); ++i)
        for (int c = 0; c < info.channels; ++c)
            x[static_cast<size_t> (i * info.channels + c)] = a.canaux.getSample (c, i);
    const bool ok = sf_writef_float (s, x.data(), a.canaux.getNumSamples()) == a.canaux.getNumSamples();
    return sf_close (s) == 0 && ok;
}

// The file's format as libsndfile reads it: major type | sample type.
int formatDe (const juce::File& f)
{
    SF_INFO info {};
    SNDFILE* s = sf_open (f.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (s == nullptr)
        return 0;
    sf_close (s);
    return info.format;
}

float ecartMax (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float e = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
            e = std::max (e, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return e;
}

juce::MemoryBlock octets (const juce::String& chemin)
{
    juce::MemoryBlock m;
    juce::File (chemin).loadFileAsData (m);
    return m;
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
        EXPECT_TRUE (egaux (sortie.canaux, directement (entree, bloc,
                                                        { { "attaque", 40.0f },
                                                          { "sustain", -20.0f },
                                                          { "vitesse", 60.0f },
                                                          { "focus", 1.0f },
                                                          { "sortie", -1.5f },
                                                          { "clip", 1.0f } })))
            << bloc;
    }

    // Neutral settings, latency compensated: the input itself.
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("neutre.wav"), "--bloc", "333" }), 0);
    EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("neutre.wav"))).canaux, entree.canaux));

    // Bypassed, the same; without compensation, the stream starts with the latency.
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("brut.wav"), "--attaque", "100", "--bypass",
                         "--sans-compensation" }),
               0);
    const auto brut = lireAudio (juce::File (dossier ("brut.wav")));
    EXPECT_EQ (brut.canaux.getSample (0, 71), 0.0f);
    EXPECT_EQ (brut.canaux.getSample (0, 1000), entree.canaux.getSample (0, 1000 - 72));
}

#ifdef TAMBREL_VST3 // the bundles are built in the plain tree, not under sanitizers
TEST (Outil, BundlesIdentiquesAuCodeLie)
{
    Dossier dossier;
    ecrireAudio (juce::File (dossier ("in.wav")), stereo (0.5));
    const juce::StringArray reglages {
        "--attaque", "-60", "--sustain", "45", "--focus", "high", "--mix", "70", "--sortie", "2.5"
    };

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
#endif

TEST (Outil, EtatAllerRetour)
{
    Dossier dossier;
    ecrireAudio (juce::File (dossier ("in.wav")), stereo (0.2));
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("out.wav"), "--attaque", "40", "--sustain", "-20", "--vitesse",
                         "60", "--focus", "low", "--sortie", "-1.5", "--mix", "80", "--clip", "--sauver-etat",
                         dossier ("etat.bin") }),
               0);
    std::string texte;
    ASSERT_EQ (lancer ({ "etat", dossier ("etat.bin") }, &texte), 0);
    EXPECT_EQ (
        texte,
        "attaque   +40 %\nsustain   -20 %\nvitesse   60 %\nfocus     Low\nsortie    -1.5 dB\nmix       80 %\nclip      On\n");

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

    struct Cas
    {
        juce::StringArray mots;
        bool usage;
        const char* message;
    };
    const Cas cas[] = {
        { { "rendre", dossier ("absent.wav"), dossier ("out.wav") }, false, "fichier introuvable" },
        { { "rendre", dossier ("texte.wav"), dossier ("out.wav") }, false, "format non reconnu" },
        { { "rendre", dossier ("trois.wav"), dossier ("out.wav") }, false, "3 canaux" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--mix", "200" }, true, "hors limites (0 … 100)" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--sortie", "-19" }, true, "hors limites" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--attaque", "fort" }, true, "--attaque fort : nombre attendu" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--output", "abc" }, true, "--output abc : nombre attendu" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--mix=1-2" }, true, "--mix 1-2 : nombre attendu" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--bloc", "0x10" }, true, "nombre attendu" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--clip=peut-etre" }, true, "on ou off attendu" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--focus", "mid" }, true, "full, low ou high" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--bloc", "0" }, true, "hors limites" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--volume", "3" }, true, "option inconnue" },
        { { "rendre", dossier ("in.wav") }, true, "ENTREE SORTIE" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--etat", dossier ("tronque.bin") }, false, "état refusé" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--etat", dossier ("autre.bin") }, false, "état refusé" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--hote", "vst2", dossier ("x") },
          false,
          "format de greffon inconnu" },
        { { "rendre", dossier ("in.wav"), dossier ("out.wav"), "--hote", "vst3", dossier ("x.vst3") },
          false,
          "greffon introuvable" },
        { { "rendre", dossier ("in.wav"), "/nulle/part/out.wav" }, false, "dossier introuvable" },
        { { "etat", dossier ("autre.bin") }, false, "état refusé" },
    };
    for (const auto& c : cas)
    {
        refuse (c.mots, c.usage, c.message);
        EXPECT_FALSE (juce::File (dossier ("out.wav")).exists());
    }
}

TEST (Outil, FormatsDEntree)
{
    Dossier dossier;
    const auto source = stereo (0.1);
    struct Cas
    {
        const char* nom;
        int bits;
        int canaux;
    };
    // Written by JUCE's own writers; 8-bit WAV is read too, through libsndfile.
    const Cas cas[] = { { "pcm16.wav", 16, 2 }, { "pcm24.aiff", 24, 1 }, { "pcm32.wav", 32, 2 }, { "pcm8.wav", 8, 1 } };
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
            std::unique_ptr<juce::AudioFormatWriter> w (format->createWriterFor (flux.release(), 44100.0,
                                                                                 static_cast<unsigned> (c.canaux), c.bits, {},
                                                                                 0));
            ASSERT_NE (w, nullptr);
            w->writeFromAudioSampleBuffer (source.canaux, 0, source.canaux.getNumSamples());
        }
        ASSERT_EQ (lancer ({ "rendre", f.getFullPathName(), dossier ("out.wav") }), 0) << c.nom;
        const auto lu = lireAudio (f), sortie = lireAudio (juce::File (dossier ("out.wav")));
        ASSERT_EQ (lu.canaux.getNumChannels(), c.canaux);
        EXPECT_LE (ecartMax (lu.canaux, source.canaux), std::ldexp (2.0f, 1 - c.bits)) << c.nom; // two steps
        EXPECT_EQ (sortie.frequence, 44100.0);
        EXPECT_TRUE (egaux (sortie.canaux, lu.canaux)) << c.nom; // neutral: the input, at its own rate and width
    }
}

// The executable itself, as the README's main job runs it.
TEST (Outil, ExecutableDemoEtCodesDeSortie)
{
    Dossier dossier;
    struct Cas
    {
        juce::StringArray mots;
        int code;
        const char* texte;
    };
    const auto source = dossier ("demo/source.wav");
    const Cas cas[] = { { { "demo", dossier ("demo") }, 0, "clip.wav" },
                        { { "--help" }, 0, "tambrel rendre (render)" },
                        { { "state", "--help" }, 0, "--attaque (--attack)" },
                        { { "--version" }, 0, "tambrel 1.0.0" },
                        { { "rendre", dossier ("absent.wav"), dossier ("o.wav") }, 1, "tambrel : fichier introuvable" },
                        { { "render", source, dossier ("o.wav"), "--speed=60", "--track", "Kick" }, 0, "latence 72" },
                        { { "render", source, source, "--attack", "60" }, 2, "il serait écrasé" },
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

// Beside its files, the demo says which settings made each one, as the command
// that makes it again: run, each gives the same file.
TEST (Outil, DemoDitSesReglages)
{
    Dossier dossier;
    ASSERT_EQ (lancer ({ "demo", dossier ("demo") }), 0);
    const auto demo = juce::File (dossier ("demo"));
    juce::StringArray lignes;
    lignes.addLines (demo.getChildFile ("reglages.txt").loadFileAsString());
    EXPECT_TRUE (lignes.joinIntoString ("\n").contains ("attaque.wav         Attack +60 %")) << lignes.joinIntoString ("\n");

    int refaits = 0;
    for (const auto& ligne : lignes)
    {
        if (! ligne.trim().startsWith ("tambrel rendre source.wav "))
            continue;
        auto mots = juce::StringArray::fromTokens (ligne.trim().fromFirstOccurrenceOf ("tambrel ", false, false), " ", "");
        const auto nom = mots[2];
        mots.set (1, demo.getChildFile (mots[1]).getFullPathName());
        mots.set (2, dossier ("refait.wav"));
        SCOPED_TRACE (ligne);
        ASSERT_EQ (lancer (mots), 0);
        EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("refait.wav"))).canaux, lireAudio (demo.getChildFile (nom)).canaux));
        ++refaits;
    }
    EXPECT_EQ (refaits, 4);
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
    ASSERT_EQ (lancer ({ "rendre", dossier ("kick.wav"), dossier ("b.wav"), "--attaque", "30", "--sustain", "-15", "--vitesse",
                         "60", "--focus", "low" }),
               0);
    EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("a.wav"))).canaux, lireAudio (juce::File (dossier ("b.wav"))).canaux));

    // A silent file: nothing to hear.
    ecrire ("vide.wav", std::vector<float> (48000, 0.0f));
    EXPECT_THROW (lancer ({ "auto", dossier ("vide.wav") }), Erreur);
}

// Writing over the file being read would lose it: every spelling of the same
// file is refused, before anything is read or written.
TEST (Outil, SortieSurLEntreeRefusee)
{
    Dossier dossier;
    ecrireAudio (juce::File (dossier ("in.wav")), stereo (0.1));
    const auto avant = octets (dossier ("in.wav"));
    juce::File (dossier ("sous")).createDirectory();
    ASSERT_TRUE (juce::File (dossier ("in.wav")).createSymbolicLink (juce::File (dossier ("lien.wav")), true));
    ASSERT_EQ (link (dossier ("in.wav").toRawUTF8(), dossier ("dur.wav").toRawUTF8()), 0);
    ASSERT_EQ (lancer ({ "etat", "--ecrire", dossier ("etat.bin"), "--clip" }), 0);

    const auto in = dossier ("in.wav");
    const juce::StringArray cas[] = {
        { "rendre", in, in, "--attaque", "60" },
        { "rendre", in, dossier ("sous") + "/../in.wav" },
        { "rendre", in, dossier ("lien.wav") },
        { "rendre", in, dossier ("dur.wav") },
        { "rendre", dossier ("lien.wav"), in },
        { "rendre", in, dossier ("out.wav"), "--sauver-etat", in },
        { "rendre", in, dossier ("out.wav"), "--save-state", dossier ("out.wav") },
        { "rendre", in, dossier ("etat.bin"), "--etat", dossier ("etat.bin") },
    };
    for (const auto& mots : cas)
    {
        refuse (mots, true, "il serait écrasé");
        EXPECT_TRUE (octets (in) == avant);
        EXPECT_FALSE (juce::File (dossier ("out.wav")).exists());
    }
    // A state loaded and saved back to the same file is fine: it is read first.
    ASSERT_EQ (lancer ({ "rendre", in, dossier ("out.wav"), "--etat", dossier ("etat.bin"), "--sauver-etat", dossier ("etat.bin"),
                         "--attaque", "20" }),
               0);
    std::string texte;
    ASSERT_EQ (lancer ({ "etat", dossier ("etat.bin") }, &texte), 0);
    EXPECT_NE (texte.find ("attaque   +20 %\nsustain"), std::string::npos) << texte;
    EXPECT_NE (texte.find ("clip      On"), std::string::npos) << texte;
}

// A copy cut short renders what it holds, with a warning that gives the real
// length; nothing is made up to fill the length its header announces.
TEST (Outil, FichierTronque)
{
    Dossier dossier;
    const auto source = stereo (1.0);
    struct Cas
    {
        const char* nom;
        int format;
    };
    const Cas cas[] = { { "t.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 },
                        { "t.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24 },
                        { "t.w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT },
                        { "t.rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT },
                        { "t.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16 } };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        const juce::File f (dossier (c.nom));
        ASSERT_TRUE (ecrireSndfile (f, c.format, source));
        std::string texte, avis;
        ASSERT_EQ (lancer ({ "rendre", f.getFullPathName(), dossier ("entier.wav") }, &texte, &avis), 0);
        EXPECT_EQ (avis, "") << "a whole file";

        ASSERT_EQ (truncate (f.getFullPathName().toRawUTF8(), f.getSize() * 6 / 10), 0);
        ASSERT_EQ (lancer ({ "rendre", f.getFullPathName(), dossier ("out.wav") }, &texte, &avis), 0);
        const auto present = lireAudio (f);
        const int n = present.canaux.getNumSamples();
        EXPECT_GT (n, 0);
        EXPECT_LT (n, 48000 * 7 / 10);
        EXPECT_NE (avis.find ("est tronqué : l'en-tête annonce 1,000 s, le fichier n'en contient que "
                              + nombre (n / 48000.0, 3).toStdString() + " s (" + std::to_string (n) + " échantillons)"),
                   std::string::npos)
            << avis;
        EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("out.wav"))).canaux, present.canaux)); // neutral: what is there
    }
}

// The output's extension names its format (or --format does); what is not
// written is refused before the work starts.
TEST (Outil, FormatDeSortie)
{
    Dossier dossier;
    const auto entree = stereo (0.3);
    ecrireAudio (juce::File (dossier ("in.wav")), entree);
    auto reference = directement (entree, 512, { { "attaque", 40.0f }, { "sortie", -6.0f } });
    ASSERT_LT (reference.getMagnitude (0, reference.getNumSamples()), 1.0f); // FLAC's integers hold it all

    struct Cas
    {
        const char* nom;
        juce::StringArray options;
        int format;
    };
    const Cas cas[] = {
        { "o.wav", {}, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT },
        { "o.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24 },
        { "o.aiff", {}, SF_FORMAT_AIFF | SF_FORMAT_FLOAT },
        { "o.AIF", {}, SF_FORMAT_AIFF | SF_FORMAT_FLOAT },
        { "o.w64", {}, SF_FORMAT_W64 | SF_FORMAT_FLOAT },
        { "o.caf", {}, SF_FORMAT_CAF | SF_FORMAT_FLOAT },
        { "o.rf64", {}, SF_FORMAT_RF64 | SF_FORMAT_FLOAT },
        { "o.son", { "--format", "flac" }, SF_FORMAT_FLAC | SF_FORMAT_PCM_24 },
        { "o2.wav", { "--format=caf" }, SF_FORMAT_CAF | SF_FORMAT_FLOAT },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        juce::StringArray mots { "rendre", dossier ("in.wav"), dossier (c.nom), "--attaque", "40", "--sortie", "-6" };
        mots.addArray (c.options);
        ASSERT_EQ (lancer (mots), 0);
        EXPECT_EQ (formatDe (juce::File (dossier (c.nom))), c.format);
        const auto lu = lireAudio (juce::File (dossier (c.nom)));
        EXPECT_EQ (lu.frequence, 48000.0);
        ASSERT_EQ (lu.canaux.getNumSamples(), reference.getNumSamples());
        if ((c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT)
            EXPECT_TRUE (egaux (lu.canaux, reference));
        else
            EXPECT_LE (ecartMax (lu.canaux, reference), 1.0f / 8388608.0f); // 24 bits
    }

    // Past full scale, FLAC's integers clip: said, not silent.
    std::string texte, avis;
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("fort.flac"), "--sortie", "12" }, &texte, &avis), 0);
    EXPECT_NE (avis.find ("FLAC 24 bits l'écrête"), std::string::npos) << avis;
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("fort.w64"), "--sortie", "12" }, &texte, &avis), 0);
    EXPECT_EQ (avis, "");

    for (const char* nom : { "o.mp3", "o.ogg", "o.opus", "o.txt", "sans-extension" })
    {
        refuse ({ "rendre", dossier ("in.wav"), dossier (nom) }, true, "formats de sortie");
        EXPECT_FALSE (juce::File (dossier (nom)).exists()) << nom;
    }
    refuse ({ "rendre", dossier ("in.wav"), dossier ("x.wav"), "--format", "mp3" }, true, "--format mp3");
    EXPECT_FALSE (juce::File (dossier ("x.wav")).exists());
}

// Writing through a symbolic link writes its target, as audio tools do; the
// link stays.
TEST (Outil, EcritureAuTraversDUnLien)
{
    Dossier dossier;
    const auto entree = stereo (0.1);
    ecrireAudio (juce::File (dossier ("in.wav")), entree);
    juce::File (dossier ("ailleurs")).createDirectory();
    const juce::File cible (dossier ("ailleurs/cible.wav")), lien (dossier ("lien.wav"));
    ASSERT_TRUE (cible.createSymbolicLink (lien, true)); // the target does not exist yet

    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), lien.getFullPathName() }), 0);
    EXPECT_TRUE (lien.isSymbolicLink());
    EXPECT_TRUE (egaux (lireAudio (cible).canaux, entree.canaux));

    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), lien.getFullPathName(), "--attaque", "50" }), 0);
    EXPECT_TRUE (lien.isSymbolicLink());
    EXPECT_TRUE (egaux (lireAudio (cible).canaux, directement (entree, 512, { { "attaque", 50.0f } })));
}

// Clip can be switched off again after a state or Auto set it, in every spelling.
TEST (Outil, ClipEnServiceOuEteint)
{
    Dossier dossier;
    auto entree = stereo (0.3);
    ecrireAudio (juce::File (dossier ("in.wav")), entree);
    ASSERT_EQ (lancer ({ "etat", "--ecrire", dossier ("clip.bin"), "--clip" }), 0);
    const juce::StringArray pousse { "--attaque", "100", "--sortie", "12" };

    auto rendu = [&] (juce::StringArray options) {
        juce::StringArray mots { "rendre", dossier ("in.wav"), dossier ("out.wav") };
        mots.addArray (pousse);
        mots.addArray (options);
        EXPECT_EQ (lancer (mots), 0) << options.joinIntoString (" ");
        return lireAudio (juce::File (dossier ("out.wav"))).canaux;
    };
    const auto eteint = rendu ({}), allume = rendu ({ "--clip" });
    EXPECT_GT (eteint.getMagnitude (0, eteint.getNumSamples()), 1.0f);
    EXPECT_LE (allume.getMagnitude (0, allume.getNumSamples()), 1.0f);
    for (const auto& options : { juce::StringArray { "--etat", dossier ("clip.bin"), "--clip", "off" },
                                 juce::StringArray { "--clip", "on", "--clip=off" }, juce::StringArray { "--clip", "OFF" } })
        EXPECT_TRUE (egaux (rendu (options), eteint)) << options.joinIntoString (" ");
    for (const auto& options : { juce::StringArray { "--clip", "on" }, juce::StringArray { "--clip=on" },
                                 juce::StringArray { "--etat", dossier ("clip.bin") } })
        EXPECT_TRUE (egaux (rendu (options), allume)) << options.joinIntoString (" ");

    std::string texte;
    ASSERT_EQ (lancer ({ "etat", "--ecrire", dossier ("e.bin"), "--clip", "off" }, &texte), 0);
    EXPECT_NE (texte.find ("clip      Off"), std::string::npos) << texte;
}

// The English names and the --option=value form give the same render as the
// French names.
TEST (Outil, NomsAnglais)
{
    Dossier dossier;
    ecrireAudio (juce::File (dossier ("in.wav")), stereo (0.2));
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("fr.wav"), "--attaque", "40", "--sustain", "-20", "--vitesse",
                         "60", "--focus", "low", "--sortie", "-1.5", "--bloc", "64", "--clip", "--sauver-etat",
                         dossier ("fr.bin") }),
               0);
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("en.wav"), "--attack=40", "--sustain", "-20", "--speed", "60",
                         "--focus=low", "--output=-1.5", "--block", "64", "--clip=on", "--save-state", dossier ("en.bin"),
                         "--no-compensation", "off" }),
               0);
    EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("fr.wav"))).canaux, lireAudio (juce::File (dossier ("en.wav"))).canaux));
    EXPECT_TRUE (octets (dossier ("fr.bin")) == octets (dossier ("en.bin")));
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("etat.wav"), "--state", dossier ("en.bin"), "--bloc=64" }), 0);
    EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("etat.wav"))).canaux,
                        lireAudio (juce::File (dossier ("fr.wav"))).canaux));
}

// Every format libsndfile reads, as small generated files: the neutral render
// is exactly what was read, and what was read is the signal written.
TEST (Outil, FormatsLusParLibsndfile)
{
    Dossier dossier;
    const auto source = stereo (0.3);
    struct Cas
    {
        const char* nom;
        int format;
        float tolerance;
        bool perte;
    };
    const Cas cas[] = {
        // Integers within two steps: writers scale by 2^(n-1) - 1, readers by 2^(n-1).
        { "u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2.0f / 128.0f, false },
        { "double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 0.0f, false },
        { "float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.0f, false },
        { "ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 0.04f, false },
        { "alaw.wav", SF_FORMAT_WAV | SF_FORMAT_ALAW, 0.04f, false },
        { "float.rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT, 0.0f, false },
        { "pcm24.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_24, 2.0f / 8388608.0f, false },
        { "pcm16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2.0f / 32768.0f, false },
        { "float.aifc", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 0.0f, false },
        { "pcm24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2.0f / 8388608.0f, false },
        { "pcm16.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 2.0f / 32768.0f, false },
        { "vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.0f, true },
        { "opus.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 0.0f, true },
        { "mp3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0.0f, true },
    };
    const double energie = source.canaux.getRMSLevel (0, 0, source.canaux.getNumSamples());
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        const juce::File f (dossier (c.nom));
        if (! ecrireSndfile (f, c.format, source))
        {
            // MP3 only where the installed libsndfile was built with it.
            EXPECT_EQ (c.format & SF_FORMAT_TYPEMASK, SF_FORMAT_MPEG) << "libsndfile cannot write " << c.nom;
            continue;
        }
        ASSERT_EQ (lancer ({ "rendre", f.getFullPathName(), dossier ("out.wav") }), 0);
        const auto lu = lireAudio (f);
        EXPECT_EQ (lu.frequence, 48000.0);
        ASSERT_EQ (lu.canaux.getNumChannels(), 2);
        EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("out.wav"))).canaux, lu.canaux));
        const int n = source.canaux.getNumSamples();
        if (! c.perte)
        {
            EXPECT_EQ (lu.canaux.getNumSamples(), n);
            EXPECT_LE (ecartMax (lu.canaux, source.canaux), c.tolerance);
        }
        else
        {
            // Codecs add a little padding and change the waveform, not the level.
            EXPECT_GE (lu.canaux.getNumSamples(), n * 9 / 10);
            EXPECT_LE (lu.canaux.getNumSamples(), n * 11 / 10 + 4096);
            const double e = lu.canaux.getRMSLevel (0, 0, lu.canaux.getNumSamples())
                             * std::sqrt (static_cast<double> (lu.canaux.getNumSamples()) / n);
            EXPECT_NEAR (20.0 * std::log10 (e / energie), 0.0, 3.0);
        }
    }
}

// A render holds one block and the latency at a time: however long the input,
// output is written as input is read, so a file past 4 GiB never sits in memory.
TEST (Outil, RenduAuFilDeLaLecture)
{
    TambrelProcessor p;
    constexpr juce::int64 total = 2000 * 512 + 123;
    juce::int64 lus = 0, ecrits = 0, retardMax = 0;
    SourceRendu source;
    source.lire = [&] (juce::AudioBuffer<float>& b, int debut, int n) {
        const int k = static_cast<int> (std::min<juce::int64> (n, total - lus));
        for (int i = 0; i < k; ++i)
            for (int c = 0; c < 2; ++c)
                b.setSample (c, debut + i, 0.5f * static_cast<float> (std::sin (0.01 * static_cast<double> (lus + i))));
        lus += k;
        return k;
    };
    OptionsRendu opts;
    const auto bilan = rendre (
        p, source,
        [&] (const juce::AudioBuffer<float>&, int, int n) {
            ecrits += n;
            retardMax = std::max (retardMax, lus - ecrits);
        },
        opts);
    EXPECT_EQ (lus, total);
    EXPECT_EQ (ecrits, total);
    EXPECT_EQ (bilan.echantillons, total);
    EXPECT_LE (retardMax, opts.bloc + bilan.latence);
}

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
        ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("out.wav"), "--attaque", "60", "--bypass", "--hote", format,
                             chemin }),
                   0);
        EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("out.wav"))).canaux, entree.canaux));
        // And the switch is off again for what follows: settings apply.
        ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("out.wav"), "--attaque", "60", "--host", format, chemin }),
                   0);
        EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("out.wav"))).canaux,
                            directement (entree, 512, { { "attaque", 60.0f } })));
    }
    refuse ({ "rendre", dossier ("in.wav"), dossier ("piste.wav"), "--hote", "lv2", TAMBREL_LV2, "--piste", "Kick" }, true,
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
        { TAMBREL_LV2, "un autre bundle porte l'URI de Tambrel : « " + copie.getFullPathName().toStdString() + " »" },
    };
    for (const auto& [chemin, message] : cas)
    {
        refuse ({ "rendre", dossier ("in.wav"), dossier ("out.wav"), "--hote", "lv2", chemin }, false, message);
        EXPECT_FALSE (juce::File (dossier ("out.wav")).exists());
    }

    std::string texte;
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("out.wav"), "--hote", "lv2", copie.getFullPathName() }, &texte),
               0);
    EXPECT_NE (texte.find ("greffon chargé : LV2 « " + copie.getFullPathName().toStdString() + " »"), std::string::npos) << texte;
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("out.wav"), "--hote", "vst3", TAMBREL_VST3 }, &texte), 0);
    EXPECT_NE (texte.find ("greffon chargé : VST3 « " TAMBREL_VST3 " »"), std::string::npos) << texte;
}
#endif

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
