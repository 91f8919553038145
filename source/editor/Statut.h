#pragma once

#include "editor/Palette.h"

#include <juce_graphics/juce_graphics.h>

namespace tambrel
{

// The latency reported to the host, in milliseconds with one decimal and a
// decimal comma ("1,5"). Before the processor has been prepared (no rate, or
// no latency reported yet) it is the nominal 1,5.
juce::String texteLatence (int echantillons, double frequence);

// The status line's own text around `latence`: the long form when it stands
// alone, the short form beside an Auto message; " · relié à Mesurine" when
// the companion link is up.
juce::String texteStatut (const juce::String& latence, bool relie, bool court);

// The status line in `zone`, in the header palette: `texte` alone over the
// whole zone or, with a message, `texte` on the left and the message
// right-aligned after it (in `erreur` for a failure, else `texteActif`).
// Message thread.
void dessinerStatut (juce::Graphics& g, juce::Rectangle<int> zone, const Palette& entete, const juce::String& texte,
                     const juce::String& message, bool echec);

} // namespace tambrel
