// The engine's block path, steady settings and glides alike. One word per
// size: the processor hands traiter() a chunk (tranche) of at most
// TAILLE_TRANCHE (1024) samples; traiter() cuts it into blocks (bloc) of at
// most TAILLE_BLOC (256), each a call of traiterBloc here; a block runs in
// pieces (morceau) of MORCEAU (32) samples (in the AVX2 copy, 16 or 8 in
// blocks too short for three).
// Every stage computes what the sample-by-sample path computes, in the same
// order; the baseline copy gives the same bits but for the gain's exponential
// and the level's logarithm (the vector versions here); the AVX2 copy also
// fuses the multiply-adds of the envelopes and the glide (fusionner), which
// the float output does not show, and leaves the filters' unfused.
//
// Map of one block (detecter, then traiterBloc's end):
//   stage        runs on            lanes                       file
//   filters      piece k            2 bands x 2 channels        BlocFiltres.h
//   windows      piece k - 1        3 chains                    BlocFenetres.h
//   envelopes    piece k - 2        3 chains, then the gain B   BlocEnveloppes.h
//   output       the whole block    4 samples, or 1 with clip   sortir, here
//   lookahead    the whole block    memmove/memcpy of the lines traiterBloc
// The filters of piece k run beside the other two stages so that their long
// chains of dependent steps overlap and the windows' independent work fills
// the gaps. Without AVX (two-double halves) three stages need more registers
// than there are: the filters run beside the envelopes only (TROIS_ETAGES
// false) and each piece's windows run on their own.
//
// Variants, chosen once per block in traiterBloc, each with what it saves:
// bench_moteur's time with its simpler alternative over its own, AVX2 copy /
// baseline copy, the geometric mean of the cases it serves (runs alternated
// in one session; an alternative that changes nothing reads x0.97 to x1.03).
//   Stereo         two channels or one (the filters' lanes, the rectifier);
//                  mono as stereo, the left channel twice: x1.00 / x1.13
//   Mode pasAPas   while Attack, Sustain, Mix, Clip or Focus ease towards
//                  their targets (Lissage): the smoothing steps sample by
//                  sample in lanes; rows from Moteur::glisser instead:
//                  x1.78 / x1.27 (automatisation)
//   Mode lignes    while Speed or Output glide: each sample's coefficients
//                  from rows of LIGNE_GLISSE values (Glisse)
//   Mode fixe      settled settings: constants for the whole block; rows
//                  for every block instead: x1.33 / x1.21
//   Voie           Focus settled on one chain: that chain's lane is the
//                  transient value, with no weighted sum: x1.02 / x1.04
//   Faconne false  Attack and Sustain at 0, or Mix at 0: every gain is 1,
//                  the envelopes run for their state only: x1.07 / x1.14
//                  (neutre, mono_neutre)
//   TROIS_ETAGES   AVX only: two stages side by side instead: x1.00 and
//                  x1.05 in two sessions
//   AvecFenetres   beside the filters, the window stage on a whole piece,
//                  a piece cut by the block's end, or not at all; the bound
//                  on every piece instead: x0.94 and x1.02 over all cases,
//                  x1.06 and x1.08 on mono_neutre's 32-sample blocks
//   short pieces   AVX only, 16 or 8 samples in blocks under 96: whole
//                  pieces instead x1.08 (32-sample blocks)
//   sortir<Glisse> output gain and clip weight constant, or per sample (the
//                  rows exist only while the settings glide)
//   traverse       gains of 1, output gain 1, no clip: the delayed samples
//                  moved, x1.01 / x1.05 (neutre), and a subnormal kept
//                  under flush-to-zero, where x x 1 x 1 would flush it
// Folded back, the same bits and within noise: an output gain of exactly 1
// skipping its multiply (x0.97, x1.03 and x1.01 / x0.96 and x0.99 without),
// the baseline copy's half pieces in blocks under 64 (x0.90 to x0.97
// without). The piece size is one const value (tailleMorceau): a local set
// twice cost x1.07 (automatisation, 32-sample blocks).
// To measure a variant again: build its alternative and run bench_moteur
// --benchmark_filter='moteur/.*/0$' in turns with this build.
//
// This file is compiled once per instruction set; TAMBREL_COPIE names the copy
// it defines. It therefore defines nothing that another translation unit may
// define too: every function here has internal linkage, and it uses no inline
// function of the standard headers (the compiler would emit it here, built for
// AVX2, as a copy the linker may keep for every caller). It calls the C
// library's memcpy and memmove, defined once outside it.

