// The Linux side of the Windows build's test under Wine:
//   essai_windows corpus DOSSIER   writes the input files, WAV at 44.1 and
//                                  48 kHz, mono and stereo, float and 24 bits;
//   essai_windows comparer A B     exit 0 when both files have the same
//                                  format, length and channels and every
//                                  sample within one float ulp; prints the
//                                  largest distance.

#include "Signaux.h"
#include "Ulps.h"

#include <sndfile.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Builds the samples in memory, then writes them in one call. The caller passes the encoding
// alone, such as SF_FORMAT_PCM_24, and gets false if opening, writing or closing fails.
bool ecrire (const std::string& chemin, int format, int canaux, double fs)
{
    SF_INFO info {};
    info.samplerate = static_cast<int> (fs);
    info.channels = canaux;
    info.format = SF_FORMAT_WAV | format;
    SNDFILE* f = sf_open (chemin.c_str(), SFM_WRITE, &info);
    if (f == nullptr)
        return false;
    // Two seconds of hits, the second channel another sequence, softer.
    const auto g = tambrel::essai::frappes (fs, 2.0), d = tambrel::essai::frappes (fs, 2.0, 0.7, 3);
    // One frame after another: a stereo file alternates g and d, a mono file takes g only. The
    // loop can index d by g's size because both were generated with the same rate and duration.
    std::vector<float> entrelace;
    for (size_t i = 0; i < g.size(); ++i)
    {
        entrelace.push_back (g[i]);
        if (canaux == 2)
            entrelace.push_back (d[i]);
    }
    // The frame count, which is half the number of floats in a stereo buffer.
    const auto n = static_cast<sf_count_t> (g.size());
    const bool ok = sf_writef_float (f, entrelace.data(), n) == n;
    // Closing comes before the test of ok, otherwise a failed write would leave the file open.
    return sf_close (f) == 0 && ok;
}

// Header and interleaved samples of one file. The braces matter: sf_open expects a zero format
// when it opens a file for reading.
struct Son
{
    SF_INFO info {};
    std::vector<float> echantillons;
};

// Fills son from the file and converts its samples to float. A file shorter than its header says
// is a failure, so a truncated one is not compared as if whole.
bool lire (const char* chemin, Son& son)
{
    SNDFILE* f = sf_open (chemin, SFM_READ, &son.info);
    if (f == nullptr)
    {
        std::fprintf (stderr, "illisible : %s (%s)\n", chemin, sf_strerror (nullptr));
        return false;
    }
    // One float per channel and frame: 1000 stereo frames need 2000.
    son.echantillons.resize (static_cast<size_t> (son.info.frames * son.info.channels));
    const bool ok = sf_readf_float (f, son.echantillons.data(), son.info.frames) == son.info.frames;
    sf_close (f);
    return ok;
}

// Gives main its exit code. The second file is not opened when the first cannot be read.
int comparer (const char* a, const char* b)
{
    Son x, y;
    if (! lire (a, x) || ! lire (b, y))
        return 1;
    // Besides rejecting different headers, this guarantees sample vectors of equal length, so
    // indexing y in the loop stays in range.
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
        // Distances are counted in neighbouring float values, so the tolerance follows the size of
        // the sample. A NaN facing a number yields the largest 64-bit value, which then stays as
        // the worst.
        const auto u = tambrel::essai::ulps (x.echantillons[i], y.echantillons[i]);
        pire = std::max (pire, u);
        differents += u != 0 ? 1 : 0;
    }
    std::printf ("%zu échantillons, %zu différents, au plus %lld ulp\n", x.echantillons.size(), differents,
                 static_cast<long long> (pire));
    // The worst sample decides, not the number of differences: a million samples off by 1 ulp
    // pass, one sample off by 2 fails.
    return pire <= 1 ? 0 : 1;
}
} // namespace

// 0 is success, 1 a failed write or comparison, 2 a command line that matches neither form.
int main (int argc, char** argv)
{
    const std::string commande = argc > 1 ? argv[1] : "";
    if (commande == "corpus" && argc == 3)
    {
        const std::string d = argv[2];
        // The && chain stops at the first file that cannot be written. The target directory has to
        // exist beforehand.
        const bool ok = ecrire (d + "/stereo-48000.wav", SF_FORMAT_FLOAT, 2, 48000.0)
                        && ecrire (d + "/mono-48000.wav", SF_FORMAT_PCM_24, 1, 48000.0)
                        && ecrire (d + "/stereo-44100.wav", SF_FORMAT_PCM_24, 2, 44100.0)
                        && ecrire (d + "/mono-44100.wav", SF_FORMAT_FLOAT, 1, 44100.0);
        return ok ? 0 : 1;
    }
    if (commande == "comparer" && argc == 4)
        return comparer (argv[2], argv[3]);
    std::fprintf (stderr, "utilisation : essai_windows corpus DOSSIER | comparer A B\n");
    return 2;
}
