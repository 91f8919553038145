// Tambrel's LV2 editor in jalv, Debian's reference LV2 host, on a virtual X
// screen with a JACK server of the test's own (dummy driver): the window
// shows the editor as rendered headless, the host reads the seven values the
// plug-in reports, a knob dragged with the mouse reaches the host, and the
// host quits cleanly when its window is closed.

#include "EcranVirtuel.h"
#include "Images.h"
#include "Trouver.h"
#include "editor/PluginEditor.h"
#include "processor/TambrelProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sys/wait.h>

namespace essai = tambrel::essai;

namespace
{
// What jalv's dump (-d) says went one way ("Plugin => UI" or "UI => Plugin"):
// each patch:Set's property ID and value, in order.
std::vector<std::pair<std::string, double>> messages (const juce::String& journal, const std::string& sens)
{
    std::vector<std::pair<std::string, double>> r;
    const std::string texte = journal.toStdString();
    const std::regex bloc (
        "## " + sens
        + R"re( \(\d+ bytes\) ##\n\[\]\n\ta patch:Set ;\n\tpatch:property <[^>]*:([a-z]+)> ;\n\tpatch:value "([-0-9.eE+]+)")re");
    for (std::sregex_iterator i (texte.begin(), texte.end(), bloc), fin; i != fin; ++i)
        r.emplace_back ((*i)[1].str(), std::stod ((*i)[2].str()));
    return r;
}

bool contient (const juce::File& f, const char* mot) { return f.loadFileAsString().contains (mot); }
} // namespace

