#pragma once

// Deterministic test signals, standard library only.

#include <cmath>
#include <cstdint>
#include <vector>

namespace tambrel::essai
{

// A drum-like loop: every 250 ms a hit made of a decaying 60 Hz sine (kick) and
// a decaying noise burst, followed by true silence, scaled by `gain`. The same
// seed gives the same samples; the scale is applied in double before rounding
// to float, so two gains give the same shape.
inline std::vector<float> frappes (double fs, double secondes, double gain = 1.0, std::uint32_t graine = 1)
{
    const auto n = static_cast<std::size_t> (secondes * fs);
    const auto periode = static_cast<std::size_t> (0.25 * fs);
    const auto duree = static_cast<std::size_t> (0.15 * fs);
    std::vector<float> x (n, 0.0f);
    std::uint32_t etat = graine;
    for (std::size_t i = 0; i < n; ++i)
    {
        etat = etat * 1664525u + 1013904223u;
        const double bruit = static_cast<double> (etat >> 8) / 8388608.0 - 1.0;
        const std::size_t k = i % periode;
        if (k >= duree)
            continue;
        const double t = static_cast<double> (k) / fs;
        const double coup = (i / periode) % 2 == 0 ? 0.8 : 0.5; // alternate loud and soft hits
        const double v = coup
                         * (0.7 * std::sin (2.0 * 3.141592653589793 * 60.0 * t) * std::exp (-t / 0.04)
                            + 0.3 * bruit * std::exp (-t / 0.012));
        x[i] = static_cast<float> (v * gain);
    }
    return x;
}

inline std::vector<float> sinus (double fs, double frequence, double secondes, double amplitude)
{
    const auto n = static_cast<std::size_t> (secondes * fs);
    std::vector<float> x (n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = static_cast<float> (amplitude * std::sin (2.0 * 3.141592653589793 * frequence * static_cast<double> (i) / fs));
    return x;
}

} // namespace tambrel::essai

namespace tambrel::essai
{

// A kick every 500 ms: a sine falling from 150 to 50 Hz with a short click.
inline std::vector<float> boucleKick (double fs, double secondes, double gain = 0.8)
{
    std::vector<float> x (static_cast<std::size_t> (secondes * fs), 0.0f);
    const auto periode = static_cast<std::size_t> (0.5 * fs);
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const double t = static_cast<double> (i % periode) / fs;
        const double phase = 2.0 * 3.141592653589793 * (50.0 * t + 100.0 * 0.02 * (1.0 - std::exp (-t / 0.02)));
        const double clic = t < 0.002 ? 0.3 * std::sin (2.0 * 3.141592653589793 * 3000.0 * t) : 0.0;
        x[i] = static_cast<float> (gain * (std::sin (phase) * std::exp (-t / 0.1) + clic));
    }
    return x;
}

// A closed hi-hat every 125 ms: bright noise (differentiated) with a 15 ms decay.
inline std::vector<float> boucleCharley (double fs, double secondes, double gain = 0.25)
{
    std::vector<float> x (static_cast<std::size_t> (secondes * fs), 0.0f);
    const auto periode = static_cast<std::size_t> (0.125 * fs);
    std::uint32_t etat = 99;
    double precedent = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        etat = etat * 1664525u + 1013904223u;
        const double b = static_cast<double> (etat >> 8) / 8388608.0 - 1.0;
        const double t = static_cast<double> (i % periode) / fs;
        x[i] = static_cast<float> (gain * (b - precedent) * std::exp (-t / 0.015));
        precedent = b;
    }
    return x;
}

} // namespace tambrel::essai
