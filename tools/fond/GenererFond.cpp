// Draws the editor's background picture and writes it as a JPEG: 1960 × 1248
// pixels (twice the 980 × 624 window), dark green, darker bands along the top
// and bottom where the header and the status line sit, four light-green
// decaying hits evenly along the horizontal centre line with faint rings
// around each hit's start, and a fine grain against banding.
//
// Usage: generer_fond OUT.jpg  (the output is the same on every run)

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdint>
#include <iostream>

namespace
{
constexpr int LARGEUR = 1960;
constexpr int HAUTEUR = 1248;
constexpr float CENTRE = HAUTEUR * 0.5f;
constexpr float BANDE_HAUT = 104.0f; // the header's band, window y 0 … 52
constexpr float BANDE_BAS = 1112.0f; // the status line's band, window y 556 … 624

const juce::Colour vertSombre { 0xff0c1d11 };
const juce::Colour vertMilieu { 0xff12301a };
const juce::Colour vertBande { 0xff050c07 };
const juce::Colour vertClair { 0xffb8ff8a };

void fondVert (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient::vertical (vertSombre, 0.0f, vertSombre, static_cast<float> (HAUTEUR)));
    g.fillAll();
    juce::ColourGradient halo (vertMilieu, LARGEUR * 0.5f, CENTRE, vertMilieu.withAlpha (0.0f), LARGEUR * 0.5f, CENTRE + 900.0f,
                               true);
    g.setGradientFill (halo);
    g.fillAll();
}

// One hit starting at x0: a fast rise, then a sine under a decaying envelope.
juce::Path onde (float x0, float amplitude, bool enveloppe)
{
    constexpr float longueur = 400.0f, montee = 8.0f, decroissance = 80.0f, periode = 34.0f;
    juce::Path p;
    auto hauteurA = [&] (float t) {
        const float env = amplitude * (t < montee ? t / montee : std::exp (-(t - montee) / decroissance));
        return enveloppe ? env : env * std::sin (juce::MathConstants<float>::twoPi * t / periode);
    };
    p.startNewSubPath (x0, CENTRE);
    for (float t = 1.0f; t <= longueur; t += 1.0f)
        p.lineTo (x0 + t, CENTRE - hauteurA (t));
    if (enveloppe)
        for (float t = longueur; t >= 0.0f; t -= 1.0f)
            p.lineTo (x0 + t, CENTRE + hauteurA (t));
    return p;
}

void coups (juce::Graphics& g, float epaisseur)
{
    const float amplitudes[] = { 170.0f, 130.0f, 160.0f, 120.0f };
    for (int i = 0; i < 4; ++i)
    {
        const float x0 = 150.0f + static_cast<float> (i) * LARGEUR / 4.0f;

        // Rings around the start, fading outwards.
        for (int r = 1; r <= 7; ++r)
        {
            g.setColour (vertClair.withAlpha (0.11f - 0.013f * static_cast<float> (r)));
            const float rayon = 42.0f * static_cast<float> (r);
            g.drawEllipse (x0 - rayon, CENTRE - rayon, 2.0f * rayon, 2.0f * rayon, 2.0f);
        }

        g.setColour (vertClair.withAlpha (0.09f));
        g.fillPath (onde (x0, amplitudes[i], true));
        g.setColour (vertClair.withAlpha (0.85f));
        g.strokePath (onde (x0, amplitudes[i], false), juce::PathStrokeType (epaisseur, juce::PathStrokeType::curved));
    }
    g.setColour (vertClair.withAlpha (0.10f));
    g.fillRect (0.0f, CENTRE - 1.0f, static_cast<float> (LARGEUR), 2.0f);
}

// The hits' glow: drawn small, blurred, laid back at full size.
void lueur (juce::Graphics& g)
{
    constexpr int reduction = 4;
    juce::Image petit (juce::Image::ARGB, LARGEUR / reduction, HAUTEUR / reduction, true);
    {
        juce::Graphics gp (petit);
        gp.addTransform (juce::AffineTransform::scale (1.0f / reduction));
        coups (gp, 14.0f);
    }
    juce::ImageConvolutionKernel flou (15);
    flou.createGaussianBlur (5.0f);
    flou.applyToImage (petit, petit, petit.getBounds());
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (0.8f);
    g.drawImageTransformed (petit, juce::AffineTransform::scale (static_cast<float> (reduction)));
    g.setOpacity (1.0f);
}

void bandes (juce::Graphics& g)
{
    g.setColour (vertBande);
    g.fillRect (0.0f, 0.0f, static_cast<float> (LARGEUR), BANDE_HAUT);
    g.fillRect (0.0f, BANDE_BAS, static_cast<float> (LARGEUR), HAUTEUR - BANDE_BAS);
    // Soft edges towards the middle.
    g.setGradientFill (juce::ColourGradient::vertical (vertBande, BANDE_HAUT, vertBande.withAlpha (0.0f), BANDE_HAUT + 24.0f));
    g.fillRect (0.0f, BANDE_HAUT, static_cast<float> (LARGEUR), 24.0f);
    g.setGradientFill (juce::ColourGradient::vertical (vertBande.withAlpha (0.0f), BANDE_BAS - 24.0f, vertBande, BANDE_BAS));
    g.fillRect (0.0f, BANDE_BAS - 24.0f, static_cast<float> (LARGEUR), 24.0f);
}

// A fine grain of ±2 levels, the same on every run.
void grain (juce::Image& image)
{
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    std::uint32_t etat = 12345u;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            etat = etat * 1664525u + 1013904223u;
            const int d = static_cast<int> ((etat >> 24) % 5u) - 2;
            const auto c = pixels.getPixelColour (x, y);
            auto canal = [d] (juce::uint8 v) { return static_cast<juce::uint8> (juce::jlimit (0, 255, v + d)); };
            pixels.setPixelColour (x, y, juce::Colour (canal (c.getRed()), canal (c.getGreen()), canal (c.getBlue())));
        }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage : generer_fond SORTIE.jpg\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;

    juce::Image image (juce::Image::RGB, LARGEUR, HAUTEUR, true);
    {
        juce::Graphics g (image);
        fondVert (g);
        lueur (g);
        coups (g, 3.0f);
        bandes (g);
    }
    grain (image);

    const juce::File sortie = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    sortie.deleteFile();
    juce::FileOutputStream flux (sortie);
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.9f);
    if (! flux.openedOk() || ! jpeg.writeImageToStream (image, flux))
    {
        std::cerr << "generer_fond : impossible d'écrire " << sortie.getFullPathName() << "\n";
        return 1;
    }
    flux.flush();
    std::cout << sortie.getFullPathName() << " : " << flux.getPosition() << " octets\n";
    return 0;
}
