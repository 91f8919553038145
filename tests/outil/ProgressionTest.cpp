// The progress line of long renders and of Auto's listening: when it shows,
// what it says, and that it leaves a clean line behind.

#include "AudioFichier.h"
#include "Progression.h"
#include "Signaux.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace essai = tambrel::essai;
using namespace tambrel::outil;

namespace
{
// A progress line on a pretend terminal, with a clock the test moves.
struct Terminal
{
    std::ostringstream ecran;
    double heure = 100.0;
    Progression progression;

    explicit Terminal (bool terminal = true, bool silencieux = false)
        : progression (ecran, "Rendu", terminal, silencieux, [this] { return heure; })
    {
    }
};

// What is left on screen: a carriage return goes back to the left edge, and
// each character then overwrites one column.
std::string visible (const std::string& flux)
{
    std::vector<std::string> colonnes;
    size_t colonne = 0;
    for (size_t i = 0; i < flux.size();)
    {
        if (flux[i] == '\r')
        {
            colonne = 0;
            ++i;
            continue;
        }
        size_t n = 1; // one UTF-8 character
        while (i + n < flux.size() && (static_cast<unsigned char> (flux[i + n]) & 0xc0) == 0x80)
            ++n;
        if (colonne < colonnes.size())
            colonnes[colonne] = flux.substr (i, n);
        else
            colonnes.push_back (flux.substr (i, n));
        ++colonne;
        i += n;
    }
    std::string ligne;
    for (const auto& c : colonnes)
        ligne += c;
    return ligne;
}
} // namespace

TEST (Progression, QuandElleSAffiche)
{
    struct Cas
    {
        bool terminal, silencieux;
        double secondes;
        bool montree;
    };
    const Cas cas[] = { { true, false, 60.0, true },  { true, false, 10.5, true }, { true, false, 10.0, false },
                        { true, false, 3.0, false },  { true, true, 60.0, false }, { false, false, 60.0, false },
                        { false, true, 60.0, false }, { true, false, 0.0, false } };
    for (const auto& c : cas)
        EXPECT_EQ (Progression::montrer (c.terminal, c.silencieux, c.secondes), c.montree)
            << c.terminal << " " << c.silencieux << " " << c.secondes;

    // Only the process's own stderr can be a terminal; a test's stream never is.
    std::ostringstream flux;
    EXPECT_FALSE (Progression::terminal (flux));
    EXPECT_FALSE (Progression::terminal (std::cout));
}

TEST (Progression, Texte)
{
    EXPECT_EQ (Progression::ligne ("Rendu", 0.42, 85.3), "Rendu : 42 % (85× temps réel)");
    EXPECT_EQ (Progression::ligne ("Rendu", 0.999, 2.46), "Rendu : 99 % (2,5× temps réel)");
    EXPECT_EQ (Progression::ligne ("Écoute", 1.0, 1234.0), "Écoute : 100 % (1234× temps réel)");
    EXPECT_EQ (Progression::ligne ("Rendu", 0.0, 0.0), "Rendu : 0 %"); // speed not known yet
    EXPECT_EQ (Progression::ligne ("Rendu", 1.7, 9.96), "Rendu : 100 % (10× temps réel)");
}

TEST (Progression, DessineEtEfface)
{
    Terminal t;
    t.progression.avancer (0.0, 60.0);
    EXPECT_EQ (visible (t.ecran.str()), "Rendu : 0 %");
    t.heure += 0.05; // redrawn at most ten times a second
    t.progression.avancer (30.0, 60.0);
    EXPECT_EQ (visible (t.ecran.str()), "Rendu : 0 %");
    t.heure += 0.2; // 48 s of audio in 0.25 s
    t.progression.avancer (48.0, 60.0);
    EXPECT_EQ (visible (t.ecran.str()), "Rendu : 80 % (192× temps réel)");
    t.heure += 10.0; // slower now: a shorter line must not leave the old one's end
    t.progression.avancer (54.0, 60.0);
    const std::string attendu = "Rendu : 90 % (5,3× temps réel)";
    const auto ecran = visible (t.ecran.str());
    EXPECT_EQ (ecran.substr (0, attendu.size()), attendu);
    EXPECT_EQ (ecran.find_first_not_of (' ', attendu.size()), std::string::npos) << ecran;
    EXPECT_EQ (t.ecran.str().find ('\n'), std::string::npos); // one line, drawn in place

    t.progression.effacer();
    EXPECT_EQ (visible (t.ecran.str()).find_first_not_of (' '), std::string::npos);
    EXPECT_EQ (t.ecran.str().back(), '\r'); // what follows starts at the left edge
    const auto apres = t.ecran.str().size();
    t.progression.effacer(); // nothing drawn since: nothing to wipe
    EXPECT_EQ (t.ecran.str().size(), apres);
}

