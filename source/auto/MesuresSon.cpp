/*
 * Reduces a recording to a few ratios and levels that tell hits from held sounds. mesurer()
 * filters each channel into three bands and keeps just the energy of each 5 ms frame; the later
 * steps work on those arrays. niveaux() turns energies into smoothed levels and picsRecents()
 * gives the peak to compare them with, first for the whole signal, then for the low band.
 */
#include "auto/MesuresSon.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tambrel::autopunch
{

namespace
{
constexpr double pi = 3.141592653589793;

// One second-order section, transposed direct form II.
struct Section
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    // z1 takes the old z2, so the two updates cannot be swapped. The state carries over from
    // sample to sample, so a Section serves one stage of one channel.
    double traiter (double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Butterworth (Q = 1/sqrt 2) sections from the audio-EQ cookbook.
Section butterworth (double fc, double fs, bool passeHaut)
{
    // fc has to stay under fs / 2; mesurer() caps it at 0.45 fs, so at 8000 Hz the 5 kHz split
    // moves to 3600 Hz.
    const double w = 2.0 * pi * fc / fs;
    const double alpha = std::sin (w) / std::sqrt (2.0);
    const double cosw = std::cos (w);
    const double a0 = 1.0 + alpha;
    Section s;
    s.a1 = -2.0 * cosw / a0;
    s.a2 = (1.0 - alpha) / a0;
    if (passeHaut)
    {
        s.b0 = s.b2 = (1.0 + cosw) / 2.0 / a0;
        s.b1 = -(1.0 + cosw) / a0;
    }
    else
    {
        s.b0 = s.b2 = (1.0 - cosw) / 2.0 / a0;
        s.b1 = (1.0 - cosw) / a0;
    }
    return s;
}

// Mean power per sample over the last four frames (20 ms), in dB. The first
// frames divide by the full window too, so they read low.
std::vector<double> niveaux (const std::vector<double>& energies, double n)
{
    std::vector<double> l (energies.size());
    double somme = 0.0;
    for (size_t i = 0; i < energies.size(); ++i)
    {
        somme += energies[i];
        if (i >= 4)
            somme -= energies[i - 4];
        somme = std::max (somme, 0.0); // running-sum drift
        l[i] = 10.0 * std::log10 (somme / (4.0 * n) + 1e-20);
    }
    return l;
}

// The largest level of the last 100 frames (0.5 s), current frame included.
std::vector<double> picsRecents (const std::vector<double>& l)
{
    std::vector<double> m (l.size());
    for (size_t i = 0; i < l.size(); ++i)
        m[i] = *std::max_element (l.begin() + static_cast<std::ptrdiff_t> (i >= 99 ? i - 99 : 0),
                                  l.begin() + static_cast<std::ptrdiff_t> (i + 1));
    return m;
}
} // namespace

Mesures mesurer (const juce::AudioBuffer<float>& x, double fs, const std::atomic<bool>* annule)
{
    const Mesures neutres;
    const int K = std::min (x.getNumChannels(), 2);
    // At 44100 Hz a frame is 221 samples (220.5 rounded); the minimum of 1 keeps the division
    // below valid. Samples past the last whole frame are ignored.
    const auto H = static_cast<size_t> (std::max (1LL, std::llround (0.005 * fs)));
    const size_t F = static_cast<size_t> (x.getNumSamples()) / H;
    if (F < 12 || K < 1)
        return neutres;

    const double fcL = std::min (0.45 * fs, 150.0), fcH = std::min (0.45 * fs, 5000.0);
    std::vector<double> E (F, 0.0), EL (F, 0.0), EM (F, 0.0), EH (F, 0.0);
    for (int c = 0; c < K; ++c)
    {
        // Two identical sections in a row double the slope. They are built inside the channel loop
        // so that each channel starts with empty filter state.
        Section grave[2] = { butterworth (fcL, fs, false), butterworth (fcL, fs, false) };
        Section medium[4] = { butterworth (fcL, fs, true), butterworth (fcL, fs, true), butterworth (fcH, fs, false),
                              butterworth (fcH, fs, false) };
        Section aigu[2] = { butterworth (fcH, fs, true), butterworth (fcH, fs, true) };
        const float* s = x.getReadPointer (c);
        for (size_t f = 0; f < F; ++f)
        {
            // Every 50 frames (a quarter second of audio, well under a millisecond of work).
            if (annule != nullptr && f % 50 == 0 && annule->load (std::memory_order_relaxed))
                return neutres;
            for (size_t i = f * H; i < (f + 1) * H; ++i)
            {
                const double v = static_cast<double> (s[i]);
                const double l = grave[1].traiter (grave[0].traiter (v));
                const double m = medium[3].traiter (medium[2].traiter (medium[1].traiter (medium[0].traiter (v))));
                const double h = aigu[1].traiter (aigu[0].traiter (v));
                // Channels are added as energy, so opposite phases do not cancel.
                E[f] += v * v;
                EL[f] += l * l;
                EM[f] += m * m;
                EH[f] += h * h;
            }
        }
    }

    double SL = 0.0, SM = 0.0, SH = 0.0;
    for (size_t f = 0; f < F; ++f)
    {
        SL += EL[f];
        SM += EM[f];
        SH += EH[f];
    }
    const double T = SL + SM + SH;
    if (T <= 1e-12)
        return neutres;

    Mesures r;
    r.graves = SL / T;
    r.mediums = SM / T;
    r.aigus = SH / T;

    const double n = static_cast<double> (static_cast<size_t> (K) * H);
    const auto L = niveaux (E, n);
    const auto M = picsRecents (L);
    const double Lmax = *std::max_element (L.begin(), L.end());

    size_t forts = 0, tenus = 0;
    for (size_t i = 4; i < F; ++i)
        if (M[i] >= Lmax - 40.0)
        {
            ++forts;
            // With a recent peak of -6 dB, a frame at -14 dB counts as held and one at -18 dB does
            // not. Hits that die away quickly give a low ratio.
            tenus += L[i] > M[i] - 10.0 ? 1u : 0u;
        }
    r.tenue = forts == 0 ? 1.0 : static_cast<double> (tenus) / static_cast<double> (forts);

    if (F >= 21)
    {
        std::vector<double> montees;
        for (size_t p = 10; p + 11 <= F; ++p)
        {
            if (! (L[p] >= Lmax - 30.0))
                continue;
            bool pic = true;
            // Strict before the peak and loose after it, so a flat top counts once, at its first
            // frame.
            for (size_t j = p - 10; j < p && pic; ++j)
                pic = L[j] < L[p];
            for (size_t j = p + 1; j <= p + 10 && pic; ++j)
                pic = L[j] <= L[p];
            // The floor is the lowest of levels p - 8 to p - 4. Level p sums frames p - 3 to p, so
            // the two windows do not overlap. From -50 dB to -12 dB is a rise of 38.
            if (pic)
                montees.push_back (L[p]
                                   - *std::min_element (L.begin() + static_cast<std::ptrdiff_t> (p - 8),
                                                        L.begin() + static_cast<std::ptrdiff_t> (p - 3)));
        }
        if (! montees.empty())
        {
            std::sort (montees.begin(), montees.end());
            // For an even count this is the upper middle value: 10 and 20 give 20. Without a peak
            // montee stays 0, under the 12 dB a percussive sound needs.
            r.montee = montees[montees.size() / 2];
        }
    }

    const auto LL = niveaux (EL, n);
    const auto ML = picsRecents (LL);
    const double LLmax = *std::max_element (LL.begin(), LL.end());
    double SU = 0.0, SC = 0.0;
    for (size_t i = 0; i < F; ++i)
    {
        const double U = EM[i] + EH[i];
        SU += U;
        if (LL[i] > LLmax - 30.0 && LL[i] > ML[i] - 12.0)
            SC += U;
    }
    // If 8 of 10 units of mid and high energy fall in frames near the low band's peaks, this is
    // 0.8. With no such energy it is 1, the neutral value.
    r.coincidence = SU > 0.0 ? SC / SU : 1.0;
    return r;
}

} // namespace tambrel::autopunch
