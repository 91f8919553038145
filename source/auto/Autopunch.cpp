/*
 * Turns a recording and a track name into seven parameter values and a one-line summary.
 * analyser() measures the sound, lets choisir() pick a profile, takes that profile's row from a
 * table, then plays the recording through a new engine to decide whether the clip goes on. The
 * stop flag reaches both long steps, but neither reports being cut short, so analyser() reads the
 * flag again before it fills in any values.
 */
#include "auto/Autopunch.h"

#include "auto/Classeur.h"
#include "commun/Ecriture.h"
#include "ids/Ids.h"
#include "engine/Tranches.h"
#include "engine/Moteur.h"

#include <cmath>

namespace tambrel::autopunch
{

namespace
{
using velmoro::mixauto::Categorie;

// Judges by sound alone. Neutral measurements (tenue 1, montee 0, graves 0) are not percussive and
// end as voixInstrument, which is where a silent or very short recording lands.
Profil profilDuSon (const Mesures& m)
{
    const bool percussif = m.tenue < 0.55 && m.montee >= 12.0;
    if (! percussif)
        return m.graves >= 0.5 ? Profil::basse808 : Profil::voixInstrument;
    // A hit with a heavy low end is a kick if little else sounds or if the rest arrives with the
    // low peaks. With graves 0.6, mediums 0.25 and aigus 0.15, coincidence 0.8 gives kick and 0.5
    // gives batterie.
    if (m.graves >= 0.5)
        return (m.mediums + m.aigus < 0.15 || m.coincidence >= 0.7) ? Profil::kick : Profil::batterie;
    if (m.graves >= 0.15 && m.coincidence < 0.7)
        return Profil::batterie;
    return m.aigus > m.mediums ? Profil::charleyPercu : Profil::caisseClaire;
}

// nearbyint() rounds halves to even in the default rounding mode, so 12.5 shows as 12; lround()
// alone would give 13.
std::string pourcent (float v) { return velmoro::texte::pourcentEntier (std::lround (std::nearbyint (v))); }

std::string rogner (const std::string& s)
{
    const char* blancs = " \t\n\r\f\v";
    // A blank name has to stop at the test below, since substr() throws when its start is npos.
    const auto debut = s.find_first_not_of (blancs);
    if (debut == std::string::npos)
        return {};
    return s.substr (debut, s.find_last_not_of (blancs) - debut + 1);
}

// The engine's peak on a scratch copy, as it would play with these settings.
float crete (const juce::AudioBuffer<float>& x, double fs, const Reglages& r, const std::atomic<bool>* annule)
{
    const int canaux = std::min (x.getNumChannels(), 2);
    const int n = x.getNumSamples();
    juce::AudioBuffer<float> copie (canaux, n);
    for (int c = 0; c < canaux; ++c)
        if (x.hasBeenCleared())
            copie.clear (c, 0, n);
        else
            copie.copyFrom (c, 0, x, c, 0, n);

    Moteur moteur;
    moteur.preparer (fs, TAILLE_TRANCHE, canaux);
    float pic = 0.0f;
    decouper (n, TAILLE_TRANCHE, [&] (int debut, int longueur) {
        // Leaves the lambda, not crete(): the peak found so far is still returned, so a caller
        // must test the flag before relying on it.
        if (annule != nullptr && annule->load (std::memory_order_relaxed))
            return;
        float* ptr[2] = { copie.getWritePointer (0) + debut, canaux > 1 ? copie.getWritePointer (1) + debut : nullptr };
        moteur.traiter (ptr, canaux, longueur, r, nullptr);
        for (int c = 0; c < canaux; ++c)
            pic = std::max (pic, copie.getMagnitude (c, debut, longueur));
    });
    return pic;
}
} // namespace

Choix choisir (const Mesures& m, const std::string& piste)
{
    const Choix duSon { profilDuSon (m), true };
    const auto nom = rogner (piste);
    if (nom.empty())
        return duSon;
    // A recognised name outranks the sound, apart from the low-band check on kicks and basses:
    // "Kick" with graves 0.05 goes back to the sound's profile, and auSon is then true. Bus and
    // unknown names end there too.
    switch (velmoro::mixauto::classer (nom))
    {
        case Categorie::kick:
            return m.graves < 0.1 ? duSon : Choix { Profil::kick, false };
        case Categorie::basse:
        case Categorie::sub808:
            return m.graves < 0.1 ? duSon : Choix { Profil::basse808, false };
        case Categorie::caisseClaire:
            return { Profil::caisseClaire, false };
        case Categorie::percussions:
            return { Profil::charleyPercu, false };
        case Categorie::batterie:
            return { Profil::batterie, false };
        case Categorie::voix:
        case Categorie::choeurs:
        case Categorie::lead:
        case Categorie::nappe:
        case Categorie::effets:
            return { Profil::voixInstrument, false };
        case Categorie::inconnu:
        case Categorie::bus:
            break;
    }
    return duSon;
}

Reglages reglagesDe (Profil p)
{
    struct Ligne
    {
        float attaque, sustain, vitesse;
        int focus;
    };
    // One row per Profil in the enum's order, as in libelle(): basse808 is 4 and reads { 10, -20,
    // 40, 1 }. Moving or adding a profile means changing both tables.
    static const Ligne table[] = { { 30, -15, 60, 1 }, { 25, -10, 70, 0 }, { 15, 0, 60, 0 },
                                   { 15, 0, 60, 0 },   { 10, -20, 40, 1 }, { 10, 0, 50, 0 } };
    const auto& l = table[static_cast<int> (p)];
    Reglages r;
    r.attaque = l.attaque;
    r.sustain = l.sustain;
    r.vitesse = l.vitesse;
    r.focus = l.focus;
    r.sortie = 0.0f;
    r.mix = 100.0f;
    r.clip = false;
    return r;
}

const char* libelle (Profil p)
{
    static const char* const libelles[] = { "Kick",        "Caisse claire",    "Batterie", "Charley / percu",
                                            "Basse / 808", "Voix / instrument" };
    return libelles[static_cast<int> (p)];
}

std::string resumer (const Choix& choix, const Reglages& r)
{
    std::string s = libelle (choix.profil);
    if (choix.auSon)
        s += " (reconnu au son)";
    s += " : Attack " + pourcent (r.attaque);
    if (std::nearbyint (r.sustain) != 0.0f)
    {
        s += ", Sustain " + pourcent (r.sustain);
        if (choix.profil == Profil::basse808)
            s += " (une queue plus courte)";
    }
    // Fixed text that matches vitesse in the caisseClaire row; the two have to change together.
    if (choix.profil == Profil::caisseClaire)
        s += ", Speed 70";
    if (r.focus == 1)
        s += choix.profil == Profil::kick ? ", Focus Low (le corps)" : ", Focus Low";
    if (r.clip)
        s += " · Clip en service";
    return s;
}

velmoro::autoreglage::Resultat calculer (const juce::AudioBuffer<float>& x, double fs, const std::string& piste,
                                         const std::atomic<bool>* annule)
{
    return analyser (x, fs, piste, annule).resultat;
}

Analyse analyser (const juce::AudioBuffer<float>& x, double fs, const std::string& piste, const std::atomic<bool>* annule)
{
    Analyse analyse;
    auto& resultat = analyse.resultat;
    if (x.getNumChannels() == 0 || x.getNumSamples() == 0)
    {
        resultat.messageErreur = "je n'ai rien entendu";
        return analyse;
    }

    const auto annulee = [annule] { return annule != nullptr && annule->load(); };
    const auto choix = choisir (mesurer (x, fs, annule), piste);
    auto r = reglagesDe (choix.profil);
    const float pic = annulee() ? 0.0f : crete (x, fs, r, annule);
    if (annulee())
    {
        resultat.messageErreur = "analyse annulée";
        return analyse;
    }
    // The run above had the clip off. A peak above about 0.966 turns it on: 0.97 is -0.26 dB, 0.95
    // is -0.45 dB. The floor keeps log10() away from zero.
    if (20.0 * std::log10 (std::max (1e-12, static_cast<double> (pic))) > -0.3)
        r.clip = true;

    resultat.valeurs = { { IDS[pAttaque], r.attaque },        { IDS[pSustain], r.sustain },
                         { IDS[pVitesse], r.vitesse },        { IDS[pFocus], static_cast<float> (r.focus) },
                         { IDS[pSortie], r.sortie },          { IDS[pMix], r.mix },
                         { IDS[pClip], r.clip ? 1.0f : 0.0f } };
    resultat.resume = resumer (choix, r);
    analyse.choix = choix;
    return analyse;
}

} // namespace tambrel::autopunch
