// The command-line host: its renders match the processor bit for bit, its
// state files round-trip, its demo and Auto do what they say, and bad input
// gets a clear refusal.

#include "Outil.h"

namespace essai = tambrel::essai;
using namespace tambrel::outil;
using namespace tambrel::essai::outil;

// Two paths must give the same bits: the command, which reads and writes files, and directement(),
// which drives a processor in memory with the same settings and block size. The input reaches the
// command through in.wav but directement() straight from memory, so the comparison also needs
// writing and reading audio to lose nothing.
TEST (Outil, RenduIdentiqueAuProcesseurQuelQueSoitLeBloc)
{
    Dossier dossier;
    const auto entree = stereo();
    ecrireAudio (juce::File (dossier ("in.wav")), entree);

    // Both edge and ordinary sizes: one sample at a time, and a block far longer than the latency.
    // One second is 48000 samples, which 64 and 3000 divide exactly and 512 does not (93.75
    // blocks).
    for (const int bloc : { 1, 64, 512, 3000 })
    {
        // out.wav is rendered again on each pass, hence -y.
        ASSERT_EQ (lancer ({ "rendre", "-y", dossier ("in.wav"), dossier ("out.wav"), "--bloc", juce::String (bloc), "--attaque",
                             "40", "--sustain", "-20", "--vitesse", "60", "--focus", "low", "--sortie", "-1.5", "--clip" }),
                   0);
        const auto sortie = lireAudio (juce::File (dossier ("out.wav")));
        // egaux() compares memory, not values, so there is no tolerance: even 0.0 against -0.0
        // would fail. The choice and the switch are given here as numbers: focus low is 1, clip on
        // is 1.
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
    ASSERT_EQ (lancer ({ "rendre", "-y", dossier ("in.wav"), dossier ("neutre.wav"), "--bloc", "333" }), 0);
    EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("neutre.wav"))).canaux, entree.canaux));

    // Bypassed, the same; without compensation, the stream starts with the latency.
    ASSERT_EQ (lancer ({ "rendre", "-y", dossier ("in.wav"), dossier ("brut.wav"), "--attaque", "100", "--bypass",
                         "--sans-compensation" }),
               0);
    // The attack of 100 must leave no trace here, because the bypass has to pass the input through
    // untouched, only late.
    const auto brut = lireAudio (juce::File (dossier ("brut.wav")));
    // The latency is 72 samples, so indices 0 to 71 come before the input and 71 is the last that
    // must be silent.
    EXPECT_EQ (brut.canaux.getSample (0, 71), 0.0f);
    // Output sample 1000 is input sample 1000 - 72 = 928. Changing the processor's latency means
    // changing this pair of lines, and the "latence 72" expected from the executable below.
    EXPECT_EQ (brut.canaux.getSample (0, 1000), entree.canaux.getSample (0, 1000 - 72));
}

// Follows the settings both ways: from a render's options into a state file and out as text, then
// from a state file back into a render. The seven settings in the first command all differ from
// the defaults, or from what a lost value would print.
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
    // The whole text is compared, so column widths and the order of lines count. Numbers are
    // printed with the minus sign U+2212 and a decimal comma, although the options take "-20" and
    // "-1.5" with a plain hyphen and a point.
    EXPECT_EQ (
        texte,
        "attaque   +40 %\nsustain   \u221220 %\nvitesse   60 %\nfocus     Low\nsortie    \u22121,5 dB\nmix       80 %\nclip      On\n");

    // Written from values, read back the same; and a render from it equals one with the options.
    ASSERT_EQ (lancer ({ "etat", "--ecrire", dossier ("ecrit.bin"), "--sustain", "-20", "--mix", "80" }), 0);
    ASSERT_EQ (lancer ({ "etat", dossier ("ecrit.bin") }, &texte), 0);
    EXPECT_NE (texte.find ("sustain   \u221220 %\n"), std::string::npos);
    // Attack was not given to --ecrire, so it must be written at its default, 0 %.
    EXPECT_NE (texte.find ("attaque   0 %\n"), std::string::npos);
    // No setting is given beside the state, so whatever the file failed to carry, the mix or the
    // clip for instance, would make this render differ from out.wav.
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("a.wav"), "--etat", dossier ("etat.bin") }), 0);
    EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("a.wav"))).canaux, lireAudio (juce::File (dossier ("out.wav"))).canaux));
}

