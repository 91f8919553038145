// What tambrel may replace, through real shells: a recording is never
// replaced by a state, a glob or a typo, a file the user may not write stays,
// a replaced file keeps its mode and attributes, outputs are all written or
// none, and nothing is left behind that a later glob would pick up. Each case
// runs in a fresh folder of the same files, with `bash -c` (`ulimit -f` as a
// shell sets it), `script` for a real terminal, `setpriv` for a user who is
// not root.

#include "Outil.h"

#include <cstdlib>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace tambrel::outil;
using namespace tambrel::essai::outil;

namespace
{
struct Fichier
{
    std::string octets; // empty when absent
    mode_t mode = 0;
    std::string note; // the extended attribute user.note
    bool present = false;
};

Fichier lireFichier (const juce::File& f)
{
    Fichier r;
    struct stat s
    {
    };
    if (lstat (f.getFullPathName().toRawUTF8(), &s) != 0)
        return r;
    r.present = true;
    r.mode = s.st_mode & 07777;
    juce::MemoryBlock m;
    f.loadFileAsData (m);
    r.octets.assign (static_cast<const char*> (m.getData()), m.getSize());
    char note[64] {};
    const auto n = getxattr (f.getFullPathName().toRawUTF8(), "user.note", note, sizeof note);
    if (n > 0)
        r.note.assign (note, static_cast<size_t> (n));
    return r;
}

// The files every case starts from: two recordings, a state, a render's
// inputs, a file with no write bit, one at mode 600 with an attribute.
void preparer (const juce::File& d)
{
    ecrireAudio (d.getChildFile ("kick.wav"), stereo (0.3));
    ecrireAudio (d.getChildFile ("precieux.wav"), stereo (0.4));
    ecrireAudio (d.getChildFile ("long.wav"), stereo (4.0));
    ASSERT_EQ (lancer ({ "etat", "--ecrire", d.getChildFile ("etat.tambrel").getFullPathName(), "--attaque", "20" }), 0);
    d.getChildFile ("glob").createDirectory();
    ecrireAudio (d.getChildFile ("glob/01 Kick.wav"), stereo (0.2));
    ecrireAudio (d.getChildFile ("glob/02 Snare.wav"), stereo (0.25));
    d.getChildFile ("lecture.wav").replaceWithText ("protégé");
    chmod (d.getChildFile ("lecture.wav").getFullPathName().toRawUTF8(), 0444);
    ecrireAudio (d.getChildFile ("prive.wav"), stereo (0.1));
    chmod (d.getChildFile ("prive.wav").getFullPathName().toRawUTF8(), 0600);
    setxattr (d.getChildFile ("prive.wav").getFullPathName().toRawUTF8(), "user.note", "mix 3", 5, 0);
    d.getChildFile ("sortie").createDirectory();
    ecrireAudio (d.getChildFile ("sortie/deux.wav"), stereo (0.2));
    d.getChildFile ("plein").createDirectory();
    // A folder another user may write, holding a file of root's they may not.
    d.getChildFile ("commun").createDirectory();
    chmod (d.getChildFile ("commun").getFullPathName().toRawUTF8(), 0777);
    d.getChildFile ("commun/a-root.wav").replaceWithText ("à root");
    chmod (d.getChildFile ("commun/a-root.wav").getFullPathName().toRawUTF8(), 0644);
    chmod (d.getFullPathName().toRawUTF8(), 0755);
}

// Runs `commande` with bash in `dossier`, $T the tool (a copy that any user
// may run). Returns the exit code; `texte` gets stdout and stderr.
int bash (const juce::File& dossier, const std::string& commande, std::string& texte)
{
    const auto outil = dossier.getChildFile ("outil/tambrel");
    if (! outil.existsAsFile())
    {
        outil.getParentDirectory().createDirectory();
        juce::File (TAMBREL_OUTIL).copyFileTo (outil);
        chmod (outil.getFullPathName().toRawUTF8(), 0755);
    }
    // A child that runs as another user must be able to read the sanitizers'
    // suppressions: copies in this case's folder, from the settings as the
    // process started with them.
    static const auto origines = [] {
        std::vector<std::string> v;
        for (const char* variable : { "ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS" })
            if (const char* valeur = std::getenv (variable))
                v.push_back (std::string (variable) + "=" + valeur);
        return v;
    }();
    for (const auto& origine : origines)
    {
        const auto lisible = suppressionsLisibles (origine, dossier);
        const auto egal = lisible.find ('=');
        setenv (lisible.substr (0, egal).c_str(), lisible.substr (egal + 1).c_str(), 1);
    }
    juce::ChildProcess p;
    const auto script = "cd '" + dossier.getFullPathName().toStdString() + "' && T='" + outil.getFullPathName().toStdString()
                        + "' && " + commande;
    if (! p.start (juce::StringArray { "bash", "-c", juce::String::fromUTF8 (script.c_str()) }))
        return -1;
    texte = p.readAllProcessOutput().toStdString();
    p.waitForProcessToFinish (60000);
    return static_cast<int> (p.getExitCode());
}

enum class Attendu
{
    intact, // bytes, mode and attribute as before
    absent,
    remplace, // other bytes, the same mode and attribute
    present // there, whatever it holds
};

struct Cas
{
    const char* quoi;
    std::string commande;
    int code;
    std::vector<std::string> cles; // words the messages hold
    std::vector<std::pair<const char*, Attendu>> fichiers;
    bool racine = false; // needs root (another user, a mount)
    bool limite = false; // under `ulimit -f`
    const char* prealable = nullptr; // what the machine must allow for the case to mean anything
};
} // namespace

