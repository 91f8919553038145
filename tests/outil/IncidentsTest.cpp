// The executable where things go wrong: input through a real pipe, a file
// size limit that makes writes fail, outputs that are FIFOs or devices, a
// signal in the middle of a render, folders it may not write. It never
// reports a wrong result as success and never loses a file.

#include "Outil.h"

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>

using namespace tambrel::outil;
using namespace tambrel::essai::outil;

namespace
{
// How the child runs: its arguments (relative paths land in the test's
// folder), the bytes fed to its standard input through a pipe, a limit on
// the size of the files it writes, as `nobody`, and a signal sent once its
// temporary file exists (the input is then held back after `avantSignal`
// bytes, so the render waits on the pipe).
struct Lancement
{
    juce::StringArray mots {};
    juce::MemoryBlock entree {};
    long limite = -1; // RLIMIT_FSIZE in bytes
    bool personne = false;
    int signal = 0;
    size_t avantSignal = 0;
};

struct Issue
{
    int code; // as the shell shows it: 128 + the signal for a process a signal ended
    std::string texte; // stdout and stderr
    bool temporaireVu = false;
};

juce::Array<juce::File> temporaires (const juce::File& dossier)
{
    return dossier.findChildFiles (juce::File::findFiles, true, ".*"); // ".NAME.XXXXXX"
}

// `nobody` may not reach the build (a checkout in a private folder): it runs a
// copy of the tool placed in the test's own folder.
std::string outilPour (const Lancement& l, const juce::File& dossier)
{
    if (! l.personne)
        return TAMBREL_OUTIL;
    const auto copie = dossier.getChildFile ("outil-personne/tambrel");
    if (! copie.existsAsFile())
    {
        copie.getParentDirectory().createDirectory();
        juce::File (TAMBREL_OUTIL).copyFileTo (copie);
        chmod (copie.getFullPathName().toRawUTF8(), 0755);
    }
    return copie.getFullPathName().toStdString();
}

Issue executer (const Lancement& l, const juce::File& dossier)
{
    std::vector<std::string> args { outilPour (l, dossier) };
    for (const auto& m : l.mots)
        args.push_back (m.toStdString());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    std::vector<std::string> variables;
    for (char** v = environ; *v != nullptr; ++v)
        variables.push_back (l.personne ? suppressionsLisibles (*v, dossier) : std::string (*v));
    std::vector<char*> envp;
    for (auto& v : variables)
        envp.push_back (v.data());
    envp.push_back (nullptr);
    const auto cwd = dossier.getFullPathName().toStdString();
    const auto* nobody = getpwnam ("nobody");
    const auto* nogroup = getgrnam ("nogroup");
    const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
    const gid_t gid = nogroup != nullptr ? nogroup->gr_gid : 65534;

    int entree[2], sortie[2];
    if (pipe2 (entree, O_CLOEXEC) != 0 || pipe2 (sortie, O_CLOEXEC) != 0)
        return { -1, "pipe", false };
    const pid_t pid = fork();
    if (pid == 0)
    {
        // Only async-signal-safe calls until exec.
        dup2 (entree[0], STDIN_FILENO);
        dup2 (sortie[1], STDOUT_FILENO);
        dup2 (sortie[1], STDERR_FILENO);
        if (chdir (cwd.c_str()) != 0)
            _exit (126);
        if (l.limite >= 0)
        {
            const rlimit r { static_cast<rlim_t> (l.limite), static_cast<rlim_t> (l.limite) };
            setrlimit (RLIMIT_FSIZE, &r); // SIGXFSZ left as a shell leaves it: the tool handles it
        }
        if (l.personne && geteuid() == 0 && (setgroups (0, nullptr) != 0 || setgid (gid) != 0 || setuid (uid) != 0))
            _exit (126);
        execve (argv[0], argv.data(), envp.data());
        _exit (127);
    }
    close (entree[0]);
    close (sortie[1]);

    Issue issue { -1, {}, false };
    std::thread ecrivain ([&] {
        sigset_t pipe;
        sigemptyset (&pipe);
        sigaddset (&pipe, SIGPIPE);
        pthread_sigmask (SIG_BLOCK, &pipe, nullptr); // a child that stops reading gives EPIPE here
        auto ecrire = [&] (size_t debut, size_t fin) {
            const auto* o = static_cast<const char*> (l.entree.getData());
            while (debut < fin)
            {
                const auto n = write (entree[1], o + debut, fin - debut);
                if (n <= 0)
                    return;
                debut += static_cast<size_t> (n);
            }
        };
        if (l.signal == 0)
            ecrire (0, l.entree.getSize());
        else
        {
            ecrire (0, l.avantSignal);
            // Wait for the event: the render has its temporary file open (time-out: a minute).
            for (int i = 0; i < 12000 && ! issue.temporaireVu; ++i)
            {
                issue.temporaireVu = ! temporaires (dossier).isEmpty();
                if (! issue.temporaireVu)
                    std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
            kill (pid, l.signal);
        }
        close (entree[1]);
    });
    char tampon[4096];
    for (ssize_t n; (n = read (sortie[0], tampon, sizeof (tampon))) != 0;)
        if (n > 0)
            issue.texte.append (tampon, static_cast<size_t> (n));
        else if (errno != EINTR)
            break;
    close (sortie[0]);
    ecrivain.join();
    int statut = 0;
    waitpid (pid, &statut, 0);
    issue.code = WIFEXITED (statut) ? WEXITSTATUS (statut) : 128 + WTERMSIG (statut);
    return issue;
}

// What a path holds, to tell it unchanged: nothing, a FIFO, a device, a
// folder, or a regular file and its bytes.
std::string empreinte (const juce::File& f)
{
    struct stat s
    {
    };
    if (lstat (f.getFullPathName().toRawUTF8(), &s) != 0)
        return "absent";
    if (S_ISFIFO (s.st_mode))
        return "FIFO";
    if (S_ISCHR (s.st_mode))
        return "périphérique " + std::to_string (major (s.st_rdev)) + ":" + std::to_string (minor (s.st_rdev));
    if (S_ISDIR (s.st_mode))
        return "dossier";
    return "fichier " + octets (f.getFullPathName()).toString().toStdString();
}

juce::MemoryBlock debut (const juce::MemoryBlock& m, size_t n) { return { m.getData(), std::min (n, m.getSize()) }; }

// The cases below, those that need root (`avecRoot`) or the others.
void parcourirIncidents (bool avecRoot)
{
    Dossier dossier;
    const auto racine = juce::File (dossier (""));
    auto f = [&] (const char* nom) { return racine.getChildFile (nom); };
    const bool root = geteuid() == 0;

    // Inputs: 24-bit stereo, float stereo and 16-bit mono WAV, and what a pipe cannot carry.
    const auto source = stereo (0.5);
    Audio mono;
    mono.canaux.setSize (1, source.canaux.getNumSamples() - 3); // an odd length, as the frames lost were
    mono.canaux.copyFrom (0, 0, source.canaux, 1, 0, mono.canaux.getNumSamples());
    ASSERT_TRUE (ecrireSndfile (f ("d24.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24, source));
    ASSERT_TRUE (ecrireSndfile (f ("f32.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, source));
    ASSERT_TRUE (ecrireSndfile (f ("m16.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, mono));
    ASSERT_TRUE (ecrireSndfile (f ("d.caf"), SF_FORMAT_CAF | SF_FORMAT_FLOAT, source));
    ASSERT_TRUE (ecrireSndfile (f ("d.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, source));
    ASSERT_TRUE (ecrireSndfile (f ("long.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, stereo (3.0)));
    // Headers that say 0 frames: an empty file, and one whose recorder never filled the size in.
    Audio rien;
    rien.canaux.setSize (2, 0);
    ASSERT_TRUE (ecrireSndfile (f ("vide.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, rien));
    {
        auto m = octets (f ("m16.wav").getFullPathName());
        auto* o = static_cast<char*> (m.getData());
        const std::string id = "data";
        auto* data = std::search (o, o + m.getSize(), id.begin(), id.end());
        ASSERT_NE (data, o + m.getSize());
        std::memset (data + 4, 0, 4);
        f ("zero.wav").replaceWithData (m.getData(), m.getSize());
    }
    // What the same files give read from disk, and their summaries.
    std::map<std::string, std::string> cretes;
    for (const char* nom : { "d24", "f32", "m16" })
    {
        std::string texte;
        ASSERT_EQ (lancer ({ "rendre", f ((std::string (nom) + ".wav").c_str()).getFullPathName(),
                             f ((std::string ("ref-") + nom + ".wav").c_str()).getFullPathName() },
                           &texte),
                   0);
        cretes[nom] = texte.substr (texte.find ("crête entrée"), texte.find ('\n', texte.find ("crête")) - texte.find ("crête"));
    }
    ASSERT_NE (cretes["d24"], cretes["m16"]);

    // Outputs already there, which a failure must leave as they are.
    ASSERT_EQ (lancer ({ "etat", "--ecrire", f ("garde.tambrel").getFullPathName(), "--attaque", "20" }), 0);
    ASSERT_EQ (lancer ({ "rendre", f ("d24.wav").getFullPathName(), f ("garde.wav").getFullPathName() }), 0);
    ASSERT_EQ (mkfifo (f ("tube.wav").getFullPathName().toRawUTF8(), 0666), 0);
    if (root)
    {
        ASSERT_EQ (mknod (f ("nul.wav").getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1, 3)), 0);
    }
    f ("demo-fifo").createDirectory();
    ASSERT_EQ (mkfifo (f ("demo-fifo/clip.wav").getFullPathName().toRawUTF8(), 0666), 0);
    for (const char* valeur : { "nan", "inf" })
    {
        const std::string texte = std::string (R"(<?xml version="1.0" encoding="UTF-8"?> <TAMBREL><PARAM id="attaque" value=")")
                                  + valeur + R"("/><PARAM id="mix" value="30.0"/></TAMBREL>)";
        juce::MemoryBlock b;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (texte), b);
        f ((std::string (valeur) + ".tambrel").c_str()).replaceWithData (b.getData(), b.getSize());
    }
    // A folder `nobody` may write, and one it may only read.
    f ("libre").createDirectory();
    f ("lecture").createDirectory();
    chmod (f ("libre").getFullPathName().toRawUTF8(), 0777);
    ASSERT_EQ (lancer ({ "etat", "--ecrire", f ("lecture/etat.tambrel").getFullPathName() }), 0);
    chmod (f ("lecture").getFullPathName().toRawUTF8(), 0555);
    chmod (racine.getFullPathName().toRawUTF8(), 0755);

    const auto d24 = octets (f ("d24.wav").getFullPathName()), longue = octets (f ("long.wav").getFullPathName());
    struct Cas
    {
        const char* quoi;
        Lancement lancement;
        int code;
        std::vector<std::string> cles {}; // words the messages must hold
        std::vector<const char*> intacts {}; // paths unchanged afterwards
        std::vector<const char*> absents {}; // paths not there afterwards
        const char* rendu = nullptr; // an output that must equal…
        const char* reference = nullptr; // …this render from the file on disk
        bool racine = false; // needs root (mknod)
    };
    const std::vector<Cas> cas {
        // 1: a pipe renders as the file does, or is refused with the reason
        { "24 bits par -", { { "rendre", "-y", "-", "p24.wav" }, d24 }, 0, { cretes["d24"] }, {}, {}, "p24.wav", "ref-d24.wav" },
        { "flottants par /dev/stdin",
          { { "rendre", "-y", "/dev/stdin", "p32.wav" }, octets (f ("f32.wav").getFullPathName()) },
          0,
          { cretes["f32"] },
          {},
          {},
          "p32.wav",
          "ref-f32.wav" },
        { "16 bits mono par /dev/fd/0",
          { { "rendre", "-y", "/dev/fd/0", "p16.wav" }, octets (f ("m16.wav").getFullPathName()) },
          0,
          { cretes["m16"] },
          {},
          {},
          "p16.wav",
          "ref-m16.wav" },
        { "tube coupé",
          { { "rendre", "-y", "-", "coupe.wav" }, debut (d24, d24.getSize() / 2) },
          0,
          { "est tronqué : l'en-tête annonce 0,500 s" },
          {},
          {} },
        { "CAF par un tube",
          { { "rendre", "-y", "/dev/stdin", "pcaf.wav" }, octets (f ("d.caf").getFullPathName()) },
          1,
          { "ne se lit pas depuis un tube", "CAF" },
          {},
          { "pcaf.wav" } },
        { "FLAC par un tube",
          { { "rendre", "-y", "-", "pflac.wav" }, octets (f ("d.flac").getFullPathName()) },
          1,
          { "tube", "FLAC" },
          {},
          { "pflac.wav" } },
        { "--auto par un tube",
          { { "rendre", "-y", "-", "pauto.wav", "--auto" }, d24 },
          2,
          { "--auto", "tube" },
          {},
          { "pauto.wav" } },
        // 2: a failed write keeps the old file and says why
        { "état, ulimit -f 0",
          { { "etat", "--ecrire", "garde.tambrel", "--attaque", "40" }, {}, 0 },
          1,
          { "garde.tambrel", "ulimit -f" },
          { "garde.tambrel" },
          {} },
        { "audio, ulimit -f",
          { { "rendre", "-y", "long.wav", "garde.wav" }, {}, 100000 },
          1,
          { "garde.wav", "ulimit -f" },
          { "garde.wav" },
          {} },
        { "démo, ulimit -f", { { "demo", "demo-limite" }, {}, 100000 }, 1, { "ulimit -f" }, {}, {} },
        // 3: what is not a regular file is not replaced; "-" is no output
        { "FIFO",
          { { "rendre", "-y", "d24.wav", "tube.wav", "--format", "wav" } },
          1,
          { "tube.wav", "fichier ordinaire" },
          { "tube.wav" },
          {} },
        { "périphérique",
          { { "rendre", "-y", "d24.wav", "nul.wav", "--format", "wav" } },
          1,
          { "nul.wav", "fichier ordinaire" },
          { "nul.wav" },
          {},
          nullptr,
          nullptr,
          true },
        { "sortie -", { { "rendre", "-y", "d24.wav", "-" } }, 2, { "sortie standard" }, {}, { "-" } },
        { "--sauver-etat -",
          { { "rendre", "-y", "d24.wav", "s.wav", "--sauver-etat", "-" } },
          2,
          { "sortie standard" },
          {},
          { "-", "s.wav" } },
        // 4: a signal removes the temporary file; the shell sees 128 + the signal
        { "SIGINT",
          { { "rendre", "-y", "/dev/stdin", "garde.wav" }, longue, -1, false, SIGINT, longue.getSize() / 3 },
          130,
          {},
          { "garde.wav" },
          {} },
        { "SIGTERM",
          { { "rendre", "-y", "/dev/stdin", "garde.wav" }, longue, -1, false, SIGTERM, longue.getSize() / 3 },
          143,
          {},
          { "garde.wav" },
          {} },
        { "SIGHUP",
          { { "rendre", "-y", "/dev/stdin", "garde.wav" }, longue, -1, false, SIGHUP, longue.getSize() / 3 },
          129,
          {},
          { "garde.wav" },
          {} },
        // 5: a value that is not a finite number takes the default
        { "nan", { { "etat", "nan.tambrel" } }, 0, { "attaque   0 %", "mix       30 %" }, { "nan.tambrel" }, {} },
        { "inf", { { "etat", "inf.tambrel" } }, 0, { "attaque   0 %", "mix       30 %" }, { "inf.tambrel" }, {} },
        // 6: nothing to render is a failure that says so; the old output stays
        { "en-tête à 0",
          { { "rendre", "-y", "zero.wav", "garde.wav" } },
          1,
          { "zero.wav", "aucun échantillon", "en-tête" },
          { "garde.wav" },
          {} },
        { "fichier vide",
          { { "rendre", "-y", "vide.wav", "garde.wav" } },
          1,
          { "vide.wav", "aucun échantillon" },
          { "garde.wav" },
          {} },
        // 8: every output checked before the first block
        { "état vers un dossier absent",
          { { "rendre", "-y", "d24.wav", "a8.wav", "--sauver-etat", "absent/e.tambrel" } },
          1,
          { "dossier introuvable", "absent/e.tambrel" },
          {},
          { "a8.wav" } },
        { "état vers un dossier en lecture seule",
          { { "rendre", "-y", "d24.wav", "libre/b8.wav", "--sauver-etat", "lecture/etat.tambrel" }, {}, -1, true },
          1,
          { "lecture", "permission refusée" },
          { "lecture/etat.tambrel" },
          { "libre/b8.wav" } },
        { "démo vers un FIFO",
          { { "demo", "demo-fifo" } },
          1,
          { "clip.wav", "fichier ordinaire" },
          { "demo-fifo/clip.wav" },
          { "demo-fifo/source.wav" } },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.quoi);
        if (c.racine != avecRoot)
            continue;
        if (c.lancement.limite >= 0 && sousTSan)
        {
            std::cout << "[  SAUTÉ   ] " << c.quoi << " : sous TSan, l'outil ne démarre pas avec ulimit -f\n";
            continue;
        }
        std::vector<std::string> avant;
        for (const char* chemin : c.intacts)
            avant.push_back (empreinte (f (chemin)));
        const auto issue = executer (c.lancement, racine);
        EXPECT_EQ (issue.code, c.code) << issue.texte;
        for (const auto& cle : c.cles)
            EXPECT_NE (issue.texte.find (cle), std::string::npos) << cle << "\n" << issue.texte;
        if (c.lancement.signal != 0)
        {
            EXPECT_TRUE (issue.temporaireVu) << "the signal came during the render";
        }
        for (size_t i = 0; i < c.intacts.size(); ++i)
            EXPECT_TRUE (empreinte (f (c.intacts[i])) == avant[i]) << c.intacts[i] << " changed";
        for (const char* chemin : c.absents)
            EXPECT_TRUE (empreinte (f (chemin)) == "absent") << chemin << " is there";
        if (c.rendu != nullptr)
        {
            const bool ecrit = f (c.rendu).existsAsFile();
            EXPECT_TRUE (ecrit) << c.rendu;
            if (ecrit)
            {
                EXPECT_TRUE (egaux (lireAudio (f (c.rendu)).canaux, lireAudio (f (c.reference)).canaux)) << c.rendu;
            }
        }
        EXPECT_TRUE (temporaires (racine).isEmpty()) << temporaires (racine)[0].getFullPathName();
        for (auto& t : temporaires (racine)) // what a failed case left must not mislead the next one
            t.deleteFile();
    }
    chmod (f ("lecture").getFullPathName().toRawUTF8(), 0755);
}
} // namespace

TEST (Incidents, NiResultatFauxNiFichierPerdu) { parcourirIncidents (false); }

// A device as the output: making one (mknod) needs root, which the test
// command has, as CI.
TEST (Incidents, NiResultatFauxNiFichierPerduSurUnPeripherique)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mknod demande root : la commande des tests est faite pour tourner en root";
    parcourirIncidents (true);
}

// Smaller things users trip on: numbers that must be whole, an option given
// twice, a format its name contradicts, counts in the singular, numbers in
// the tool's style, Auto on too little sound, Auto on several files, and the
// libraries' own lines.
TEST (Incidents, PetitesChoses)
{
    Dossier dossier;
    const auto racine = juce::File (dossier (""));
    auto f = [&] (const char* nom) { return racine.getChildFile (nom); };

    const auto source = stereo (0.5);
    ASSERT_TRUE (ecrireSndfile (f ("d24.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24, source));
    Audio lent = source; // at 600 Hz the latency is one sample
    lent.frequence = 600.0;
    ASSERT_TRUE (ecrireSndfile (f ("lent.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24, lent));
    Audio un;
    un.canaux.setSize (1, 1);
    un.canaux.setSample (0, 0, 0.5f);
    ASSERT_TRUE (ecrireSndfile (f ("un.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, un));
    const auto x = tambrel::essai::boucleKick (48000.0, 2.5, 0.3);
    Audio kick;
    kick.canaux.setSize (1, static_cast<int> (x.size()));
    kick.canaux.copyFrom (0, 0, x.data(), static_cast<int> (x.size()));
    ASSERT_TRUE (ecrireSndfile (f ("kick.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, kick));
    ASSERT_TRUE (ecrireSndfile (f ("kick2.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kick));
    // Two MP3s end to end: the first one's Xing header understates the stream.
    ASSERT_TRUE (ecrireSndfile (f ("un.mp3"), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, source));
    {
        const auto mp3 = octets (f ("un.mp3").getFullPathName());
        auto deux = mp3;
        deux.append (mp3.getData(), mp3.getSize());
        f ("deux.mp3").replaceWithData (deux.getData(), deux.getSize());
    }
    ASSERT_EQ (lancer ({ "etat", "--ecrire", f ("e.tambrel").getFullPathName(), "--sortie", "-3", "--attaque", "-40" }), 0);
    // A pipe cut after the header and one frame.
    const auto d24 = octets (f ("d24.wav").getFullPathName());
    const auto* o = static_cast<const char*> (d24.getData());
    const std::string data = "data";
    const auto entete = static_cast<size_t> (std::search (o, o + d24.getSize(), data.begin(), data.end()) - o) + 8;
    ASSERT_LT (entete, d24.getSize());

    struct Cas
    {
        const char* quoi;
        Lancement lancement;
        int code;
        std::vector<std::string> cles {}; // words the messages must hold
        std::vector<const char*> absents {}; // paths not there afterwards
        std::vector<std::string> taire {}; // words the messages must not hold (at a line's start: "\nerror")
    };
    std::vector<Cas> cas {
        { "--bloc 64.5", { { "rendre", "d24.wav", "b.wav", "--bloc", "64.5" } }, 2, { "--bloc 64.5", "entier" }, { "b.wav" } },
        { "auto --block=100,25", { { "auto", "kick.wav", "--block=100,25" } }, 2, { "--block 100,25", "entier" } },
        { "--attaque puis --attack",
          { { "rendre", "d24.wav", "r.wav", "--attaque", "10", "--attack", "20" } },
          2,
          { "--attack", "deux fois", "--attaque" },
          { "r.wav" } },
        { "--clip deux fois",
          { { "etat", "--ecrire", "e2.tambrel", "--clip", "--clip", "off" } },
          2,
          { "--clip", "deux fois" },
          { "e2.tambrel" } },
        { "auto --piste deux fois",
          { { "auto", "kick.wav", "--piste", "Kick", "--track=Snare" } },
          2,
          { "--track", "deux fois" } },
        { "FLAC nommé .wav",
          { { "rendre", "d24.wav", "x.wav", "--format", "flac" } },
          2,
          { "--format flac", "x.wav", "extension" },
          { "x.wav" } },
        { "WAV nommé .mp3", { { "rendre", "d24.wav", "x.mp3", "--format=wav" } }, 2, { "--format wav", "x.mp3" }, { "x.mp3" } },
        { "latence d'un échantillon", { { "rendre", "lent.wav", "l.wav" } }, 0, { "latence 1 échantillon (" } },
        { "tube coupé après un échantillon",
          { { "rendre", "-", "t1.wav" }, debut (d24, entete + 6) },
          0,
          { "(1 échantillon)", "est tronqué" } },
        { "etat dans le style des nombres de rendre",
          { { "etat", "e.tambrel" } },
          0,
          { "sortie    \u22123,0 dB", "attaque   \u221240 %" } },
        { "un nombre d'etat retapé tel quel",
          { { "etat", "--ecrire", "e3.tambrel", "--sortie", juce::String::fromUTF8 ("\u22123,0"),
              juce::String::fromUTF8 ("--attaque=\u221240") } },
          0,
          { "sortie    \u22123,0 dB", "attaque   \u221240 %" } },
        { "auto sur un échantillon", { { "auto", "un.wav" } }, 1, { "pas assez de son", "bouton Auto" } },
        { "rendre --auto sur un échantillon",
          { { "rendre", "un.wav", "u.wav", "--auto" } },
          1,
          { "pas assez de son" },
          { "u.wav" } },
        { "auto sur deux fichiers dont un échoue",
          { { "auto", "kick.wav", "un.wav" } },
          1,
          { "kick.wav : Kick (reconnu au son) : Attack", "un.wav : Auto : pas assez de son" } },
        { "auto continue après un échec", { { "auto", "un.wav", "kick.wav" } }, 1, { "kick.wav : Kick (reconnu au son)" } },
        { "auto sur deux fichiers", { { "auto", "kick.wav", "kick2.wav" } }, 0, { "kick.wav : Kick", "\nkick2.wav : Kick" } },
        // mpg123's warning about a stream longer than its Xing header says is not the user's business
        { "MP3 mis bout à bout", { { "rendre", "deux.mp3", "m.wav" } }, 0, { "crête entrée" }, {}, { "Xing", "Warning" } },
        // An option mistyped names itself and the nearest one; "--" ends the options.
        { "--atack", { { "rendre", "d24.wav", "o.wav", "--atack", "30" } }, 2, { "--atack", "(--attaque ?)" }, { "o.wav" } },
        { "-attaque", { { "rendre", "d24.wav", "o.wav", "-attaque", "30" } }, 2, { "-attaque", "(--attaque ?)" }, { "o.wav" } },
        { "--speeed", { { "rendre", "d24.wav", "o.wav", "--speeed", "30" } }, 2, { "(--vitesse ?)" }, { "o.wav" } },
        { "option sans voisine",
          { { "rendre", "d24.wav", "o.wav", "--zzzzzzzz" } },
          2,
          { "option inconnue : --zzzzzzzz" },
          { "o.wav" },
          { "?)" } },
        { "-- puis un nom qui commence par -", { { "rendre", "--", "d24.wav", "-o.wav" } }, 0, { "-o.wav" } },
        // Every bad command line is a usage error.
        { "--hote vst2",
          { { "rendre", "d24.wav", "o.wav", "--hote", "vst2", "x.vst2" } },
          2,
          { "vst2", "vst3 ou lv2" },
          { "o.wav" } },
        // --silencieux: nothing but errors and warnings.
        { "--silencieux", { { "rendre", "d24.wav", "q.wav", "--silencieux" } }, 0, {}, {}, { "latence", "crête" } },
        // The demo says what its gain range is.
        { "démo", { { "demo", "demo-gain" } }, 0, { "gain des transitoires", "(sans Output ni Clip)" } },
        // A state far past any real one is refused before parsing.
        { "état trop grand", { { "etat", "gros.tambrel" } }, 1, { "état trop grand", "gros.tambrel" } },
        // /dev/null: a dry run that reports.
        { "essai à blanc", { { "rendre", "d24.wav", "/dev/null", "--attaque", "40" } }, 0, { "crête entrée", "essai à blanc" } },
        // A refused state says why.
        { "état sans en-tête", { { "etat", "texte.tambrel" } }, 1, { "état refusé", "en-tête inconnu" } },
        { "état XML trop profond", { { "etat", "profond.tambrel" } }, 1, { "état refusé", "trop profond" } },
        { "état d'un autre greffon", { { "etat", "autre.tambrel" } }, 1, { "état refusé", "autre greffon", "« AUTRE »" } },
        // A value a hand made unreadable is named; the parameter takes its default.
        { "valeurs retouchées, etat",
          { { "etat", "retouche.tambrel" } },
          0,
          { "attaque vaut « 60,0 », pas un nombre", "mix vaut « abc »", "attaque   0 %", "sustain   +30 %" } },
        { "valeurs retouchées, rendre --etat",
          { { "rendre", "d24.wav", "re.wav", "--etat", "retouche.tambrel" } },
          0,
          { "attaque vaut « 60,0 », pas un nombre" } },
    };
    f ("texte.tambrel").replaceWithText ("attaque = 40\n");
    auto etatDeTexte = [&] (const char* nomFichier, const juce::String& xml) {
        juce::MemoryBlock b;
        b.append ("VC2!", 4);
        const auto texte = xml.toStdString();
        const auto longueur = static_cast<juce::uint32> (texte.size() + 1);
        b.append (&longueur, 4);
        b.append (texte.c_str(), texte.size() + 1);
        f (nomFichier).replaceWithData (b.getData(), b.getSize());
    };
    etatDeTexte ("profond.tambrel", "<TAMBREL>" + juce::String::repeatedString ("<a>", 300)
                                        + juce::String::repeatedString ("</a>", 300) + "</TAMBREL>");
    etatDeTexte ("autre.tambrel", R"(<AUTRE><PARAM id="attaque" value="10.0"/></AUTRE>)");
    etatDeTexte (
        "retouche.tambrel",
        R"(<TAMBREL><PARAM id="attaque" value="60,0"/><PARAM id="sustain" value="30.0"/><PARAM id="mix" value="abc"/></TAMBREL>)");
    f ("gros.tambrel").replaceWithText (juce::String::repeatedString ("<TAMBREL>", 10000));
#ifdef TAMBREL_LV2
    // lilv reads the folder's other bundles: a broken one is reported after a
    // French sentence, labelled, never as lilv's own bare lines.
    f ("lv2").createDirectory();
    ASSERT_TRUE (juce::File (TAMBREL_LV2).copyDirectoryTo (f ("lv2/Tambrel.lv2")));
    f ("lv2/Casse.lv2").createDirectory();
    f ("lv2/Casse.lv2/manifest.ttl")
        .replaceWithText ("<urn:casse> a <http://lv2plug.in/ns/lv2core#Plugin> ; rdfs:seeAlso <x.ttl> .\n");
    cas.push_back ({ "voisin LV2 abîmé",
                     { { "rendre", "d24.wav", "v.wav", "--hote", "lv2", "lv2/Tambrel.lv2" } },
                     0,
                     { "tambrel : attention, la bibliothèque LV2 signale des erreurs", "lilv : ", "Casse.lv2" },
                     {},
                     { "\nerror", "\nlilv_world" } });
#endif
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.quoi);
        const auto issue = executer (c.lancement, racine);
        EXPECT_EQ (issue.code, c.code) << issue.texte;
        for (const auto& cle : c.cles)
            EXPECT_NE (issue.texte.find (cle), std::string::npos) << cle << "\n" << issue.texte;
        for (const auto& mot : c.taire)
            EXPECT_EQ (("\n" + issue.texte).find (mot), std::string::npos) << mot << "\n" << issue.texte;
        for (const char* chemin : c.absents)
            EXPECT_TRUE (empreinte (f (chemin)) == "absent") << chemin << " is there";
    }
}
