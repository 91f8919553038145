// Writes the desktop icon of the standalone app as PNG files, one per size,
// into the hicolor theme layout: DOSSIER/<n>x<n>/apps/tambrel.png. The icon is
// the logo's nine bars as the editor's dark header draws them (through the
// editor's own drawing code), on a rounded square of the dark background.
//
//   generer_icone DOSSIER [TAILLE...]     (48 64 128 256 by default)

#include "editor/Logo.h"
#include "editor/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
juce::Image icone (int taille)
{
    const auto& p = tambrel::SOMBRE;
    const float n = static_cast<float> (taille);
    juce::Image image (juce::Image::ARGB, taille, taille, true);
    juce::Graphics g (image);
    const auto carre = juce::Rectangle<float> (n, n).reduced (n / 32.0f);
    g.setColour (juce::Colour (p.fond));
    g.fillRoundedRectangle (carre, n * 0.18f);
    g.setColour (juce::Colour (p.contour));
    g.drawRoundedRectangle (carre, n * 0.18f, std::max (1.0f, n / 64.0f));

    // The bars span 91 × 80 icon units and are 1.5 × hauteur high: fill 70 %
    // of the width. The word that follows them falls outside the image.
    const float largeur = 0.7f * n, s = largeur / 91.0f, hauteur = 80.0f * s / 1.5f;
    tambrel::dessinerLogo (g, { (n - largeur) / 2.0f, n / 2.0f }, hauteur, juce::Colours::transparentBlack,
                           juce::Colour (p.logoClair), juce::Colour (p.logoVif));
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "utilisation : generer_icone DOSSIER [TAILLE...]\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<int> tailles;
    for (int i = 2; i < argc; ++i)
        tailles.push_back (juce::String (argv[i]).getIntValue());
    if (tailles.empty())
        tailles = { 48, 64, 128, 256 };

    const juce::File dossier (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    for (const int taille : tailles)
    {
        if (taille < 16 || taille > 1024)
        {
            std::cerr << "generer_icone : taille " << taille << " hors de 16 … 1024\n";
            return 2;
        }
        const auto f = dossier.getChildFile (juce::String (taille) + "x" + juce::String (taille) + "/apps/tambrel.png");
        f.getParentDirectory().createDirectory();
        f.deleteFile();
        juce::FileOutputStream flux (f);
        if (! flux.openedOk() || ! juce::PNGImageFormat().writeImageToStream (icone (taille), flux))
        {
            std::cerr << "generer_icone : impossible d'écrire " << f.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
