#pragma once

#include "Reglages.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tambrel
{

// Level-independent transient shaper. For every sample it compares a fast and a
// slow envelope of the detected level in dB and turns the difference into a gain
// (Attack on onsets, Sustain on tails), applied to the input delayed by a 1.5 ms
// lookahead, then the output gain and an optional soft clip.
//
// Not thread-safe: preparer() and traiter() must never overlap. Only `latence`
// may be read from other threads.
class Moteur
{
public:
    // One detection chain: an optional state-variable filter feeding a 25 ms
    // sliding maximum and the fast/slow envelope pair.
    struct Chaine
    {
        std::int32_t bande = 0; // 0 full band, 1 low-pass output, 2 high-pass output
        double k = 1.4142135623730951;
        double a1 = 1.0, a2 = 0.0, a3 = 0.0;
        double ic1[2] = { 0.0, 0.0 };
        double ic2[2] = { 0.0, 0.0 };
        // Sliding maximum over `fenetre` samples, by blocks of `fenetre`: the
        // current block's values and running maximum, and for the previous
        // block the maximum from each position to its end (both kept by the
        // engine, the three chains side by side). The window's maximum is then
        // max(suffixes[rang + 1], prefixe): two comparisons per sample and one
        // backward pass per block, with no data-dependent loop.
        std::size_t rang = 0; // position in the current block
        double prefixe = 0.0;
        std::size_t fenetre = 1;
        double dernierMax = -1.0;
        double dernierDb = -300.0;
        double rapide = -300.0;
        double lente = -300.0;
    };

    // Sizes the windows and delay lines for the sample rate and resets all
    // state. The block size and channel count are not used: the delay lines
    // always exist for two channels and traiter() takes any length. Message or
    // audio thread, never during traiter(). An unusable rate is treated as
    // 48 kHz. Allocates.
    void preparer (double sampleRate, int blockSize, int numChannels);

    // Shapes numEchantillons samples of one or two channels in place. The count
    // may change from call to call: back to stereo after mono calls, the right
    // channel starts again from silence, as after preparer(). If `gains`
    // is not null it receives the linear gain applied to each sample (Mix
    // included, output gain and clip excluded). Real-time safe; ignores calls
    // before preparer() or with missing channels.
    void traiter (float* const* canaux, int numCanaux, int numEchantillons, const Reglages& reglages, float* gains);

    // The same processing one sample at a time in plain scalar code: what
    // traiter() does while settings glide, and the reference its block path
    // matches to within one float ulp (bit for bit but for the gain's
    // exponential and the level's logarithm).
    void traiterReference (float* const* canaux, int numCanaux, int numEchantillons, const Reglages& reglages, float* gains);

    // Which copy of the block path preparer() chose: "avx2", "vecteurs" (the
    // baseline instruction set in vector lanes) or "echantillons" (sample by
    // sample). Empty before preparer(). For the tests and the benchmarks.
    const char* copie() const noexcept { return nomCopie; }

    // Advances one chain by one sample (N = channels listened to) and returns
    // its transient value in dB, within [-8, +12].
    template <int N>
    double detecter (Chaine& chaine, float* const* canaux, int index);

    // Values per position in the windows and in the block path's vectors: the
    // three chains and one unused lane.
    static constexpr std::size_t VOIES = 4;
    // The lane of each chain (full, low, high band) in those vectors; the
    // fourth lane repeats the full band.
    static constexpr std::size_t VOIE[3] = { 1, 0, 2 };

    // traiter() works in blocks of at most this many samples, one stage at a
    // time over the block.
    static constexpr int TAILLE_BLOC = 256;
    // What the block path reads of the smoothed settings, kept for every
    // sample of the block while they glide: rows of PAS_GLISSE values.
    enum Glisse
    {
        gMonteeLente,
        gDescenteLente,
        gFull,
        gLow,
        gHigh,
        gAttaque,
        gSustain, // times 1.5, as the gain formula uses it
        gMix,
        gSec, // 1 - mix
        gSortie, // linear output gain
        gClip,
        nbGlisses
    };
    static constexpr std::size_t PAS_GLISSE = static_cast<std::size_t> (TAILLE_BLOC) + VOIES;

    // Lookahead in samples; the plug-in's latency.
    std::atomic<std::int32_t> latence { 1 };

    double frequenceEchantillonnage() const noexcept { return frequence; }

    // The output stage's soft clip with weight Q (none at 0, all of it from 1),
    // and the float range kept for samples that were finite.
    static double ecreter (double y, double Q) noexcept;
    static double saturer (double y, double xd) noexcept;

private:
    enum Index
    {
        iAttaque,
        iSustain,
        iVitesse,
        iSortie,
        iMix,
        iClip,
        iFull,
        iLow,
        iHigh,
        nbValeurs
    };
    using Valeurs = std::array<double, nbValeurs>;

    // Per-block intermediate values, sized in preparer().
    struct Brouillon
    {
        std::vector<double> entrees; // the block's input as doubles, channels interleaved
        std::vector<double> redresses; // VOIES per sample: the chains' rectified inputs
        std::vector<double> nouveaux[3]; // per chain: the window maxima that changed, then their dB
        std::vector<std::int64_t> rangs; // per sample and chain: how many maxima changed so far
        std::vector<double> gains; // B, the applied gain
        std::vector<double> glisses; // while the settings glide: each sample's, by Glisse
        std::vector<float> retardes; // one channel's delayed input
    };

    // The block path, compiled once per instruction set (tags below) and
    // chosen in preparer() for the processor it runs on.
    struct JeuBase;
    struct JeuAvx2;
    using Bloc = void (Moteur::*) (float* const*, bool, int, float*) noexcept;
    template <typename Jeu>
    void traiterBloc (float* const* canaux, bool stereo, int n, float* gains) noexcept;
    template <typename Jeu>
    static const char* nomDuBloc() noexcept;

    static constexpr double ln10Sur20 = 0.11512925464970229;

    static Valeurs cibler (const Reglages& reglages) noexcept;
    bool entrer (float* const* canaux, int numCanaux, int numEchantillons, const Reglages& reglages) noexcept;
    void traiterEchantillon (float* const* canaux, bool stereo, int index, float* gains) noexcept;
    void calculerVitesse() noexcept;
    void calculerSortie() noexcept;
    void lisser() noexcept;
    void glisser (int n) noexcept;

    double frequence = 48000.0;
    double tempsLissage = 0.005;
    double coefLissage = 1.0;
    double coefMonteeRapide = 1.0;
    double coefDescenteRapide = 1.0;
    double coefMonteeLente = 1.0;
    double coefDescenteLente = 1.0;
    double gainSortie = 1.0;
    Chaine chaines[3];
    Valeurs actuels { 0.0, 0.0, 50.0, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0 };
    Valeurs cibles { 0.0, 0.0, 50.0, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0 };
    bool lissageEnCours = false;
    bool premierBloc = true;
    bool dernierEnStereo = true; // the channel count of the last call
    bool pret = false;
    std::uint64_t compteur = 0;
    std::int32_t position = 0;
    std::vector<float> retards[2];
    std::vector<double> valeursFenetre; // VOIES per position, the chain's bande as lane
    std::vector<double> suffixesFenetre; // VOIES per position, one position more
    Brouillon brouillon;
    Bloc bloc = nullptr;
    const char* nomCopie = "";
};

} // namespace tambrel