#include "engine/BlocEnveloppes.h"
#include "engine/BlocFenetres.h"
#include "engine/BlocFiltres.h"
#include "engine/MoteurInterne.h"
#include "engine/VecteursMoteur.h"

#include <cstring>
#include <type_traits>

#ifndef TAMBREL_COPIE
#define TAMBREL_COPIE copieBase
#endif

namespace tambrel::interne
{

using namespace vecteurs;

namespace
{
// One block of the detection and gain, in pieces of MORCEAU samples, its
// stages a piece apart: the filters of one piece run beside the window
// maxima of the piece before and the envelopes of the piece before that, so
// that the filters' and the envelopes' long chains of dependent steps overlap
// and the window stage's independent work fills their gaps. With two-double
// halves, three stages side by side need more registers than there are: the
// filters run beside the envelopes only, and each piece's window maxima come
// in between.
constexpr std::size_t MORCEAU = 32;
static_assert (MORCEAU % (4 * VOIES) == 0);
#if defined(__AVX__)
constexpr bool TROIS_ETAGES = true;
#else
constexpr bool TROIS_ETAGES = false;
#endif

struct Rien
{
    template <int S>
    TAMBREL_EN_LIGNE void dansGroupe (std::size_t) noexcept
    {
    }
};

// Whether the window stage runs beside the filters: not at all, on a whole
// piece, or up to the block's end.
enum class AvecFenetres
{
    non,
    entieres,
    bornees
};

// What runs beside the j-th group of four of a piece's filters (see
// Filtrage::morceau): the envelopes (or Rien) from sample `debut` on, and the
// window stage from sample `fenetres` on, up to the block's end N.
template <typename E, AvecFenetres F>
struct ACote
{
    E& enveloppes;
    std::size_t debut;
    Fenetrage& fenetrage;
    std::size_t fenetres, N;

