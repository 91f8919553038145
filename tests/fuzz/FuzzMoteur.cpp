// Any samples (NaN, infinities, subnormals, huge values), any settings (raw
// bit patterns), any rate and block sizes through the engine. Checked: every
// gain is finite; an output sample is finite whenever the input it was made
// from is; with Clip on from the start no sample exceeds 1.0 in magnitude.

#include "Echec.h"
#include "engine/Moteur.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// A cursor over the input bytes. The position never passes the size, so the subtraction in lire
// cannot wrap round.
class Lecteur
{
public:
    Lecteur (const std::uint8_t* d, std::size_t n) : donnees (d), taille (n) {}

    template <typename T>
    T lire()
    {
        // Too few bytes left gives zero and uses up the rest: with 3 bytes left, a float reads as
        // 0 and fini() turns true, which ends the main loop.
        T v {};
        if (taille - position >= sizeof (T))
        {
            std::memcpy (&v, donnees + position, sizeof (T));
            position += sizeof (T);
        }
        else
            position = taille;
        return v;
    }

    bool fini() const { return position >= taille; }

private:
    const std::uint8_t* donnees;
    std::size_t taille;
    std::size_t position = 0;
};

// Takes 25 bytes: six 4-byte values, then one byte whose low bit is Clip. Changing the order of
// the reads changes what existing inputs mean.
tambrel::Reglages lireReglages (Lecteur& l)
{
    tambrel::Reglages r;
    r.attaque = l.lire<float>();
    r.sustain = l.lire<float>();
    r.vitesse = l.lire<float>();
    r.focus = l.lire<std::int32_t>();
    r.sortie = l.lire<float>();
    r.mix = l.lire<float>();
    r.clip = (l.lire<std::uint8_t>() & 1) != 0;
    return r;
}

// Sixteen entries, one for each value of the four bits that index it; a shorter table would be
// read past its end.
constexpr double frequences[] = { 8000.0,
                                  11025.0,
                                  22050.0,
                                  44100.0,
                                  48000.0,
                                  88200.0,
                                  96000.0,
                                  176400.0,
                                  192000.0,
                                  384000.0,
                                  0.0,
                                  -48000.0,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  1.0,
                                  768000.0 };
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* donnees, std::size_t taille)
{
    Lecteur l (donnees, taille);
    // One byte sets the run up: 0x45 is stereo, fixed settings, PCM samples and rate 4, 48000 Hz.
    const auto drapeaux = l.lire<std::uint8_t>();
    const int canaux = (drapeaux & 1) != 0 ? 2 : 1;
    const bool varier = (drapeaux & 2) != 0;
    const bool pcm = (drapeaux & 4) != 0; // 16-bit PCM values rather than raw float bits
    const double frequence = frequences[(drapeaux >> 4) & 15];

    tambrel::Moteur moteur;
    moteur.preparer (frequence, 4096, canaux);
    // The delay, in samples, that pairs each output with its input below.
    const auto d = static_cast<std::size_t> (moteur.latence.load());
    if (d < 1)
        fuzz::echec ("latence nulle");

    auto reglages = lireReglages (l);
    // Settings that change between blocks may turn Clip off, so the 1.0 limit is only checked when
    // they are fixed.
    const bool toujoursClip = reglages.clip && ! varier;

    std::vector<float> entrees[2]; // everything fed so far, to know what each output came from
    std::vector<float> bloc[2];
    std::vector<float> gains;
    while (! l.fini())
    {
        // From 0 to 4096 samples: empty blocks are tried too, and none is larger than preparer was
        // told.
        const int n = l.lire<std::uint16_t>() % 4097;
        if (varier)
            reglages = lireReglages (l);
        for (int c = 0; c < canaux; ++c)
        {
            bloc[c].resize (static_cast<std::size_t> (n));
            for (auto& x : bloc[c])
                x = pcm ? static_cast<float> (l.lire<std::int16_t>()) / 32768.0f : l.lire<float>();
            // Copied before traiter, which overwrites the block in place.
            entrees[c].insert (entrees[c].end(), bloc[c].begin(), bloc[c].end());
        }
        gains.resize (static_cast<std::size_t> (n));
        float* pointeurs[2] = { bloc[0].data(), canaux == 2 ? bloc[1].data() : nullptr };
        moteur.traiter (pointeurs, canaux, n, reglages, gains.data());

        // Where this block starts in the whole stream: after blocks of 100 and 50 samples, the
        // second starts at 100.
        const std::size_t debut = entrees[0].size() - static_cast<std::size_t> (n);
        for (std::size_t i = 0; i < static_cast<std::size_t> (n); ++i)
        {
            if (! std::isfinite (gains[i]))
                fuzz::echec ("gain non fini");
            const std::size_t global = debut + i;
            for (int c = 0; c < canaux; ++c)
            {
                const float y = bloc[c][i];
                // Before the delay has filled, the output counts as made from silence, so it must
                // be finite.
                const float x = global >= d ? entrees[c][global - d] : 0.0f;
                if (std::isfinite (x) && ! std::isfinite (y))
                    fuzz::echec ("sortie non finie pour une entrée finie");
                // NaN compares false here; finiteness is the previous check's concern.
                if (toujoursClip && std::abs (y) > 1.0f)
                    fuzz::echec ("Clip dépassé");
            }
        }
    }
    return 0;
}