TEST (Remplacer, RienDeRemplaceParSurprise)
{
    const bool root = geteuid() == 0;
    using A = Attendu;
    const std::vector<Cas> cas {
        { "un état sur un enregistrement",
          "$T etat --ecrire precieux.wav --attaque 10",
          2,
          { "precieux.wav", "n'est pas un état de Tambrel" },
          { { "precieux.wav", A::intact } } },
        { "--sauver-etat sur un enregistrement, avant tout rendu",
          "$T rendre kick.wav neuf.wav --sauver-etat precieux.wav",
          2,
          { "precieux.wav", "n'est pas un état de Tambrel" },
          { { "precieux.wav", A::intact }, { "neuf.wav", A::absent } } },
        { "un état sur un état", "$T etat --ecrire etat.tambrel --attaque 50", 0, {}, { { "etat.tambrel", A::remplace } } },
        { "un glob qui rendrait un enregistrement sur l'autre",
          "cd glob && $T rendre *.wav --attaque 30",
          2,
          { "02 Snare.wav", "existe déjà", "-y" },
          { { "glob/01 Kick.wav", A::intact }, { "glob/02 Snare.wav", A::intact } } },
        { "une sortie qui existe, sans terminal ni --ecraser",
          "$T rendre kick.wav precieux.wav < /dev/null",
          2,
          { "precieux.wav", "existe déjà" },
          { { "precieux.wav", A::intact } } },
        { "--ecraser", "$T rendre kick.wav precieux.wav --ecraser", 0, {}, { { "precieux.wav", A::remplace } } },
        { "sur un terminal, non par défaut",
          "printf '\\n' | script -qec \"$T rendre kick.wav precieux.wav\" /dev/null",
          2,
          { "Le remplacer ? [o/N]", "reste tel quel" },
          { { "precieux.wav", A::intact } } },
        { "sur un terminal, oui",
          "printf 'o\\n' | script -qec \"$T rendre kick.wav precieux.wav\" /dev/null",
          0,
          { "Le remplacer ? [o/N]" },
          { { "precieux.wav", A::remplace } } },
        { "un fichier sans droit d'écriture, même pour root",
          "$T rendre kick.wav lecture.wav -y",
          1,
          { "lecture.wav", "permission refusée" },
          { { "lecture.wav", A::intact } } },
        { "le fichier d'un autre, pour qui n'est pas root",
          "setpriv --reuid=nobody --regid=nogroup --clear-groups $T rendre kick.wav commun/a-root.wav -y",
          1,
          { "a-root.wav", "permission refusée" },
          { { "commun/a-root.wav", A::intact } },
          true },
        { "un fichier remplacé garde ses droits et ses attributs",
          "$T rendre kick.wav prive.wav -y",
          0,
          {},
          { { "prive.wav", A::remplace } } },
        { "tout ou rien : l'état ne tient pas, la sortie audio reste",
          "unshare -m sh -c 'mount -t tmpfs -o size=8k tambrel plein && head -c 8192 /dev/zero > plein/remplissage; "
          "\"$0\" rendre kick.wav sortie/deux.wav --sauver-etat plein/s.tambrel -y' \"$T\"",
          1,
          { "plein/s.tambrel", "disque plein", "rien n'a été remplacé", "deux.wav » garde son contenu",
            "s.tambrel » n'est pas écrit" },
          { { "sortie/deux.wav", A::intact }, { "plein/s.tambrel", A::absent } },
          true,
          false,
          "unshare -m true" }, // a mount namespace: not in a chroot, whose root is no mount point
        { "ulimit -f comme un disque plein, sans SIGXFSZ",
          "ulimit -f 200 && $T rendre long.wav neuf.wav",
          1,
          { "neuf.wav", "ulimit -f", "rien n'a été remplacé" },
          { { "neuf.wav", A::absent } },
          false,
          true },
        { "tué en plein rendu : le reste est caché",
          "{ head -c 200000 long.wav; sleep 5; } 2>/dev/null | $T rendre - neuf.wav > /dev/null 2>&1 & sleep 1; kill -KILL $!; sleep 0.2",
          0,
          {},
          { { "neuf.wav", A::absent } } },
    };

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.quoi);
        if (c.racine && ! root)
        {
            std::cout << "[  SAUTÉ   ] " << c.quoi << " : demande root\n";
            continue;
        }
        if (c.limite && sousTSan)
        {
            std::cout << "[  SAUTÉ   ] " << c.quoi << " : sous TSan, l'outil ne démarre pas avec ulimit -f\n";
            continue;
        }
        if (c.prealable != nullptr && std::system ((std::string (c.prealable) + " 2>/dev/null").c_str()) != 0)
        {
            std::cout << "[  SAUTÉ   ] " << c.quoi << " : « " << c.prealable << " » n'est pas permis ici\n";
            continue;
        }
        Dossier dossier;
        const juce::File d (dossier (""));
        preparer (d);
        std::map<std::string, Fichier> avant;
        for (const auto& [chemin, attendu] : c.fichiers)
            avant[chemin] = lireFichier (d.getChildFile (chemin));

        std::string texte;
        EXPECT_EQ (bash (d, c.commande, texte), c.code) << texte;
        for (const auto& cle : c.cles)
            EXPECT_NE (texte.find (cle), std::string::npos) << cle << "\n" << texte;
        for (const auto& [chemin, attendu] : c.fichiers)
        {
            const auto apres = lireFichier (d.getChildFile (chemin));
            const auto& a = avant[chemin];
            switch (attendu)
            {
                case A::intact:
                    EXPECT_TRUE (apres.present && apres.octets == a.octets && apres.mode == a.mode && apres.note == a.note)
                        << chemin << " changed";
                    break;
                case A::absent:
                    EXPECT_FALSE (apres.present) << chemin << " is there";
                    break;
                case A::remplace:
                    EXPECT_TRUE (apres.present && apres.octets != a.octets) << chemin << " not replaced";
                    EXPECT_EQ (apres.mode, a.mode) << chemin;
                    EXPECT_EQ (apres.note, a.note) << chemin;
                    break;
                case A::present:
                    EXPECT_TRUE (apres.present) << chemin;
                    break;
            }
        }
        // Nothing left that a glob sees; what a killed process leaves is hidden.
        for (const auto& f : d.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true, "*"))
            EXPECT_FALSE (f.getFileName().contains ("temp") || f.getFileName().startsWith ("neuf.wav.")) << f.getFullPathName();
    }
}