    template <int S>
    TAMBREL_EN_LIGNE void dansGroupe (std::size_t j) noexcept
    {
        enveloppes.template dansGroupe<S> (debut + j * VOIES);
        const std::size_t i = fenetres + j * VOIES + S;
        if (F == AvecFenetres::entieres || (F == AvecFenetres::bornees && i < N))
            fenetrage.etape (i);
    }
};

// The pieces of an N-sample block. Where the stages run a piece apart, short
// blocks in shorter pieces, so that most of them still overlap: three pieces
// at least. Two stages side by side keep whole pieces (halves ran slower).
constexpr std::size_t tailleMorceau (std::size_t N) noexcept
{
    if (! TROIS_ETAGES || N >= 3 * MORCEAU)
        return MORCEAU;
    return N >= 3 * MORCEAU / 2 ? MORCEAU / 2 : MORCEAU / 4;
}

// Which envelopes a block runs (see Enveloppes).
template <bool Faconne, Mode M, int Voie = -1>
struct Choix
{
};

template <bool Stereo, bool Faconne, Mode M, int Voie>
void detecter (Bloc& b, const Coefficients& c, const double* poids, const Gain& g, const Fenetres& w, Lissage& lissage,
               Choix<Faconne, M, Voie>) noexcept
{
    const auto N = static_cast<std::size_t> (b.n);
    Fenetrage fenetrage (b.chaines, b.fenetre, b.rangFenetre, b.redresses, w);
    using E = Enveloppes<Faconne, M, Voie>;
    E enveloppes (b.chaines, c, poids, g, w, b.glisses, lissage, b.gainSortie, b.B);
    Filtrage<Stereo> filtrage (b.chaines, b.canaux, b.redresses, b.garde);
    // Piece k covers [debut (k), fin (k)).
    const std::size_t morceau = tailleMorceau (N);
    const std::size_t groupes = morceau / VOIES;
    const std::size_t nbMorceaux = (N + morceau - 1) / morceau;
    const auto debut = [&] (std::size_t k) { return k * morceau; };
    const auto fin = [&] (std::size_t k) { return moindre (debut (k + 1), N); };
    const auto fenetres = [&] (std::size_t k) {
        fenetrage.commencer();
        fenetrage.morceau (debut (k), fin (k));
        fenetrage.terminer();
    };
    Rien rien;
    filtrage.morceau (0, fin (0), 0, rien);
    // Blocks of a few pieces only: the stages of a two-piece block would
    // still run mostly on their own, at the cost of two more loops.
    if (! TROIS_ETAGES || nbMorceaux < 3)
    {
        fenetres (0);
        for (std::size_t k = 1; k < nbMorceaux; ++k)
        {
            filtrage.morceau (debut (k), fin (k), groupes,
                              ACote<E, AvecFenetres::non> { enveloppes, debut (k - 1), fenetrage, 0, N });
            fenetres (k);
        }
    }
    else
    {
        // Every piece but the last is whole: the window stage beside the
        // filters needs no bound.
        fenetrage.commencer();
        filtrage.morceau (debut (1), fin (1), groupes, ACote<Rien, AvecFenetres::entieres> { rien, 0, fenetrage, 0, N });
        for (std::size_t k = 2; k < nbMorceaux; ++k)
        {
            fenetrage.terminer();
            fenetrage.commencer();
            filtrage.morceau (debut (k), fin (k), groupes,
                              ACote<E, AvecFenetres::entieres> { enveloppes, debut (k - 2), fenetrage, debut (k - 1), N });
        }
        fenetrage.terminer();
        // The last piece's window maxima beside the envelopes of the one before.
        fenetrage.commencer();
        ACote<E, AvecFenetres::bornees> dernieres { enveloppes, debut (nbMorceaux - 2), fenetrage, debut (nbMorceaux - 1), N };
        for (std::size_t j = 0; j < groupes; ++j)
        {
            dernieres.template dansGroupe<0> (j);
            dernieres.template dansGroupe<1> (j);
            dernieres.template dansGroupe<2> (j);
            dernieres.template dansGroupe<3> (j);
        }
        fenetrage.terminer();
    }
    std::size_t i = debut (nbMorceaux - 1);
    for (; i + VOIES <= N; i += VOIES)
        enveloppes.groupe (i);
    enveloppes.finir (i, N);
    filtrage.rendre (b.chaines);
    b.garde = filtrage.garde;
    fenetrage.rendre (b.rangFenetre);
}

// dest[i] = source[i] x output gain x B[i], soft-clipped with weight Q, a
// finite sample kept within the float range. The output gain and Q are
// `sorties[0]` and `clips[0]` for the whole block, or each sample's while the
// settings glide.
template <bool Glisse>
void sortir (const float* source, float* dest, const double* B, int n, const double* sorties, const double* clips) noexcept
{
    const auto un = [&] (int i) {
        const double xd = static_cast<double> (source[i]);
        const double y = xd * (Glisse ? sorties[i] : sorties[0]) * B[i];
        dest[i] = static_cast<float> (saturer (ecreter (y, Glisse ? clips[i] : clips[0]), xd));
    };
    int i = 0;
    // The soft clip's tanh stays in scalar code; without it, four at a time.
    bool clip = clips[0] > 0.0;
    if constexpr (Glisse)
        for (int j = 0; j < n; ++j)
            clip = clip || clips[j] > 0.0;
    if (! clip)
    {
        const V4 limite = v4 (MAX_FLOAT);
        for (; i + static_cast<int> (VOIES) <= n; i += static_cast<int> (VOIES))
        {
            F4 x;
            std::memcpy (&x, source + i, sizeof x);
            const V4 xd = enDoubles (x);
            const V4 y = xd * (Glisse ? charger (sorties + i) : v4 (sorties[0])) * charger (B + i);
            // Within the float range, if the input was: max and min let a
            // NaN through.
            const V4 borne = plusPetit (plusGrand (y, -limite), limite);
            const F4 sortie = enFloats (choisir (absolu (xd) <= limite, borne, y));
            std::memcpy (dest + i, &sortie, sizeof sortie);
        }
    }
    for (; i < n; ++i)
        un (i);
}

void traiterBloc (Bloc& b) noexcept
{
    const int n = b.n;
    const bool glisse = b.glisses != nullptr;
    double* const glisses = b.glisses;
    const Fenetres w { b.suffixesFenetre, b.nouveaux, b.rangs };
    float* const* const canaux = b.canaux;
    const Coefficients coefs { v4 (b.coefMonteeRapide), v4 (b.coefDescenteRapide), v4 (b.coefMonteeLente),
                               v4 (b.coefDescenteLente) };
    const double poids[3] = { b.full, b.low, b.high };
    const Gain gain { v4 (b.attaque), v4 (FACTEUR_SUSTAIN * b.sustain), v4 (b.mix), v4 (1.0 - b.mix) };
    double* const B = b.B;
    Lissage lissage { charger (b.valeurs), charger (b.valeurs + 4), charger (b.visees), charger (b.visees + 4),
                      v4 (b.coefLissage) };
    const auto avec = [&] (auto choix) {
        if (b.stereo)
            detecter<true> (b, coefs, poids, gain, w, lissage, choix);
        else
            detecter<false> (b, coefs, poids, gain, w, lissage, choix);
    };
    // The lane of the one chain that the weights take, if they stay so over
    // the block: settled, Focus weighs one chain by 1 and the others by 0.
    const bool poidsFixes = ! b.lissageInterne
                            || (b.valeurs[lisFull] == b.visees[lisFull] && b.valeurs[lisLow] == b.visees[lisLow]
                                && b.valeurs[lisHigh] == b.visees[lisHigh]);
    const auto seule = [&] (int k) {
        return poidsFixes && poids[k] == 1.0 && poids[(k + 1) % 3] == 0.0 && poids[(k + 2) % 3] == 0.0;
    };
    const auto parVoie = [&] (auto mode) {
        constexpr Mode M = decltype (mode)::value;
        if (seule (0))
            avec (Choix<true, M, voieFull> {});
        else if (seule (1))
            avec (Choix<true, M, voieLow> {});
        else if (seule (2))
            avec (Choix<true, M, voieHigh> {});
        else
            avec (Choix<true, M> {});
    };
    // Attack and Sustain at 0, or Mix at 0, leave every gain at exactly 1.
    const bool unite = ! b.lissageInterne && ! glisse && ((b.attaque == 0.0 && b.sustain == 0.0) || b.mix == 0.0);
    if (b.lissageInterne)
        parVoie (std::integral_constant<Mode, pasAPas> {});
    else if (glisse)
        avec (Choix<true, lignes> {});
    else if (unite)
        avec (Choix<false, fixe> {});
    else
        parVoie (std::integral_constant<Mode, fixe> {});
    if (b.lissageInterne)
    {
        ranger (b.valeurs, lissage.a);
        ranger (b.valeurs + 4, lissage.p);
        b.lissageInterne = lissage.enCours();
    }

    // The lookahead: each line holds its channel's last D inputs from
    // `position` on, and room for a block after them. The block's input goes
    // there, and its outputs come from the line, D samples back. When the
    // room runs out, the D samples move back to the line's start.
    const int D = b.latence;
    const bool tasser = b.position + D + n > b.capacite;
    const int p = tasser ? 0 : b.position;
    const auto octets = [] (int nombre) { return static_cast<std::size_t> (nombre) * sizeof (float); };
    // Gains of 1, the output gain at 1 and no clip: each output is its
    // delayed input, x x 1 x 1, whose float is x again. The samples are moved,
    // so a subnormal one passes unchanged under the caller's flush-to-zero.
    const bool traverse = unite && b.gainSortie == 1.0 && ! (b.clip > 0.0);
    for (int c = 0; c < (b.stereo ? 2 : 1); ++c)
    {
        float* const ligne = b.retards[c];
        float* const canal = canaux[c];
        if (tasser)
            std::memmove (ligne, ligne + b.position, octets (D));
        std::memcpy (ligne + p + D, canal, octets (n));
        if (traverse)
            std::memcpy (canal, ligne + p, octets (n));
        else if (glisse)
            sortir<true> (ligne + p, canal, B, n, glisses + gSortie * LIGNE_GLISSE, glisses + gClip * LIGNE_GLISSE);
        else
            sortir<false> (ligne + p, canal, B, n, &b.gainSortie, &b.clip);
    }
    b.position = p + n;

    if (b.gains != nullptr)
        for (int i = 0; i < n; ++i)
            b.gains[i] = static_cast<float> (B[i]);
}
} // namespace

#if defined(__AVX2__)
const Copie TAMBREL_COPIE { "avx2", &traiterBloc };
#elif defined(__SSE2__)
const Copie TAMBREL_COPIE { "sse2", &traiterBloc };
#else
const Copie TAMBREL_COPIE { "vecteurs", &traiterBloc };
#endif

} // namespace tambrel::interne