// Every refusal: the right kind, a message that says why, and no output file.
TEST (Outil, EntreesRefusees)
{
    Dossier dossier;
    ecrireAudio (juce::File (dossier ("in.wav")), stereo (0.1));
    // Two ways for a state to be bad: this one is four characters long and stops there, the next
    // is a complete block made by JUCE whose root tag is not the expected one. Decoding without
    // error is therefore not enough to be accepted.
    juce::File (dossier ("tronque.bin")).replaceWithText ("VC2!");
    juce::MemoryBlock etrange;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("AUTRE"), etrange);
    juce::File (dossier ("autre.bin")).replaceWithData (etrange.getData(), etrange.getSize());
    // The extension promises a WAV and the content is text, so the refusal has to come from
    // reading the file, not from its name.
    juce::File (dossier ("texte.wav")).replaceWithText ("pas du son");
    {
        juce::AudioBuffer<float> trois (3, 100);
        trois.clear();
        auto flux = juce::File (dossier ("trois.wav")).createOutputStream();
        juce::WavAudioFormat wav;
        // The writer takes over the stream, hence release(). The enclosing braces matter: the WAV
        // is only complete once the writer is destroyed, which must happen before the command
        // opens it.
        std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (flux.release(), 48000.0, 3, 16, {}, 0));
        w->writeFromAudioSampleBuffer (trois, 0, 100);
    }

    // usage tells which exception refuse() must see: true for ErreurUsage, a command line that is
    // wrong in itself, false for a plain Erreur, where the files or folders it names are at fault.
    // message need only be a part of the text.
    struct Cas
    {
        juce::StringArray mots;
        bool usage;
        const char* message;
    };
    // Numbers must be refused whole, not read up to the first odd character: "1-2" is not 1 and
    // "0x10" is not 0. The same holds for the = form, and an English option is named in the
    // message as it was typed.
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
          true,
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
        // No case may create out.wav, and nothing deletes it between cases, so once one leaves it
        // behind the later checks fail too: look at the first failure.
        EXPECT_FALSE (juce::File (dossier ("out.wav")).exists());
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
    // Only a path for now: the first case makes the file, and the render cases further down read
    // it. Keep the demo first.
    const auto source = dossier ("demo/source.wav");
    // The codes are 0 for success, 1 for an error met with the files and 2 for a command line that
    // is refused. The cases also mix French and English names for commands and options.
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
        // Both streams are collected together, so one search finds the text whether it is a result
        // or an error message.
        ASSERT_TRUE (p.start (ligne, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        // Read before waiting: a child whose output fills the pipe would block on it, and would
        // then never finish.
        const auto texte = p.readAllProcessOutput();
        ASSERT_TRUE (p.waitForProcessToFinish (30000)); // the exit code is only known once reaped
        EXPECT_EQ (static_cast<int> (p.getExitCode()), c.code) << texte;
        EXPECT_TRUE (texte.contains (c.texte)) << texte;
    }
    // Checked after all the cases, so source.wav must also have survived the refused render onto
    // itself. The size rules out files holding little more than a header.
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
        // The line is split at spaces after "tambrel ", so word 0 is the command, word 1 the
        // input, word 2 the output and the rest options. For "tambrel rendre source.wav clip.wav
        // ..." nom is "clip.wav"; it is kept before word 2 is replaced, to find the demo's own
        // file.
        auto mots = juce::StringArray::fromTokens (ligne.trim().fromFirstOccurrenceOf ("tambrel ", false, false), " ", "");
        const auto nom = mots[2];
        // The notes give bare file names, meant for someone working in the demo's folder. The test
        // runs elsewhere, so the input gets its full path and the output goes to a scratch file,
        // leaving the demo's own to compare with.
        mots.set (1, demo.getChildFile (mots[1]).getFullPathName());
        mots.set (2, dossier ("refait.wav"));
        mots.add ("-y");
        SCOPED_TRACE (ligne);
        ASSERT_EQ (lancer (mots), 0);
        EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("refait.wav"))).canaux, lireAudio (demo.getChildFile (nom)).canaux));
        ++refaits;
    }
    // One command for each demo file except source.wav, their input. Without this count, a change
    // in the wording of the notes would match no line and the loop would pass having checked
    // nothing.
    EXPECT_EQ (refaits, 4);
}

