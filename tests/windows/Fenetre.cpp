/*
 * Runs a command on a virtual X screen and judges it in three steps: its window appears, the
 * reference image is found somewhere inside that window, and the process exits with 0 once asked
 * to close. Each step polls against its own limit (60 s, 20 s, 20 s), and the first one to fail
 * prints its reason on stderr and returns 1. The image is searched for at every offset, so the
 * editor may sit anywhere in a larger window.
 */
#include "Fenetre.h"

#include "EcranVirtuel.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace tambrel::essai
{

namespace
{
// Visibly different, as for two captures: fonts are rasterised by each system.
bool different (juce::Colour a, juce::Colour b)
{
    // The worst of the three channels decides, and alpha is ignored. (100, 100, 100) against (148,
    // 100, 60) gives 48 and still passes; 49 would not.
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) })
           > 48;
}

struct Place
{
    juce::Point<int> coin; // of the editor in the window
    long differents;
};

// Where `reference` shows best in `fenetre`: a grid of its pixels picks the
// candidates (a few may fall on text), the whole image decides.
std::optional<Place> trouver (const juce::Image& reference, const juce::Image& fenetre)
{
    const int l = reference.getWidth(), h = reference.getHeight();
    // Stays empty when the reference is larger than the window in either direction, since the
    // loops then never run.
    std::optional<Place> meilleure;
    for (int dy = 0; dy + h <= fenetre.getHeight(); ++dy)
        for (int dx = 0; dx + l <= fenetre.getWidth(); ++dx)
        {
            int rates = 0;
            for (int k = 0; k < 64 && rates <= 4; ++k)
            {
                // An 8 × 8 grid, inset by (7, 5). For 800 × 480, k = 10 gives column 2 and row 1:
                // px = 207, py = 65. The fifth mismatch rejects the offset, which spares the full
                // comparison almost everywhere.
                const int px = 7 + (k % 8) * (l / 8), py = 5 + (k / 8) * (h / 8);
                rates += different (reference.getPixelAt (px, py), fenetre.getPixelAt (dx + px, dy + py)) ? 1 : 0;
            }
            if (rates > 4)
                continue;
            long differents = 0;
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < l; ++px)
                    differents += different (reference.getPixelAt (px, py), fenetre.getPixelAt (dx + px, dy + py)) ? 1 : 0;
            // Strictly less, so among equal offsets the topmost, then leftmost, is kept.
            if (! meilleure || differents < meilleure->differents)
                meilleure = Place { { dx, dy }, differents };
        }
    return meilleure;
}

template <typename Condition>
bool patienter (Condition condition, int delaiMs)
{
    // Only the sleeps are counted, so a slow condition stretches the wait. 20000 ms means 200
    // sleeps and up to 201 checks, the last one after the final sleep.
    for (int t = 0; t < delaiMs; t += 100)
    {
        if (condition())
            return true;
        juce::Thread::sleep (100);
    }
    return condition();
}

void garder (const juce::Image& image, const std::string& chemin)
{
    const juce::File f (juce::String::fromUTF8 (chemin.c_str()));
    // A FileOutputStream appends to an existing file, so an earlier capture has to go first.
    f.deleteFile();
    juce::FileOutputStream flux (f);
    juce::PNGImageFormat().writeImageToStream (image, flux);
}
} // namespace

int essayerFenetre (const std::string& reference, const std::string& capture, const std::string& journal,
                    const std::vector<std::string>& commande)
{
    const auto attendue = juce::ImageFileFormat::loadFrom (juce::File (juce::String::fromUTF8 (reference.c_str())));
    if (! attendue.isValid())
    {
        std::fprintf (stderr, "image illisible : %s\n", reference.c_str());
        return 1;
    }
    EcranVirtuel ecran (journal);
    if (! ecran.pret())
    {
        std::fprintf (stderr, "Xvfb ne démarre pas (voir %s)\n", journal.c_str());
        return 1;
    }
    ecran.pointer (1, 1); // away from the window: no hover, no tooltip

    // Declared after the screen, hence destroyed before it on every return.
    Processus app (commande, { "DISPLAY=" + ecran.nom }, journal);
    unsigned long id = 0;
    // An app that has already ended stops the wait early. The result is true in that case too, so
    // the test below looks at id.
    patienter ([&] { return (id = ecran.fenetre ("Tambrel")) != 0 || ! app.enCours(); }, 60000);
    if (id == 0)
    {
        std::fprintf (stderr, "pas de fenêtre « Tambrel » (voir %s)\n", journal.c_str());
        return 1;
    }

    // Once painted, the window holds the editor whole.
    const long tolerance = attendue.getWidth() * attendue.getHeight() / 500;
    std::optional<Place> place;
    juce::Image vue;
    // Each try takes a new capture, and place always belongs to the vue beside it. For 800 × 480,
    // up to 768 differing pixels are accepted.
    patienter ([&] { return (place = trouver (attendue, vue = ecran.capturer (id))) && place->differents <= tolerance; }, 20000);
    // Saved before the verdict, so that a failure leaves its picture too.
    garder (vue, capture);
    if (! place || place->differents > tolerance)
    {
        // -1 tells that no offset passed the grid, or that the window is too small.
        std::fprintf (stderr, "l'éditeur n'est pas dans la fenêtre (%ld pixels différents au mieux ; voir %s)\n",
                      place ? place->differents : -1L, capture.c_str());
        return 1;
    }

    // Closed as a window manager closes it; the screen's events keep the
    // app's event loop awake until it has gone (see the Linux window test).
    ecran.demanderFermeture (id);
    std::optional<int> statut;
    const auto limite = juce::Time::getMillisecondCounter() + 20000;
    while (! (statut = app.attendre (250)) && juce::Time::getMillisecondCounter() < limite)
        ecran.reveiller (id);
    if (! statut)
    {
        std::fprintf (stderr, "l'application tourne encore, sa fenêtre fermée\n");
        return 1;
    }
    // A raw wait status: an exit code of 3 is printed as 768, and death by a signal fails as well.
    if (! WIFEXITED (*statut) || WEXITSTATUS (*statut) != 0)
    {
        std::fprintf (stderr, "l'application a fini sur le statut %d\n", *statut);
        return 1;
    }
    std::printf ("fenêtre %d × %d, l'éditeur en (%d, %d), %ld pixels différents (%.3f %%), sortie 0\n", vue.getWidth(),
                 vue.getHeight(), place->coin.x, place->coin.y, place->differents,
                 100.0 * static_cast<double> (place->differents) / (attendue.getWidth() * attendue.getHeight()));
    return 0;
}

} // namespace tambrel::essai
