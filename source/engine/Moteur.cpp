#include "engine/Moteur.h"
#include "engine/Tranches.h"
#include "vecteurs/Copies.h"

#include <algorithm>
#include <cmath>

namespace tambrel
{

using namespace interne;

namespace
{

// A setting within its parameter's range, its default in place of a NaN.
double nettoyer (double valeur, const Parametre& p) noexcept
{
    const double v = std::isnan (valeur) ? static_cast<double> (p.defaut) : valeur;
    return std::clamp (v, static_cast<double> (p.bas), static_cast<double> (p.haut));
}

// 0.7 and below untouched, then a tanh knee that joins with slope 1 and
// approaches 1.0 without reaching past it.
double adoucir (double y) noexcept
{
    const double a = std::abs (y);
    if (a <= 0.7)
        return y;
    // For y = 1.0: (1.0 - 0.7) / 0.3 = 1, tanh (1) is about 0.762, so c is about 0.928. A NaN
    // fails the test above and comes out as NaN.
    const double c = 0.7 + 0.3 * std::tanh ((a - 0.7) / 0.3);
    return y < 0.0 ? -c : c;
}

// One trapezoidal SVF step on one channel; returns the chain's band output.
double filtrer (Chaine& ch, int canal, double x) noexcept
{
    double& ic1 = ch.ic1[canal];
    double& ic2 = ch.ic2[canal];
    const double e = x - ic2;
    const double bp = ch.a1 * ic1 + ch.a2 * e;
    const double lp = ic2 + ch.a2 * ic1 + ch.a3 * e;
    // The trapezoidal update: the new state is twice the output less the old state. It needs the
    // old `ic1` and `ic2`, so both are worked out before either is stored.
    const double n1 = 2.0 * bp - ic1;
    const double n2 = 2.0 * lp - ic2;
    const double sortie = ch.bande == 1 ? lp : x - ch.k * bp - lp;

    // NaN or runaway input: reset to silence rather than ring forever.
    if (! (std::abs (n1) < GARDE_FILTRE) || ! (std::abs (n2) < GARDE_FILTRE))
    {
        // The negated comparisons send NaN here too, since it fails every `<`. Left in a state, it
        // would feed every later step.
        ic1 = 0.0;
        ic2 = 0.0;
    }
    else
    {
        // A decaying state would otherwise shrink into denormals, which are slow on many
        // processors.
        ic1 = std::abs (n1) < PLANCHER_FILTRE ? 0.0 : n1;
        ic2 = std::abs (n2) < PLANCHER_FILTRE ? 0.0 : n2;
    }
    // Computed before the reset, so it can still be NaN or infinite; `detecter` passes it through
    // `redresser` and then caps it.
    return sortie;
}

bool memes (const Reglages& a, const Reglages& b) noexcept
{
    return a.attaque == b.attaque && a.sustain == b.sustain && a.vitesse == b.vitesse && a.focus == b.focus
           && a.sortie == b.sortie && a.mix == b.mix && a.clip == b.clip;
}

double redresser (double v) noexcept
{
    const double r = std::abs (v);
    return std::isnan (r) ? 0.0 : r;
}

} // namespace

// A blend between none and all of the clip for Q between 0 and 1.
double interne::ecreter (double y, double Q) noexcept
{
    // The two ends skip the blend, so a full clip is exactly `adoucir` and no clip returns y bit
    // for bit. Between them, Q = 0.5 takes y = 1.0 to about 0.964.
    if (Q >= 1.0)
        return adoucir (y);
    if (Q > 0.0)
        return y + Q * (adoucir (y) - y);
    return y;
}

double interne::saturer (double y, double xd) noexcept
{
    // A gain can push a finite sample past the float range; it is then held at the limit with its
    // sign. If the delayed input xd was itself infinite or NaN, y passes unchanged.
    if (std::abs (y) > MAX_FLOAT && std::abs (xd) <= MAX_FLOAT)
        return std::copysign (MAX_FLOAT, y);
    return y;
}

void Moteur::preparer (double sampleRate, int, int)
{
    frequence = (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 48000.0;

    coefMonteeRapide = 1.0 - std::exp (-1.0 / (0.0004 * frequence));
    coefDescenteRapide = 1.0 - std::exp (-1.0 / (0.006 * frequence));

    for (int b = 0; b < 3; ++b)
    {
        Chaine& ch = chaines[b];
        ch.bande = b;
        const double fc = std::min (0.45 * frequence, b == 1 ? 150.0 : 2000.0);
        const double g = std::tan (PI * fc / frequence);
        ch.a1 = 1.0 / (1.0 + g * (g + ch.k));
        ch.a2 = g * ch.a1;
        ch.a3 = g * ch.a2;
    }
    const long long f = std::llround (0.025 * frequence);
    fenetre = f < 2 ? 1 : static_cast<std::size_t> (f);
    suffixesFenetre.assign ((fenetre + 1) * VOIES, 0.0);

    const long d = std::lround (0.0015 * frequence);
    const std::int32_t lat = d < 2 ? 1 : static_cast<std::int32_t> (d);
    latence.store (lat, std::memory_order_relaxed);
    for (auto& ligne : retards)
        ligne.assign (static_cast<std::size_t> (lat + 2 * TAILLE_BLOC), 0.0f);

    if (std::isfinite (tempsLissage) && tempsLissage > 0.0)
        coefLissage = 1.0 - std::exp (-1.0 / (frequence * tempsLissage));
    else
    {
        tempsLissage = 0.0;
        coefLissage = 1.0;
    }

    // Room for whole vectors past the block's end.
    brouillon.nouveaux.assign (3 * 2 * LISTE, 0.0);
    brouillon.redresses.assign (TAILLE_BLOC * VOIES, 0.0);
    brouillon.rangs.assign (TAILLE_BLOC * VOIES, 0);
    brouillon.gains.assign (TAILLE_BLOC + VOIES, 1.0);
    brouillon.glisses.assign (LIGNE_GLISSE * nbGlisses, 0.0);
    bloc = {};
    bloc.chaines = chaines;
    bloc.fenetre = fenetre;
    bloc.suffixesFenetre = suffixesFenetre.data();
    bloc.redresses = brouillon.redresses.data();
    bloc.nouveaux = brouillon.nouveaux.data();
    bloc.rangs = brouillon.rangs.data();
    bloc.B = brouillon.gains.data();
    bloc.retards[0] = retards[0].data();
    bloc.retards[1] = retards[1].data();
    bloc.latence = lat;
    bloc.capacite = static_cast<int> (retards[0].size());
    blocAJour = false;
#if defined(TAMBREL_AVX2)
    copieChoisie = &choisirCopie (copieBase, &copieAvx2);
#else
    copieChoisie = &copieBase;
#endif
    nomCopie = copieChoisie->nom;

    pret = true;
    for (auto& ch : chaines)
    {
        ch.ic1[0] = ch.ic1[1] = ch.ic2[0] = ch.ic2[1] = 0.0;
        ch.prefixe = 0.0;
        ch.dernierMax = -1.0;
        ch.dernierDb = ch.rapide = ch.lente = SILENCE_DB;
    }
    rangFenetre = 0;
    // Silence before the first sample: levels are never negative, so zeros
    // leave every window's maximum as it would be over the samples that exist.
    std::fill (suffixesFenetre.begin(), suffixesFenetre.end(), 0.0);
    position = 0;
    gardeActive = false;
    lissageEnCours = false;
    premierAppel = true;
    dernierEnStereo = true;
}

Moteur::Valeurs Moteur::cibler (const Reglages& r) noexcept
{
    Valeurs v {};
    v[iAttaque] = nettoyer (r.attaque, PARAMETRES[pAttaque]) / 100.0;
    v[iSustain] = nettoyer (r.sustain, PARAMETRES[pSustain]) / 100.0;
    v[iVitesse] = nettoyer (r.vitesse, PARAMETRES[pVitesse]);
    v[iSortie] = nettoyer (r.sortie, PARAMETRES[pSortie]);
    v[iMix] = nettoyer (r.mix, PARAMETRES[pMix]) / 100.0;
    v[iClip] = r.clip ? 1.0 : 0.0;
    v[iFull] = r.focus <= 0 ? 1.0 : 0.0;
    v[iLow] = r.focus == 1 ? 1.0 : 0.0;
    v[iHigh] = r.focus >= 2 ? 1.0 : 0.0;
    return v;
}

void Moteur::calculerVitesse() noexcept
{
    const double v = nettoyer (actuels[iVitesse], PARAMETRES[pVitesse]);
    const double s = std::exp ((50.0 - v) * LN3 / 50.0);
    coefMonteeLente = 1.0 - std::exp (-1.0 / (0.012 * s * frequence));
    coefDescenteLente = 1.0 - std::exp (-1.0 / (0.12 * s * frequence));
}

void Moteur::calculerSortie() noexcept { gainSortie = std::exp (actuels[iSortie] * LN10_SUR_20); }

// One sample's step of every setting towards its target. The flag stays up until all have arrived,
// and the exponentials are redone only if Speed or Output moved.
void Moteur::lisser() noexcept
{
    const double vitesseAvant = actuels[iVitesse];
    const double sortieAvant = actuels[iSortie];
    bool encore = false;
    for (int k = 0; k < nbValeurs; ++k)
    {
        double& a = actuels[static_cast<std::size_t> (k)];
        const double t = cibles[static_cast<std::size_t> (k)];
        a = a + (t - a) * coefLissage;
        // Speed and Output span far wider ranges than the other values, which stay within -1 to 1,
        // hence a threshold of their own.
        const double seuil = (k == iVitesse || k == iSortie) ? ACCROCHE_LISSAGE_VITESSE_SORTIE : ACCROCHE_LISSAGE;
        // A one-pole only approaches its target; landing on it exactly ends the glide and lets
        // `traiterBloc` test arrival with `==`.
        if (std::abs (t - a) < seuil)
            a = t;
        else
            encore = true;
    }
    lissageEnCours = encore;
    if (actuels[iVitesse] != vitesseAvant)
        calculerVitesse();
    if (actuels[iSortie] != sortieAvant)
        calculerSortie();
}

// Call it once per chain for each sample, before `rangFenetre` moves on: the chains share that
// index. Returns fast minus slow envelope in dB, positive on a rise and negative on a decay.
template <int N>
double Moteur::detecter (Chaine& ch, float* const* canaux, int index) noexcept
{
    // 1. Rectified level of the listened channels (the louder one in stereo).
    double r = 0.0;
    for (int c = 0; c < N; ++c)
    {
        const double x = static_cast<double> (canaux[c][index]);
        const double v = redresser (ch.bande == 0 ? x : filtrer (ch, c, x));
        if (c == 0 || v > r)
            r = v;
    }
    r = std::min (r, NIVEAU_MAX);

    // 2. Maximum over the last `fenetre` samples.
    const std::size_t voie = VOIE[std::clamp (ch.bande, 0, 2)];
    double* const suffixes = suffixesFenetre.data() + voie;
    const std::size_t rang = rangFenetre;
    // Rows up to `rang` hold this window block's levels, later rows the previous block's suffix
    // maxima. With a window of 4 and a previous block 5 1 3 2, the rows were left as 5 3 3 2.
    // After new levels 1 and 4, the prefix is 4 and row 2 gives 3: their maximum, 4, covers
    // exactly 3 2 1 4.
    suffixes[rang * VOIES] = r;
    ch.prefixe = rang == 0 ? r : std::max (ch.prefixe, r);
    double m;
    if (rang + 1 == fenetre)
    {
        // Segment complete: the window is exactly this segment. Its suffix
        // maxima serve the next segment's windows.
        m = ch.prefixe;
        double suite = 0.0;
        // Backwards and in place, once per window block, so the cost per sample stays constant on
        // average whatever the window's length.
        for (std::size_t j = fenetre; j-- > 0;)
        {
            suite = std::max (suite, suffixes[j * VOIES]);
            suffixes[j * VOIES] = suite;
        }
    }
    else
        m = std::max (suffixes[(rang + 1) * VOIES], ch.prefixe);

    // 3. Level in dB; the logarithm only when the held maximum changes.
    if (m != ch.dernierMax)
    {
        ch.dernierMax = m;
        ch.dernierDb = m > NIVEAU_SILENCE ? 20.0 * std::log10 (m) : SILENCE_DB;
    }
    const double L = ch.dernierDb;

    // 4. Fast and slow envelopes.
    double f;
    if (L > ch.rapide)
        f = std::max (ch.rapide + (L - ch.rapide) * coefMonteeRapide, L - RETARD_MAX_RAPIDE_DB);
    else
        f = ch.rapide + (L - ch.rapide) * coefDescenteRapide;

    const double coef = L > ch.lente ? coefMonteeLente : coefDescenteLente;
    double s = ch.lente + (L - ch.lente) * coef;

    // On a steady level both envelopes end exactly on L, so the difference is exactly 0 and the
    // gain needs no exponential.
    if (std::abs (L - f) < ACCROCHE_DB)
        f = L;
    if (std::abs (L - s) < ACCROCHE_DB)
        s = L;

    // Ties the slow envelope to the fast one, which bounds the returned difference on both sides.
    // The clamped value is what is stored, so the next sample starts from it.
    if (s < f - LENTE_SOUS_RAPIDE_DB)
        s = f - LENTE_SOUS_RAPIDE_DB;
    else if (s > f + LENTE_SUR_RAPIDE_DB)
        s = f + LENTE_SUR_RAPIDE_DB;

    ch.rapide = f;
    ch.lente = s;
    return f - s;
}

bool Moteur::entrer (float* const* canaux, int numCanaux, int numEchantillons, const Reglages& reglages) noexcept
{
    if (numEchantillons <= 0 || numCanaux <= 0 || ! pret || canaux == nullptr || canaux[0] == nullptr
        || (numCanaux != 1 && canaux[1] == nullptr))
        return false;

    // Mono calls feed neither the right delay line nor the right channel's
    // filters: what they hold is audio from before, out of step with the
    // shared position. Back to stereo, they start again from silence.
    const bool stereo = numCanaux != 1;
    if (stereo && ! dernierEnStereo)
    {
        std::fill (retards[1].begin(), retards[1].end(), 0.0f);
        for (auto& ch : chaines)
            ch.ic1[1] = ch.ic2[1] = 0.0;
    }
    dernierEnStereo = stereo;

    // A record equal to the last one, field by field (so without a NaN),
    // gives the targets that call left: nothing to clean or compare.
    if (! premierAppel && memes (reglages, derniersReglages))
        return true;
    derniersReglages = reglages;
    blocAJour = false; // new targets, or the first; a glide moves the rest
    const Valeurs nouvelles = cibler (reglages);
    if (premierAppel)
    {
        cibles = nouvelles;
        actuels = nouvelles;
        calculerVitesse();
        calculerSortie();
        premierAppel = false;
        lissageEnCours = false;
    }
    else
    {
        for (int k = 0; k < nbValeurs; ++k)
        {
            // A NaN comparison counts as a change.
            if (! (nouvelles[static_cast<std::size_t> (k)] == cibles[static_cast<std::size_t> (k)]))
            {
                cibles = nouvelles;
                lissageEnCours = true;
                break;
            }
        }
    }
    return true;
}

void Moteur::traiter (float* const* canaux, int numCanaux, int numEchantillons, const Reglages& reglages, float* gains)
{
    if (! entrer (canaux, numCanaux, numEchantillons, reglages))
        return;

    const bool stereo = numCanaux != 1;
    decouper (numEchantillons, TAILLE_BLOC, [&] (int debut, int n) {
        float* canauxBloc[2] = { canaux[0] + debut, stereo ? canaux[1] + debut : nullptr };
        traiterBloc (canauxBloc, stereo, n, gains == nullptr ? nullptr : gains + debut);
    });
}

void Moteur::traiterBloc (float* const* canaux, bool stereo, int n, float* gains) noexcept
{
    // A glide of Speed or Output is stepped through first: the detection
    // needs each sample's slow-envelope coefficients. The block path steps
    // any other glide itself.
    const bool glisse = lissageEnCours;
    const bool lissageInterne = glisse && actuels[iVitesse] == cibles[iVitesse] && actuels[iSortie] == cibles[iSortie];
    if (glisse && ! lissageInterne)
        glisser (n);
    // The settings the block path steps, in the order of interne::Lisse.
    static constexpr Index lisses[] = { iAttaque, iSustain, iMix, iClip, iFull, iLow, iHigh };
    interne::Bloc& b = bloc;
    b.canaux = canaux;
    b.stereo = stereo;
    b.n = n;
    b.gains = gains;
    b.rangFenetre = rangFenetre;
    b.position = position;
    b.garde = gardeActive;
    b.glisses = glisse ? brouillon.glisses.data() : nullptr;
    b.lissageInterne = lissageInterne;
    // Steady settings stay in the record from one call to the next; a glide
    // moves them during the call, so the call after it fills them again.
    if (glisse || ! blocAJour)
    {
        b.coefMonteeRapide = coefMonteeRapide;
        b.coefDescenteRapide = coefDescenteRapide;
        b.coefMonteeLente = coefMonteeLente;
        b.coefDescenteLente = coefDescenteLente;
        b.attaque = actuels[iAttaque];
        b.sustain = actuels[iSustain];
        b.mix = actuels[iMix];
        b.full = actuels[iFull];
        b.low = actuels[iLow];
        b.high = actuels[iHigh];
        b.gainSortie = gainSortie;
        b.clip = actuels[iClip];
        b.coefLissage = coefLissage;
        for (std::size_t k = 0; k < std::size (lisses); ++k)
        {
            b.valeurs[k] = actuels[static_cast<std::size_t> (lisses[k])];
            b.visees[k] = cibles[static_cast<std::size_t> (lisses[k])];
        }
        b.valeurs[lisVide] = b.visees[lisVide] = 0.0;
    }
    blocAJour = ! glisse;
    copieChoisie->traiter (b);
    rangFenetre = b.rangFenetre;
    position = b.position;
    gardeActive = b.garde;
    if (lissageInterne)
    {
        lissageEnCours = b.lissageInterne;
        for (std::size_t k = 0; k < std::size (lisses); ++k)
            actuels[static_cast<std::size_t> (lisses[k])] = b.valeurs[k];
    }
}

// The settings' glide over the next n samples, one step per sample as the
// reference takes it, with what the block path reads of each step kept.
void Moteur::glisser (int n) noexcept
{
    const auto ligne = [this] (int k) { return brouillon.glisses.data() + static_cast<std::size_t> (k) * LIGNE_GLISSE; };
    for (std::size_t i = 0; i < static_cast<std::size_t> (n); ++i)
    {
        if (lissageEnCours)
            lisser();
        ligne (gMonteeLente)[i] = coefMonteeLente;
        ligne (gDescenteLente)[i] = coefDescenteLente;
        ligne (gFull)[i] = actuels[iFull];
        ligne (gLow)[i] = actuels[iLow];
        ligne (gHigh)[i] = actuels[iHigh];
        ligne (gAttaque)[i] = actuels[iAttaque];
        ligne (gSustain)[i] = FACTEUR_SUSTAIN * actuels[iSustain];
        ligne (gMix)[i] = actuels[iMix];
        ligne (gSec)[i] = 1.0 - actuels[iMix];
        ligne (gSortie)[i] = gainSortie;
        ligne (gClip)[i] = actuels[iClip];
    }
    // The last group of four reads past the block: the last sample's again.
    for (int k = 0; k < nbGlisses; ++k)
        std::fill (ligne (k) + n, ligne (k) + n + VOIES, ligne (k)[n - 1]);
}

void Moteur::traiterReference (float* const* canaux, int numCanaux, int numEchantillons, const Reglages& reglages, float* gains)
{
    if (! entrer (canaux, numCanaux, numEchantillons, reglages))
        return;
    for (int i = 0; i < numEchantillons; ++i)
        traiterEchantillon (canaux, numCanaux != 1, i, gains);
}

void Moteur::traiterEchantillon (float* const* canaux, bool stereo, int i, float* gains) noexcept
{
    if (lissageEnCours)
        lisser();

    const double t0 = stereo ? detecter<2> (chaines[0], canaux, i) : detecter<1> (chaines[0], canaux, i);
    const double t1 = stereo ? detecter<2> (chaines[1], canaux, i) : detecter<1> (chaines[1], canaux, i);
    const double t2 = stereo ? detecter<2> (chaines[2], canaux, i) : detecter<1> (chaines[2], canaux, i);
    rangFenetre = rangFenetre + 1 == fenetre ? 0 : rangFenetre + 1;
    const double T = t0 * actuels[iFull] + t1 * actuels[iLow] + t2 * actuels[iHigh];

    const double gainDb = actuels[iAttaque] * std::max (T, 0.0) + FACTEUR_SUSTAIN * actuels[iSustain] * std::max (-T, 0.0);
    // exp(0) is exactly 1: skip the call on the many samples with no shaping.
    const double g = gainDb == 0.0 ? 1.0 : std::exp (gainDb * LN10_SUR_20);
    const double M = actuels[iMix];
    const double B = g == 1.0 ? 1.0 : g * M + (1.0 - M);
    const double Q = actuels[iClip];

    // The line's last place is taken: its samples move back to the start.
    const auto D = static_cast<std::size_t> (latence.load (std::memory_order_relaxed));
    if (static_cast<std::size_t> (position) + D == retards[0].size())
    {
        for (auto& ligne : retards)
            std::copy (ligne.begin() + position, ligne.end(), ligne.begin());
        position = 0;
    }
    for (int c = 0; c < (stereo ? 2 : 1); ++c)
    {
        float& echantillon = canaux[c][i];
        float* const ligne = retards[c].data() + position;
        const double xd = static_cast<double> (ligne[0]);
        ligne[D] = echantillon;
        echantillon = static_cast<float> (saturer (ecreter (xd * gainSortie * B, Q), xd));
    }

    ++position;
    if (gains != nullptr)
        gains[i] = static_cast<float> (B);
}

} // namespace tambrel