TEST (Jalv, LEditeurMontreLesValeursEtLesRenvoieALHote)
{
    for (const char* outil : { "/usr/bin/jalv.gtk3", "/usr/bin/jackd", "/usr/bin/xdotool" })
        ASSERT_TRUE (juce::File (outil).existsAsFile()) << outil << " manque : bash scripts/dependances.sh";

    // The reference, rendered headless in this process (which must not reach
    // the virtual screen), and the plug-in's own values.
    setenv ("DISPLAY", "", 1);
    juce::Image reference;
    std::map<std::string, double> attendues;
    {
        TambrelProcessor p;
        TambrelEditor e (p);
        reference = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
        for (auto* id : tambrel::IDS)
        {
            auto* param = p.parametres.getParameter (id);
            attendues[id] = param->convertFrom0to1 (param->getValue());
        }
    }

    const juce::File dossier (TAMBREL_RENDUS);
    dossier.createDirectory();
    auto journal = [&dossier] (const char* nom) {
        auto f = dossier.getChildFile (nom);
        f.deleteFile();
        return f;
    };
    const auto jXvfb = journal ("jalv-xvfb.txt"), jJack = journal ("jalv-jack.txt"), jJalv = journal ("jalv.txt");

    essai::EcranVirtuel ecran (jXvfb.getFullPathName().toStdString());
    ASSERT_TRUE (ecran.pret()) << "Xvfb does not start: " << jXvfb.loadFileAsString();
    ecran.pointer (1, 1);

    // The bundle this build made, the only Tambrel in this process's home.
    const auto lv2 = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".lv2");
    lv2.createDirectory();
    juce::File (TAMBREL_LV2).createSymbolicLink (lv2.getChildFile ("Tambrel.lv2"), true);

    const auto serveur = "tambrel-essai-" + std::to_string (getpid());
    essai::Processus jack ({ "jackd", "-r", "-n", serveur, "-d", "dummy", "-r", "48000", "-p", "1024" },
                           { "JACK_NO_AUDIO_RESERVATION=1" }, jJack.getFullPathName().toStdString());
    ASSERT_TRUE (jack.lance());
    ASSERT_TRUE (essai::patienter ([&] { return contient (jJack, "self-connect-mode") || ! jack.enCours(); }, 15000)
                 && jack.enCours())
        << "jackd: " << jJack.loadFileAsString();

    // (stdbuf: jalv writes its dump through stdio, which buffers it in a file.)
    essai::Processus jalv ({ "stdbuf", "-oL", "jalv.gtk3", "--no-menu", "-d", TAMBREL_LV2_URI },
                           { "DISPLAY=" + ecran.nom, "JACK_DEFAULT_SERVER=" + serveur, "JACK_NO_START_SERVER=1",
                             "LV2_PATH=" + lv2.getFullPathName().toStdString() },
                           jJalv.getFullPathName().toStdString());
    ASSERT_TRUE (jalv.lance());
    unsigned long id = 0;
    essai::patienter ([&] { return (id = ecran.fenetre ("Tambrel")) != 0 || ! jalv.enCours(); }, 30000);
    ASSERT_NE (id, 0u) << "no window; " << jJalv.loadFileAsString();

    std::optional<essai::Place> place;
    juce::Image capture;
    essai::patienter (
        [&] { return (place = essai::trouver (reference, capture = ecran.capturer (id))) && place->differents == 0; }, 15000);
    essai::garder (capture, "jalv-xvfb");
    ASSERT_TRUE (place.has_value()) << "the editor is not in jalv's window (see jalv-xvfb.png)";
    EXPECT_EQ (place->differents, 0) << "pixels unlike the headless rendering";

    // The host heard the seven values from the plug-in, as it holds them.
    std::map<std::string, double> lues;
    essai::patienter (
        [&] {
            for (auto& [cle, v] : messages (jJalv.loadFileAsString(), "Plugin => UI"))
                lues[cle] = v;
            return lues.size() == attendues.size();
        },
        10000);
    for (const auto& [cle, v] : attendues)
    {
        ASSERT_TRUE (lues.count (cle)) << cle << " never reported; " << jJalv.loadFileAsString().getLastCharacters (2000);
        EXPECT_NEAR (lues[cle], v, 1e-6) << cle;
    }

    // The Attack knob (left, 153 px from the editor's edge, 400 down),
    // dragged up: the new value reaches the host.
    const int x = place->coin.x + 153, y = place->coin.y + 400;
    const auto w = std::to_string (id);
    std::vector<std::string> geste { "xdotool",          "mousemove",        "--window",  w,
                                     std::to_string (x), std::to_string (y), "mousedown", "1" };
    for (int k = 1; k <= 8; ++k)
        for (auto mot : { std::string ("mousemove"), std::string ("--window"), w, std::to_string (x), std::to_string (y - 10 * k),
                          std::string ("sleep"), std::string ("0.05") })
            geste.push_back (mot);
    geste.push_back ("mouseup");
    geste.push_back ("1");
    // (While it runs, the window gets events it ignores: JUCE reads X events
    // only when its connection turns readable, see FenetreTest.cpp.)
    essai::Processus glisser (geste, { "DISPLAY=" + ecran.nom }, jJalv.getFullPathName().toStdString());
    essai::patienter (
        [&] {
            ecran.reveiller (id);
            return ! glisser.enCours() || glisser.attendre (0).has_value();
        },
        15000);
    ASSERT_TRUE (glisser.attendre (0).has_value());
    double attaque = 0.0;
    essai::patienter (
        [&] {
            ecran.reveiller (id);
            // JUCE's editor sets the processor itself (through instance-access);
            // the plug-in then tells the host, as for any change of its own.
            for (auto& [cle, v] : messages (jJalv.loadFileAsString(), "Plugin => UI"))
                if (cle == "attaque")
                    attaque = v;
            return attaque > 0.0;
        },
        10000);
    EXPECT_GT (attaque, 0.0) << "the drag did not reach the host; " << jJalv.loadFileAsString().getLastCharacters (2000);

    const auto statut = ecran.fermer (id, jalv);
    ASSERT_TRUE (statut.has_value()) << "jalv still running after its window was closed";
    EXPECT_TRUE (WIFEXITED (*statut) && WEXITSTATUS (*statut) == 0)
        << "wait status " << *statut << "; " << jJalv.loadFileAsString().getLastCharacters (2000);
}