TEST (Progression, RienSansTerminalNiPourUnTravailCourt)
{
    {
        Terminal pipe (false);
        pipe.progression.avancer (10.0, 60.0);
        EXPECT_EQ (pipe.ecran.str(), "");
        Terminal silencieux (true, true);
        silencieux.progression.avancer (10.0, 60.0);
        EXPECT_EQ (silencieux.ecran.str(), "");
        Terminal court;
        court.progression.avancer (4.0, 8.0);
        EXPECT_EQ (court.ecran.str(), "");
    }
    // Gone with its scope (an error ends the work): the line is wiped.
    std::ostringstream ecran;
    {
        Progression p (ecran, "Rendu", true, false, [] { return 0.0; });
        p.avancer (1.0, 20.0);
    }
    EXPECT_NE (ecran.str(), "");
    EXPECT_EQ (visible (ecran.str()).find_first_not_of (' '), std::string::npos);
}

// The command itself in a real terminal (a pseudo-terminal from script(1)):
// the line shows during a long render, is gone before the summary, and
// --quiet and a redirected stderr keep it away.
TEST (Progression, SurUnVraiTerminal)
{
    // script(1) is in bsdutils, which every Debian system has.
    const auto script = juce::File ("/usr/bin/script");
    ASSERT_TRUE (script.existsAsFile()) << "script(1) absent (paquet bsdutils)";
    juce::TemporaryFile tmp ("tambrel-progression");
    const auto dossier = tmp.getFile();
    ASSERT_TRUE (dossier.createDirectory());
    Audio a;
    a.frequence = 8000.0; // 12 s of audio, cheap to render
    const auto x = essai::frappes (8000.0, 12.0);
    a.canaux.setSize (1, static_cast<int> (x.size()));
    a.canaux.copyFrom (0, 0, x.data(), static_cast<int> (x.size()));
    const auto entree = dossier.getChildFile ("long.wav");
    ecrireAudio (entree, a);

    auto lancer = [&] (const juce::String& options) {
        const auto commande = juce::String ("'") + TAMBREL_OUTIL + "' rendre '" + entree.getFullPathName() + "' '"
                              + dossier.getChildFile ("sortie.wav").getFullPathName() + "' -y --bloc 16 " + options;
        juce::ChildProcess p;
        EXPECT_TRUE (p.start (juce::StringArray { script.getFullPathName(), "-qec", commande, "/dev/null" }));
        const auto texte = p.readAllProcessOutput().toStdString();
        EXPECT_TRUE (p.waitForProcessToFinish (30000));
        EXPECT_EQ (p.getExitCode(), 0u) << texte;
        return texte;
    };

    const auto texte = lancer ("");
    const auto ligne = texte.find ("Rendu : ");
    ASSERT_NE (ligne, std::string::npos) << texte;
    // The summary's line starts clean: the progress was wiped before it.
    const auto resume = texte.find ("latence");
    ASSERT_NE (resume, std::string::npos) << texte;
    EXPECT_LT (ligne, resume);
    const auto avant = texte.substr (0, resume);
    EXPECT_EQ (visible (avant.substr (avant.rfind ('\n') + 1)).find_first_not_of (' '), std::string::npos) << texte;

    EXPECT_EQ (lancer ("--quiet").find ("Rendu : "), std::string::npos);
    EXPECT_EQ (lancer ("2>/dev/null").find ("Rendu : "), std::string::npos);
    dossier.deleteRecursively();
}
