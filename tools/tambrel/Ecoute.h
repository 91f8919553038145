#pragma once

#include "AudioFichier.h"

#include "auto/Autopunch.h"

#include <functional>

namespace tambrel::outil
{

// What the Auto button hears from a file: six seconds of sounding blocks
// (blocks peaking below -60 dBFS are skipped), the file looped if it is
// shorter, for at most 25 seconds of playing. Throws Erreur when the file
// itself holds less sound than the Auto button's minimum (two seconds of
// sounding blocks), or when fewer than two seconds sounded.
juce::AudioBuffer<float> ecouterSixSecondes (const Audio& audio, int bloc);

// As much of a file as ecouterSixSecondes can play with these blocks (25 s
// and one block), so that a long file is never read whole. `avancement` hears
// the seconds read so far and the seconds to read, as the reading goes (not
// when the file does not state its length). Throws Erreur.
Audio lireEcoute (const juce::File& fichier, int bloc, const std::function<void (double faites, double total)>& avancement = {});

// The Auto analysis of a file with the given track name, and the profile it
// chose. Throws Erreur on failure.
autopunch::Analyse analyser (const Audio& audio, int bloc, const juce::String& piste);

} // namespace tambrel::outil
