#include "editor/Fond.h"
#include "Images.h"
#include "editor/Ressources.h"

#include <gtest/gtest.h>

namespace
{
// The decoration drawn into an image of the window at `echelle` physical pixels per point.
juce::Image dessiner (velmoro::decor::Fond& fond, int largeur, int hauteur, float echelle)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (static_cast<float> (largeur) * echelle),
                       juce::roundToInt (static_cast<float> (hauteur) * echelle), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (echelle));
    fond.dessiner (g, largeur, hauteur);
    return image;
}

const char pasUneImage[] = "ceci n'est pas une image";
const juce::Colour uni { 0xff1a1a22 };
} // namespace

TEST (Fond, RenduAlaTaillePhysiqueEtGardeEnCache)
{
    velmoro::decor::Fond fond (decorclair::donnees, decorclair::taille);

    const auto double_ = dessiner (fond, 980, 624, 2.0f);
    ASSERT_EQ (fond.image.getWidth(), 1960);
    ASSERT_EQ (fond.image.getHeight(), 1248);
    ASSERT_EQ (fond.rendu.getWidth(), 1960);
    ASSERT_EQ (fond.rendu.getHeight(), 1248);
    // Drawn back at half scale: pixel for pixel on the physical image.
    for (auto p : { juce::Point<int> (5, 5), juce::Point<int> (980, 624), juce::Point<int> (1900, 1200) })
        EXPECT_LE (tambrel::essai::ecart (double_.getPixelAt (p.x, p.y), fond.rendu.getPixelAt (p.x, p.y)), 1);

    // The same size again reuses the rendering; another scale rebuilds it.
    const auto* avant = fond.rendu.getPixelData();
    dessiner (fond, 980, 624, 2.0f);
    EXPECT_EQ (fond.rendu.getPixelData(), avant);
    const auto simple = dessiner (fond, 980, 624, 1.0f);
    EXPECT_EQ (fond.rendu.getWidth(), 980);
    EXPECT_EQ (fond.rendu.getHeight(), 624);
    tambrel::essai::garder (simple, "fond-980x624");

    // The window's header and status line sit on darker bands.
    const float milieu = simple.getPixelAt (490, 200).getBrightness();
    EXPECT_LT (simple.getPixelAt (490, 24).getBrightness(), milieu * 0.7f);
    EXPECT_LT (simple.getPixelAt (490, 600).getBrightness(), milieu * 0.7f);
    EXPECT_GT (simple.getPixelAt (490, 200).getGreen(), simple.getPixelAt (490, 200).getRed()) << "green";

    // A zero-size window draws nothing.
    juce::Image vide (juce::Image::ARGB, 4, 4, true);
    {
        juce::Graphics g (vide);
        fond.dessiner (g, 0, 624);
    }
    EXPECT_EQ (vide.getPixelAt (1, 1).getAlpha(), 0);
}

TEST (Fond, ImageIlliblePlusOmbresDesZones)
{
    velmoro::decor::Fond fond (pasUneImage, static_cast<int> (sizeof (pasUneImage)));
    const auto plein = dessiner (fond, 120, 100, 1.0f);
    for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (60, 50), juce::Point<int> (119, 99) })
        EXPECT_EQ (plein.getPixelAt (p.x, p.y), uni);

    // A zone casts its shadow below itself; far away the fill is untouched.
    fond.zones = { { 20.0f, 20.0f, 40.0f, 20.0f, 10.0f } };
    fond.rendu = {};
    const auto ombre = dessiner (fond, 120, 100, 1.0f);
    tambrel::essai::garder (ombre, "fond-illisible-ombre");
    EXPECT_LT (ombre.getPixelAt (40, 44).getBrightness(), uni.getBrightness() - 0.02f);
    EXPECT_EQ (ombre.getPixelAt (110, 95), uni);
}
