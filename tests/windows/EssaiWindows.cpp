// The Linux side of the Windows build's test under Wine:
//   essai_windows corpus DOSSIER   writes the input files, WAV at 44.1 and
//                                  48 kHz, mono and stereo, float and 24 bits,
//                                  the same hits in FLAC, Ogg Vorbis, Opus and
//                                  MP3, and a WAV without a sample;
//   essai_windows comparer A B     exit 0 when both files have the same
//                                  format, length and channels and every
//                                  sample within one float ulp; prints the
//                                  largest distance;
//   essai_windows images A B       exit 0 when two captures of the editor have
//                                  the same size and at most 0.2 % of their
//                                  pixels differ visibly (fonts are rasterised
//                                  by each system);
//   essai_windows fenetre REFERENCE CAPTURE JOURNAL COMMANDE...
//                                  runs the standalone app on a virtual
//                                  screen: its window shows REFERENCE, and it
//                                  quits cleanly when closed (Fenetre.h).

#include "Fenetre.h"
#include "Signaux.h"
#include "Ulps.h"

#include <juce_graphics/juce_graphics.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
bool ecrire (const std::string& chemin, int format, int canaux, double fs)
{
    SF_INFO info {};
    info.samplerate = static_cast<int> (fs);
    info.channels = canaux;
    info.format = format;
    SNDFILE* f = sf_open (chemin.c_str(), SFM_WRITE, &info);
    if (f == nullptr)
        return false;
    // Two seconds of hits, the second channel another sequence, softer.
    const auto g = tambrel::essai::frappes (fs, 2.0), d = tambrel::essai::frappes (fs, 2.0, 0.7, 3);
    std::vector<float> entrelace;
    for (size_t i = 0; i < g.size(); ++i)
    {
        entrelace.push_back (g[i]);
        if (canaux == 2)
            entrelace.push_back (d[i]);
    }
    const auto n = static_cast<sf_count_t> (g.size());
    const bool ok = sf_writef_float (f, entrelace.data(), n) == n;
    return sf_close (f) == 0 && ok;
}

// No sound at all: the editor as it opens, before any.
bool ecrireVide (const std::string& chemin)
{
    SF_INFO info {};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open (chemin.c_str(), SFM_WRITE, &info);
    return f != nullptr && sf_close (f) == 0;
}

// A whole sound file in memory: its header and its interleaved samples. The header starts zeroed,
// as sf_open requires of the format field when reading.
struct Son
{
    SF_INFO info {};
    std::vector<float> echantillons;
};

// Samples arrive as floats whatever the file's encoding. A 24-bit value fits a float's
// significand, so the conversion loses nothing. False means the file did not open or gave fewer
// frames than its header announces.
bool lire (const char* chemin, Son& son)
{
    SNDFILE* f = sf_open (chemin, SFM_READ, &son.info);
    if (f == nullptr)
    {
        // No handle exists after a failed open, so the null argument asks libsndfile for the error
        // of that last attempt.
        std::fprintf (stderr, "illisible : %s (%s)\n", chemin, sf_strerror (nullptr));
        return false;
    }
    son.echantillons.resize (static_cast<size_t> (son.info.frames * son.info.channels));
    const bool ok = sf_readf_float (f, son.echantillons.data(), son.info.frames) == son.info.frames;
    sf_close (f);
    return ok;
}

