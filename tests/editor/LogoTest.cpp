#include "Images.h"
#include "editor/Logo.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour rouge { 0xffff0000 }, bleu { 0xff0000ff }, vert { 0xff00ff00 };

struct Emprise
{
    juce::Rectangle<int> tout; // everything drawn
    int droiteIcone = -1; // rightmost icon pixel (red or blue)
    int gaucheMot = 1 << 20; // leftmost wordmark pixel (green)
};

// The logo in red-to-blue and green on a transparent image, and what it covers.
Emprise dessiner (juce::Point<float> origine, float hauteur, const juce::String& nom, juce::Image* sortie = nullptr)
{
    juce::Image image (juce::Image::ARGB, 720, 240, true);
    {
        juce::Graphics g (image);
        tambrel::dessinerLogo (g, origine, hauteur, vert, rouge, bleu);
    }
    tambrel::essai::garder (image, nom);

    Emprise e;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() < 128)
                continue;
            e.tout = e.tout.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : e.tout.getUnion ({ x, y, 1, 1 });
            if (c.getGreen() > c.getRed() + c.getBlue())
                e.gaucheMot = std::min (e.gaucheMot, x);
            else
                e.droiteIcone = std::max (e.droiteIcone, x);
        }
    if (sortie != nullptr)
        *sortie = image;
    return e;
}
} // namespace

TEST (Logo, DoublerLaHauteurDoubleLeDessin)
{
    const float h = 20.0f;
    const auto simple = dessiner ({ 10.0f, 40.0f }, h, "logo-20");
    const auto double_ = dessiner ({ 20.0f, 80.0f }, 2.0f * h, "logo-40");

    ASSERT_FALSE (simple.tout.isEmpty());
    EXPECT_NEAR (double_.tout.getX(), 2 * simple.tout.getX(), 1);
    EXPECT_NEAR (double_.tout.getY(), 2 * simple.tout.getY(), 2);
    EXPECT_NEAR (double_.tout.getWidth(), 2 * simple.tout.getWidth(), 2);
    EXPECT_NEAR (double_.tout.getHeight(), 2 * simple.tout.getHeight(), 2);

    // The icon is 1.5 × hauteur high; the word's cap height is hauteur and sits
    // 0.35 × hauteur right of the icon.
    EXPECT_NEAR (simple.tout.getHeight(), 1.5f * h, 1.5f);
    EXPECT_NEAR (simple.gaucheMot - simple.droiteIcone - 1, 0.35f * h, 1.5f);
    EXPECT_NEAR (double_.gaucheMot - double_.droiteIcone - 1, 0.35f * 2.0f * h, 1.5f);
}

TEST (Logo, DegradeDuBasAGaucheVersLeHautADroite)
{
    struct Cas
    {
        juce::Point<float> origine;
        float hauteur;
    };
    for (const Cas c : { Cas { { 10.0f, 40.0f }, 32.0f }, Cas { { 120.0f, 120.0f }, 56.0f } })
    {
        SCOPED_TRACE (c.hauteur);
        juce::Image image;
        dessiner (c.origine, c.hauteur, "logo-degrade-" + juce::String (c.hauteur), &image);
        const float s = 1.5f * c.hauteur / 80.0f;
        auto enIcone = [&] (float x, float y) {
            return tambrel::essai::pixel (image, c.origine.x + (x - 4.5f) * s, c.origine.y + (y - 50.0f) * s);
        };

        const auto basGauche = enIcone (8.0f, 88.0f); // bottom of the first bar
        EXPECT_LE (tambrel::essai::ecart (basGauche, rouge), 20) << basGauche.toString();

        // Further up and right, the end colour takes over.
        const auto pic = enIcone (18.5f, 22.0f); // the spike of the second bar
        const auto derniere = enIcone (92.0f, 84.0f); // the last bar
        EXPECT_GT (pic.getBlue(), basGauche.getBlue() + 80);
        EXPECT_GT (derniere.getBlue(), pic.getBlue());

        // The word is flat.
        EXPECT_EQ (enIcone (95.5f + 0.35f * 80.0f / 1.5f + 24.0f, 50.0f), vert) << "inside the stem of the T";
    }
}
