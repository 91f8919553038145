#pragma once

#include "engine/MoteurInterne.h"
#include "engine/Reglages.h"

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
    // Sizes the windows and delay lines for the sample rate and resets all
    // state. The block size and channel count are not used: the delay lines
    // always exist for two channels and traiter() takes any length. It
    // allocates, so it runs where the host prepares the plug-in, never on the
    // audio thread, and never during traiter(). An unusable rate is treated as
    // 48 kHz.
    void preparer (double sampleRate, int blockSize, int numChannels);

    // Shapes numEchantillons samples of one or two channels in place. The count
    // may change from call to call: back to stereo after mono calls, the right
    // channel starts again from silence, as after preparer(). If `gains`
    // is not null it receives the linear gain applied to each sample (Mix
    // included, output gain and clip excluded). Real-time safe; ignores calls
    // before preparer() or with missing channels.
    void traiter (float* const* canaux, int numCanaux, int numEchantillons, const Reglages& reglages, float* gains);

    // The same processing one sample at a time in plain scalar code: the
    // reference that traiter()'s block path matches to within one float ulp
    // (bit for bit in the baseline copy but for the gain's exponential and the
    // level's logarithm; the AVX2 copy also fuses multiply-adds).
    void traiterReference (float* const* canaux, int numCanaux, int numEchantillons, const Reglages& reglages, float* gains);

    // Which copy of the block path preparer() chose: "avx2" (AVX2 and FMA), "sse2" (x86-64's
    // baseline, its lanes in two-double halves) or "vecteurs" (another
    // processor's baseline). Empty before preparer(). For the tests and the
    // benchmarks.
    const char* copie() const noexcept { return nomCopie; }

    // Lookahead in samples; the plug-in's latency.
    std::atomic<std::int32_t> latence { 1 };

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
        std::vector<double> redresses; // VOIES per sample: the chains' rectified inputs
        std::vector<double> nouveaux; // per chain, 2 x LISTE: the window maxima that changed in dB, then as they are
        std::vector<std::int64_t> rangs; // per sample and chain: how many maxima changed so far
        std::vector<double> gains; // B, the applied gain
        std::vector<double> glisses; // while the settings glide: each sample's, by Glisse
    };

    // The block path on one block of at most TAILLE_BLOC samples, by the copy
    // preparer() chose for the processor it runs on.
    void traiterBloc (float* const* canaux, bool stereo, int n, float* gains) noexcept;

    using Chaine = interne::Chaine;

    // Advances one chain by one sample (N = channels listened to) and returns
    // its transient value in dB, within [-8, +12]. The caller then advances
    // rangFenetre, once for the three chains.
    template <int N>
    double detecter (Chaine& chaine, float* const* canaux, int index) noexcept;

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
    Valeurs actuels = cibler (Reglages {}); // the parameters' defaults
    Valeurs cibles = actuels;
    Reglages derniersReglages; // the last call's record, once premierAppel is false
    bool lissageEnCours = false;
    bool premierAppel = true;
    bool dernierEnStereo = true; // the channel count of the last call
    bool pret = false;
    // The lookahead lines, one per channel: the last `latence` inputs, oldest
    // first, from `position` on, then room for a block's input (TAILLE_BLOC
    // samples at least), so that a block moves its samples in and out in one
    // piece each. The samples move back to the start when the room runs out.
    std::int32_t position = 0;
    std::vector<float> retards[2];
    // Sliding maximum over `fenetre` samples, by segments of `fenetre`: for
    // the previous segment the maximum from each position to its end, and each
    // chain's running maximum of the current segment (its prefixe). The
    // window's maximum is then max (suffixes[rangFenetre + 1], prefixe): two
    // comparisons per sample and one backward pass per segment, with no
    // data-dependent loop. A position's suffix maximum is read one sample
    // before that position's new value takes its place, so one array holds
    // both segments (half the memory the loop walks through). The three chains
    // side by side, in their lanes.
    std::size_t fenetre = 1;
    std::size_t rangFenetre = 0; // position in the current segment
    std::vector<double> suffixesFenetre; // VOIES per position, one position more (always 0)
    Brouillon brouillon;
    bool gardeActive = false; // the filters' guards acted in the last block (see interne::Bloc)
    // The block path's record: its buffers set in preparer(), the settings it
    // reads filled again only when they may have changed since the last call.
    interne::Bloc bloc {};
    bool blocAJour = false;
    const interne::Copie* copieChoisie = nullptr;
    const char* nomCopie = "";
};

} // namespace tambrel
