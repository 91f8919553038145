/*
 * Runs the capture command in-process with various argument lists, then checks either the PNG it
 * leaves on disk or the exception it throws. Each test works in its own temporary folder, created
 * before it and deleted after it, which holds the input WAV and the output picture. Accepted
 * commands are judged by reading the picture back and counting tinted pixels; refused ones by the
 * type of the exception.
 */
#include "AudioFichier.h"
#include "Commandes.h"
#include "Erreur.h"
#include "Images.h"
#include "Signaux.h"

#include <gtest/gtest.h>

#include <sstream>

namespace essai = tambrel::essai;
namespace outil = tambrel::outil;

namespace
{
struct CaptureTest : ::testing::Test
{
    CaptureTest() { dossier.createDirectory(); }
    ~CaptureTest() override { dossier.deleteRecursively(); }

    juce::String chemin (const char* nom) const { return dossier.getChildFile (nom).getFullPathName(); }

    const juce::File dossier =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tambrel-capture", {});
};

// In window pixels: x 16 to 964, y 56 to 292. Tinted pixels elsewhere in the 980 × 624 picture are
// not counted.
const juce::Rectangle<int> ECRAN { 16, 56, 948, 236 };
} // namespace

TEST_F (CaptureTest, FenetreApresLeSon)
{
    // A mono file of hits at 44.1 kHz, and the built-in drum loop.
    outil::Audio frappes;
    frappes.frequence = 44100.0;
    const auto x = essai::frappes (44100.0, 3.0);
    frappes.canaux.setSize (1, static_cast<int> (x.size()));
    frappes.canaux.copyFrom (0, 0, x.data(), static_cast<int> (x.size()));
    outil::ecrireAudio (dossier.getChildFile ("frappes.wav"), frappes);

    struct Cas
    {
        const char* image;
        juce::StringArray arguments;
        bool (*teinte) (juce::Colour); // what the display must show
    };
    const Cas cas[] = {
        { "capture-fichier", { "--entree", chemin ("frappes.wav"), "--attaque", "100" }, essai::estVert },
        { "capture-demo", { "--attaque", "-100", "--focus", "low" }, essai::estViolet },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.image);
        auto arguments = c.arguments;
        // The output path goes ahead of the options. Both cases write the same file, so it must be
        // read back before the next turn of the loop.
        arguments.insert (0, chemin ("fenetre.png"));
        std::ostringstream sortie;
        ASSERT_EQ (outil::commandeCapture (arguments, sortie), 0);
        EXPECT_NE (sortie.str().find ("980"), std::string::npos) << sortie.str();

        const auto image = juce::ImageFileFormat::loadFrom (dossier.getChildFile ("fenetre.png"));
        essai::garder (image, c.image);
        ASSERT_EQ (image.getWidth(), 980);
        ASSERT_EQ (image.getHeight(), 624);
        EXPECT_GT (essai::compter (image, ECRAN, c.teinte), 200);
    }
}

TEST_F (CaptureTest, LigneDeCommandeSansSens)
{
    // In order: no output path, two paths, a name that does not end in .png, and an attack of 200
    // where the test above passes ±100.
    const juce::StringArray cas[] = { {},
                                      { chemin ("a.png"), chemin ("b.png") },
                                      { chemin ("fenetre.jpg") },
                                      { chemin ("fenetre.png"), "--attaque", "200" } };
    for (const auto& arguments : cas)
    {
        SCOPED_TRACE (arguments.joinIntoString (" "));
        std::ostringstream sortie;
        EXPECT_THROW (outil::commandeCapture (arguments, sortie), outil::ErreurUsage);
    }
    std::ostringstream sortie;
    EXPECT_THROW (outil::commandeCapture ({ chemin ("fenetre.png"), "--entree", chemin ("absent.wav") }, sortie), outil::Erreur);
    // The failed run must not leave a picture behind.
    EXPECT_FALSE (dossier.getChildFile ("fenetre.png").exists());
}