// The batch form of the Auto button: a kick loop and a hat loop, each as short
// files looped to six seconds of sound, with silence between passages skipped.
TEST (Outil, AutoSurDesBoucles)
{
    Dossier dossier;
    // Takes the samples by value because it adds the silence to its own copy. The files are mono:
    // 2.5 seconds of loop make 3.5 seconds on disk.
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
    // The sound wins over the track's name here: a hat loop on a track called "Kick In" is still
    // recognised as a hat.
    ASSERT_EQ (lancer ({ "auto", dossier ("charley.wav"), "--piste", "Kick In" }, &texte), 0);
    EXPECT_NE (texte.find ("Charley / percu (reconnu au son) : Attack +15 %"), std::string::npos) << texte;
    ASSERT_EQ (lancer ({ "auto", dossier ("charley.wav"), "--piste", "Snare top" }, &texte), 0);
    // This time the name decides, and the text no longer says "reconnu au son". The leading \n
    // pins the profile to the start of a line.
    EXPECT_NE (texte.find ("\nCaisse claire : Attack +25 %"), std::string::npos) << texte;

    // rendre --auto is rendre with the values Auto chose.
    ASSERT_EQ (lancer ({ "rendre", dossier ("kick.wav"), dossier ("a.wav"), "--auto" }), 0);
    // These are the values of the Kick profile, written out by hand: if that profile is tuned,
    // this line and the +30 % above must follow.
    ASSERT_EQ (lancer ({ "rendre", dossier ("kick.wav"), dossier ("b.wav"), "--attaque", "30", "--sustain", "-15", "--vitesse",
                         "60", "--focus", "low" }),
               0);
    EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("a.wav"))).canaux, lireAudio (juce::File (dossier ("b.wav"))).canaux));

    // A silent file: nothing to hear.
    ecrire ("vide.wav", std::vector<float> (48000, 0.0f));
    // Two seconds of zeros with the one that ecrire adds. EXPECT_THROW also accepts a type derived
    // from Erreur.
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
    // A hard link has no target to follow: both names are equally the file, so comparing paths,
    // even resolved ones, cannot tell. Only the identity of the file itself can.
    ASSERT_EQ (link (dossier ("in.wav").toRawUTF8(), dossier ("dur.wav").toRawUTF8()), 0);
    ASSERT_EQ (lancer ({ "etat", "--ecrire", dossier ("etat.bin"), "--clip" }), 0);

    const auto in = dossier ("in.wav");
    // The first five cases aim the output at the input. The last three cover the other collisions:
    // a state saved over the input, output and state sharing one name although out.wav does not
    // exist yet, and output over the state being loaded.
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
        // Compared as raw bytes, so even rewriting the same sound with a different header would
        // show.
        EXPECT_TRUE (octets (in) == avant);
        EXPECT_FALSE (juce::File (dossier ("out.wav")).exists());
    }
    // A state loaded and saved back to the same file is fine: it is read first.
    ASSERT_EQ (lancer ({ "rendre", in, dossier ("out.wav"), "--etat", dossier ("etat.bin"), "--sauver-etat", dossier ("etat.bin"),
                         "--attaque", "20" }),
               0);
    std::string texte;
    ASSERT_EQ (lancer ({ "etat", dossier ("etat.bin") }, &texte), 0);
    // The attack comes from the option and the clip from the loaded state: options are laid over
    // the state, and what is saved is the result of both.
    EXPECT_NE (texte.find ("attaque   +20 %\nsustain"), std::string::npos) << texte;
    EXPECT_NE (texte.find ("clip      On"), std::string::npos) << texte;
}

