#pragma once

#include "processor/Affichage.h"

#include <juce_graphics/juce_graphics.h>

namespace tambrel
{

// Where the waveform display draws, from its size: the plot starts at x0 and is
// W wide (N whole columns), the envelope lane is H high around the centre line
// yc, the gain lane's 0 dB line is at yg with 20 pixels per 12 dB.
struct GeometrieEcran
{
    GeometrieEcran (float largeur, float hauteur);

    // Distance from the centre line at which a linear level is drawn: +3 dBFS
    // and above reach the lane's edge, the square root spreads low levels.
    float distance (float niveau) const;

    static constexpr float x0 = 46.0f;
    float W, H, yc, demi, yg;
    int N;
};

// The display's columns, rebuilt from the feed on every paint: five lists of
// one-pixel-wide rectangles (filled one call each) and the legend's figures.
// Message thread; reads the feed without locking and allocates only the lists.
struct ColonnesEcran
{
    // The newest N columns, each held over itself and the three before it.
    void calculer (const LectureAffichage& flux, const GeometrieEcran& geo);

    juce::RectangleList<float> commun; // level shared by input and shaped signal
    juce::RectangleList<float> creux; // input above the shaped signal
    juce::RectangleList<float> renfort; // shaped signal above the input
    juce::RectangleList<float> gainHaut; // boost bars
    juce::RectangleList<float> gainBas; // cut bars
    float pic = 0.0f; // loudest held input level drawn
    float renfortMax = 0.0f; // largest boost (dB) of the newest 240 columns with input
    float creuxMin = 0.0f; // deepest cut (dB), same columns
    bool silence = true; // nothing above 0.00001 drawn, or no room for a column
};

} // namespace tambrel