// Returns the process exit code: 0 for a match, 1 for an unreadable file, different headers or a
// sample too far off.
int comparer (const char* a, const char* b)
{
    Son x, y;
    if (! lire (a, x) || ! lire (b, y))
        return 1;
    // Format covers container and encoding, so a float file never matches a 24-bit one. Equal
    // frames and channels also give both sample vectors the same size, which the loop below relies
    // on when it indexes y by x's length.
    if (x.info.format != y.info.format || x.info.channels != y.info.channels || x.info.samplerate != y.info.samplerate
        || x.info.frames != y.info.frames)
    {
        std::fprintf (stderr, "formats différents : %x/%d/%d/%lld et %x/%d/%d/%lld\n", x.info.format, x.info.channels,
                      x.info.samplerate, static_cast<long long> (x.info.frames), y.info.format, y.info.channels,
                      y.info.samplerate, static_cast<long long> (y.info.frames));
        return 1;
    }
    std::int64_t pire = 0;
    size_t differents = 0;
    for (size_t i = 0; i < x.echantillons.size(); ++i)
    {
        // A NaN on one side only gives the largest 64-bit value and so fails the comparison; NaN
        // on both sides, or zeros of opposite sign, count as equal.
        const auto u = tambrel::essai::ulps (x.echantillons[i], y.echantillons[i]);
        pire = std::max (pire, u);
        differents += u != 0 ? 1 : 0;
    }
    std::printf ("%zu échantillons, %zu différents, au plus %lld ulp\n", x.echantillons.size(), differents,
                 static_cast<long long> (pire));
    // One ulp allows for rounding in float files only. A 24-bit step is 2^-23, while floats
    // between 0.5 and 1 lie 2^-24 apart, so a single step is already at least 2 ulps and fails.
    return pire <= 1 ? 0 : 1;
}
int images (const char* a, const char* b)
{
    // An image that cannot be read or decoded comes back invalid rather than throwing, hence the
    // check that follows.
    const auto x = juce::ImageFileFormat::loadFrom (juce::File (juce::String::fromUTF8 (a)));
    const auto y = juce::ImageFileFormat::loadFrom (juce::File (juce::String::fromUTF8 (b)));
    if (! x.isValid() || ! y.isValid())
    {
        std::fprintf (stderr, "image illisible\n");
        return 1;
    }
    // The pixel loop uses x's dimensions for both images, so they must agree first.
    if (x.getBounds() != y.getBounds())
    {
        std::fprintf (stderr, "tailles différentes : %d × %d et %d × %d\n", x.getWidth(), x.getHeight(), y.getWidth(),
                      y.getHeight());
        return 1;
    }
    long differents = 0;
    for (int j = 0; j < x.getHeight(); ++j)
        for (int i = 0; i < x.getWidth(); ++i)
        {
            const auto p = x.getPixelAt (i, j), q = y.getPixelAt (i, j);
            // The widest gap among red, green and blue decides; alpha is ignored. With (100, 100,
            // 100) against (100, 149, 90) the gap is 49 and the pixel counts as different, while a
            // gap of 48 would not.
            const int ecart = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                          std::abs (p.getBlue() - q.getBlue()) });
            differents += ecart > 48 ? 1 : 0;
        }
    // The cast keeps the division from truncating to zero. For an 800 × 600 capture, 960 differing
    // pixels give exactly the 0.002 still accepted, and 961 fail.
    const double part = static_cast<double> (differents) / (x.getWidth() * x.getHeight());
    std::printf ("%d × %d, %.3f %% des pixels différents\n", x.getWidth(), x.getHeight(), 100.0 * part);
    return part <= 0.002 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string commande = argc > 1 ? argv[1] : "";
    if (commande == "corpus" && argc == 3)
    {
        const std::string d = argv[2];
        const bool ok = ecrire (d + "/stereo-48000.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000.0)
                        && ecrire (d + "/mono-48000.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 48000.0)
                        && ecrire (d + "/stereo-44100.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100.0)
                        && ecrire (d + "/mono-44100.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100.0)
                        && ecrire (d + "/stereo-44100.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 44100.0)
                        && ecrire (d + "/stereo-48000.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 48000.0)
                        && ecrire (d + "/stereo-48000.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 48000.0)
                        && ecrire (d + "/stereo-44100.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100.0)
                        && ecrireVide (d + "/vide.wav");
        return ok ? 0 : 1;
    }
    if (commande == "comparer" && argc == 4)
        return comparer (argv[2], argv[3]);
    if (commande == "images" && argc == 4)
        return images (argv[2], argv[3]);
    if (commande == "fenetre" && argc >= 6)
        return tambrel::essai::essayerFenetre (argv[2], argv[3], argv[4], std::vector<std::string> (argv + 5, argv + argc));
    std::fprintf (stderr, "utilisation : essai_windows corpus DOSSIER | comparer A B | images A B"
                          " | fenetre REFERENCE CAPTURE JOURNAL COMMANDE...\n");
    return 2;
}
