#pragma once

// What the engine's two paths share and its users do not need: the numbers
// that set its sound, the detection chain's state, the lanes of the block
// path's vectors and the layout of its glide rows.

#include <cstddef>
#include <cstdint>
#include <limits>

namespace tambrel::interne
{

// The engine's numbers. Each is written here only; the sample-by-sample path
// and the block path read them from here.

// Mathematical constants: 10^(dB/20) = exp (dB × LN10_SUR_20).
constexpr double LN10_SUR_20 = 0.11512925464970229;
constexpr double LN3 = 1.0986122886681098;
constexpr double PI = 3.141592653589793;
constexpr double RACINE_DEUX = 1.4142135623730951;

// Rectified levels above this are clamped, so that one wild sample cannot
// hold the 25 ms window far above the music.
constexpr double NIVEAU_MAX = 1000000.0;
// A window maximum at or below this is silence and reads SILENCE_DB, the level
// the envelopes start from.
constexpr double NIVEAU_SILENCE = 1e-15;
constexpr double SILENCE_DB = -300.0;

// On a rise the fast envelope never lags the level by more than this many dB:
// a hit out of silence reaches the detector at once.
constexpr double RETARD_MAX_RAPIDE_DB = 30.0;
// The slow envelope is held within this many dB below and above the fast one,
// which bounds the transient value T to [-8, +12] dB.
constexpr double LENTE_SOUS_RAPIDE_DB = 12.0;
constexpr double LENTE_SUR_RAPIDE_DB = 8.0;
// An envelope this close to the level takes it exactly: on a held note both
// reach it, T is 0 and the gain exactly 1.
constexpr double ACCROCHE_DB = 1e-9;

// A smoothed setting this close to its target takes it: Speed and Output
// (whose changes cost exponentials) from further away than the others.
constexpr double ACCROCHE_LISSAGE = 1e-7;
constexpr double ACCROCHE_LISSAGE_VITESSE_SORTIE = 1e-5;

// Sustain acts on tails, where T reaches only -8 dB: times 1.5 it spans the
// same 12 dB as Attack does on onsets.
constexpr double FACTEUR_SUSTAIN = 1.5;

// A filter state this large (NaN or runaway input) resets that channel's
// filter to silence rather than let it ring; states smaller than
// PLANCHER_FILTRE flush to 0 so that denormal numbers never build up.
constexpr double GARDE_FILTRE = 1e15;
constexpr double PLANCHER_FILTRE = 1e-25;

// The float range, kept for output samples whose input was finite.
constexpr double MAX_FLOAT = static_cast<double> (std::numeric_limits<float>::max());

// One detection chain: an optional state-variable filter feeding a 25 ms
// sliding maximum and the fast/slow envelope pair.
struct Chaine
{
    std::int32_t bande = 0; // 0 full band, 1 low-pass output, 2 high-pass output
    double k = RACINE_DEUX; // damping: Butterworth
    double a1 = 1.0, a2 = 0.0, a3 = 0.0;
    double ic1[2] = { 0.0, 0.0 };
    double ic2[2] = { 0.0, 0.0 };
    // The running maximum of the current block of the sliding window (see
    // Moteur::suffixesFenetre).
    double prefixe = 0.0;
    double dernierMax = -1.0;
    double dernierDb = SILENCE_DB;
    double rapide = SILENCE_DB;
    double lente = SILENCE_DB;
};

// The block path's vectors of chains hold four lanes: the low band, the full
// band, the high band and the full band again. The low and high lanes are
// where the filters' left-channel lanes already are (basGauche, hautGauche),
// so that the rectified inputs take their places with one shuffle; the spare
// lane repeats the full band. The sliding windows keep the same layout.
constexpr std::size_t VOIES = 4;
constexpr std::size_t voieLow = 0, voieFull = 1, voieHigh = 2, voieFullBis = 3;
// The lane of each chain, by chain index (full, low, high band).
constexpr std::size_t VOIE[3] = { voieFull, voieLow, voieHigh };

// The lanes of the block path's filter vectors: both bands on both channels.
constexpr std::size_t basGauche = 0, basDroite = 1, hautGauche = 2, hautDroite = 3;

// traiter() works in blocks of at most this many samples, one stage at a time
// over the block.
constexpr int TAILLE_BLOC = 256;

// What the block path reads of the smoothed settings, kept for every sample of
// the block while they glide: rows of LIGNE_GLISSE values, one row per entry.
enum Glisse
{
    gMonteeLente,
    gDescenteLente,
    gFull,
    gLow,
    gHigh,
    gAttaque,
    gSustain, // times FACTEUR_SUSTAIN, as the gain formula uses it
    gMix,
    gSec, // 1 - mix
    gSortie, // linear output gain
    gClip,
    nbGlisses
};
// The settings the block path steps itself (see Bloc::lissageInterne), as it
// holds them.
enum Lisse
{
    lisAttaque,
    lisSustain,
    lisMix,
    lisClip,
    lisFull,
    lisLow,
    lisHigh,
    lisVide, // always 0
    nbLisses
};

// The length of a Glisse row: a block and one vector more, as the last group
// of four may read past the block.
constexpr std::size_t LIGNE_GLISSE = static_cast<std::size_t> (TAILLE_BLOC) + VOIES;

// A block's list of the window maxima that changed, of one chain: the level it
// starts at, one entry per sample at most, and a vector more, which the dB
// conversion may write past the last entry.
constexpr std::size_t LISTE = static_cast<std::size_t> (TAILLE_BLOC) + VOIES + 1;

// One call of the block path on at most TAILLE_BLOC samples: everything it
// reads and writes, as plain pointers and numbers. Each copy of the block path
// is compiled for its own instruction set and must call no function that
// another translation unit may also define (an inline function of a header
// with external linkage, of which the linker keeps one copy for all): the
// engine hands it everything through this record.
struct Bloc
{
    float* const* canaux;
    bool stereo;
    int n;
    float* gains; // the caller's gain trace, or null
    Chaine* chaines;
    // The sliding maximum (see Moteur::suffixesFenetre); rangFenetre is updated.
    std::size_t fenetre, rangFenetre;
    double* suffixesFenetre;
    // Scratch (see Moteur::Brouillon).
    double* redresses;
    double* nouveaux;
    std::int64_t* rangs;
    double* B;
    // Each sample's smoothed settings (Glisse rows) while they glide, else
    // null. With lissageInterne, the block path writes the rows it uses
    // itself.
    double* glisses;
    // The lookahead lines (see Moteur::retards), `capacite` samples each;
    // `position` is updated.
    float* retards[2];
    int latence, capacite;
    std::int32_t position;
    // The settings as they stand (used when they do not glide).
    double coefMonteeRapide, coefDescenteRapide, coefMonteeLente, coefDescenteLente;
    double attaque, sustain, mix, full, low, high, gainSortie, clip;
    // In: the settings glide with Speed and Output at their targets, and the
    // block path steps the others itself, one step per sample as the
    // reference takes it, from their values and targets (in the order of
    // Lisse). Out: whether they still glide.
    bool lissageInterne;
    double coefLissage;
    double valeurs[nbLisses], visees[nbLisses];
    // In: whether the filters' guards acted at the end of the block before, so
    // that this block starts with the guarded filters. Out: the same for this one.
    bool garde;
};

// A copy of the block path: its name, and its entry point.
struct Copie
{
    const char* nom;
    void (*traiter) (Bloc&) noexcept;
};
extern const Copie copieBase;
extern const Copie copieAvx2;

// The output stage's soft clip with weight Q (none at 0, all of it from 1).
double ecreter (double y, double Q) noexcept;
// y, or the float range's edge with y's sign when y is past it and the
// delayed input xd was not: a finite sample stays finite.
double saturer (double y, double xd) noexcept;

} // namespace tambrel::interne