// Clip can be switched off again after a state or Auto set it, in every spelling.
TEST (Outil, ClipEnServiceOuEteint)
{
    Dossier dossier;
    auto entree = stereo (0.3);
    ecrireAudio (juce::File (dossier ("in.wav")), entree);
    ASSERT_EQ (lancer ({ "etat", "--ecrire", dossier ("clip.bin"), "--clip" }), 0);
    // Full attack and 12 dB of gain, about four times the amplitude, push the peaks past full
    // scale. Without that, clip on and clip off could give the same samples and the comparisons
    // below would prove nothing.
    const juce::StringArray pousse { "--attaque", "100", "--sortie", "12" };

    auto rendu = [&] (juce::StringArray options) {
        juce::StringArray mots { "rendre", "-y", dossier ("in.wav"), dossier ("out.wav") };
        mots.addArray (pousse);
        mots.addArray (options);
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a lambda that returns a buffer.
        EXPECT_EQ (lancer (mots), 0) << options.joinIntoString (" ");
        return lireAudio (juce::File (dossier ("out.wav"))).canaux;
    };
    const auto eteint = rendu ({}), allume = rendu ({ "--clip" });
    // Establishes that the clip has something to cut, and that the file keeps samples above 1.0 as
    // they are.
    EXPECT_GT (eteint.getMagnitude (0, eteint.getNumSamples()), 1.0f);
    EXPECT_LE (allume.getMagnitude (0, allume.getNumSamples()), 1.0f);
    // The first turns off what the state had set; the second shows that capitals are accepted.
    for (const auto& options :
         { juce::StringArray { "--etat", dossier ("clip.bin"), "--clip", "off" }, juce::StringArray { "--clip", "OFF" } })
        EXPECT_TRUE (egaux (rendu (options), eteint)) << options.joinIntoString (" ");
    for (const auto& options : { juce::StringArray { "--clip", "on" }, juce::StringArray { "--clip=on" },
                                 juce::StringArray { "--etat", dossier ("clip.bin") } })
        EXPECT_TRUE (egaux (rendu (options), allume)) << options.joinIntoString (" ");
    // Given twice, neither value is taken silently.
    refuse ({ "rendre", "-y", dossier ("in.wav"), dossier ("out2.wav"), "--clip", "on", "--clip=off" }, true,
            "--clip est donnée deux fois");

    std::string texte;
    ASSERT_EQ (lancer ({ "etat", "--ecrire", dossier ("e.bin"), "--clip", "off" }, &texte), 0);
    // Writing a state also prints its settings, so no second command is needed to read them.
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
    // Switching --no-compensation off must mean the same as leaving it out. Were the bare name
    // enough to enable it, en.wav would start with the latency and differ from fr.wav.
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("en.wav"), "--attack=40", "--sustain", "-20", "--speed", "60",
                         "--focus=low", "--output=-1.5", "--block", "64", "--clip=on", "--save-state", dossier ("en.bin"),
                         "--no-compensation", "off" }),
               0);
    EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("fr.wav"))).canaux, lireAudio (juce::File (dossier ("en.wav"))).canaux));
    EXPECT_TRUE (octets (dossier ("fr.bin")) == octets (dossier ("en.bin")));
    // The block size is given again because it is not among the seven settings a state lists, and
    // fr.wav was made with 64.
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("etat.wav"), "--state", dossier ("en.bin"), "--bloc=64" }), 0);
    EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("etat.wav"))).canaux,
                        lireAudio (juce::File (dossier ("fr.wav"))).canaux));
}

// A render holds one block and the latency at a time: however long the input,
// output is written as input is read, so a file past 4 GiB never sits in memory.
TEST (Outil, RenduAuFilDeLaLecture)
{
    TambrelProcessor p;
    // 1,024,123 samples. The extra 123 keep the total from being a multiple of 512, so the end of
    // the input does not fall on such a block's edge.
    constexpr juce::int64 total = 2000 * 512 + 123;
    juce::int64 lus = 0, ecrits = 0, retardMax = 0;
    SourceRendu source;
    // Stands in for a file: it fills b from debut on and returns how many samples it had, fewer
    // than n at the end and then 0. The sine's phase follows lus, so it runs on unbroken from one
    // call to the next.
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
            // The lag is taken after each write: samples read so far less samples written so far,
            // which is what the render must be holding.
            retardMax = std::max (retardMax, lus - ecrits);
        },
        opts);
    EXPECT_EQ (lus, total);
    // As many samples out as in: the latency is dropped at the start and the tail is still pushed
    // out at the end.
    EXPECT_EQ (ecrits, total);
    EXPECT_EQ (bilan.echantillons, total);
    // With a block of 512 and a latency of 72, for example, the bound is 584. A render that read
    // all its input before writing would reach a lag in the order of the whole total.
    EXPECT_LE (retardMax, opts.bloc + bilan.latence);
}
