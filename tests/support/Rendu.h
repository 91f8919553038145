#pragma once

#include "processor/TambrelProcessor.h"

#include <algorithm>
#include <vector>

namespace tambrel::essai
{

// Drives a processor as a host does: blocks of `bloc` samples, in place.
inline void rendre (juce::AudioProcessor& p, std::vector<std::vector<float>>& canaux, int bloc, bool contourne = false)
{
    const int n = static_cast<int> (canaux[0].size());
    juce::AudioBuffer<float> tampon (static_cast<int> (canaux.size()), bloc);
    juce::MidiBuffer midi;
    for (int debut = 0; debut < n; debut += bloc)
    {
        const int longueur = std::min (bloc, n - debut);
        tampon.setSize (tampon.getNumChannels(), longueur, false, false, true);
        for (int c = 0; c < tampon.getNumChannels(); ++c)
            tampon.copyFrom (c, 0, canaux[static_cast<size_t> (c)].data() + debut, longueur);
        if (contourne)
            p.processBlockBypassed (tampon, midi);
        else
            p.processBlock (tampon, midi);
        for (int c = 0; c < tampon.getNumChannels(); ++c)
            std::copy_n (tampon.getReadPointer (c), longueur, canaux[static_cast<size_t> (c)].data() + debut);
    }
}

// Resizes `b` (no allocation within its capacity) to `n` samples of `signal`
// on both channels, played in a loop from `lecture`, which moves on by `n`.
inline void remplirEnBoucle (juce::AudioBuffer<float>& b, int n, const std::vector<float>& signal, std::size_t& lecture)
{
    b.setSize (b.getNumChannels(), n, false, false, true);
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, signal[(lecture + static_cast<std::size_t> (i)) % signal.size()]);
    lecture += static_cast<std::size_t> (n);
}

// The seven parameters' raw values, in host order.
inline std::vector<float> valeurs (const TambrelProcessor& p)
{
    std::vector<float> v;
    for (auto* b : p.valeursBrutes)
        v.push_back (b->load());
    return v;
}

// Sets a parameter the way a host's automation does, in the parameter's own units.
inline void regler (TambrelProcessor& p, const char* id, float valeur)
{
    auto* param = p.parametres.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (valeur));
}

} // namespace tambrel::essai
