/*
 * Gathers the sounding part of an audio file and runs the Auto analysis on it. lireEcoute loads a
 * bounded start of the file, ecouterSixSecondes keeps its sounding blocks, and analyser passes
 * them on and turns an error message into an Erreur. Give the reading and the listening the same
 * `bloc`, since the length read allows for one block of that size.
 */
#include "Ecoute.h"

#include "auto/Auto.h"
#include "auto/Autopunch.h"
#include "Erreur.h"
#include "Texte.h"

#include <cmath>

namespace tambrel::outil
{

juce::AudioBuffer<float> ecouterSixSecondes (const Audio& audio, int bloc)
{
    const int canaux = audio.canaux.getNumChannels(), n = audio.canaux.getNumSamples();
    using Regles = velmoro::autoreglage::Auto;
    const int capacite = Regles::capaciteEcoute (audio.frequence);
    const auto limite = static_cast<long long> (Regles::LIMITE_ECOUTE_S * audio.frequence);
    // The file must hold the button's minimum of sound itself: looping a
    // click to six seconds would only make up sound that is not there.
    int sonores = 0;
    for (int debut = 0; debut < n; debut += bloc)
        if (Regles::sonore (audio.canaux, debut, std::min (bloc, n - debut)))
            sonores += std::min (bloc, n - debut);
    if (sonores < Regles::minimumEcoute (audio.frequence))
        throw Erreur ("Auto : pas assez de son (" + nombre (sonores / audio.frequence, 2).toStdString() + " s au-dessus de "
                      + nombre (-60.0, 0).toStdString()
                      + " dBFS dans le fichier ; il en faut au moins deux secondes, comme pour le bouton Auto)");
    juce::AudioBuffer<float> capture (canaux, capacite);
    int position = 0;
    long long joue = 0;
    for (int debut = 0; position < capacite && joue < limite && n > 0; debut = (debut + bloc) % n)
    {
        const int longueur = std::min (bloc, n - debut);
        // Silent blocks count towards the playing limit but add nothing to the capture, so a
        // sparse file ends the loop by time rather than by filling it.
        joue += longueur;
        if (! Regles::sonore (audio.canaux, debut, longueur))
            continue;
        // The last block is cut to the room left, so the capture never exceeds `capacite`.
        const int copie = std::min (capacite - position, longueur);
        for (int c = 0; c < canaux; ++c)
            capture.copyFrom (c, position, audio.canaux, c, debut, copie);
        position += copie;
    }
    // Still needed after the first check: sound spread thinly over a long file can pass the
    // minimum in total, yet not within the playing limit.
    if (position < Regles::minimumEcoute (audio.frequence))
        throw Erreur ("Auto : je n'ai rien entendu (moins de deux secondes de son dans le fichier)");
    // Shortens the buffer to what was copied, keeping its contents; the rest was never filled and
    // must not be analysed.
    capture.setSize (canaux, position, true);
    return capture;
}

Audio lireEcoute (const juce::File& fichier, int bloc, const std::function<void (double, double)>& avancement)
{
    LecteurAudio lecteur (fichier);
    // The listening loop may start a block just before the limit and play it whole, hence the
    // extra block: at 48 kHz with blocks of 512, 1200000 + 512 frames.
    const auto maximum = static_cast<juce::int64> (std::ceil (velmoro::autoreglage::Auto::LIMITE_ECOUTE_S * lecteur.frequence()))
                         + bloc;
    const double total = static_cast<double> (std::min (lecteur.longueur(), maximum)) / lecteur.frequence();
    return lireAudio (lecteur, maximum, [&] (juce::int64 lus) {
        if (avancement && total > 0.0)
            avancement (static_cast<double> (lus) / lecteur.frequence(), total);
    });
}

autopunch::Analyse analyser (const Audio& audio, int bloc, const juce::String& piste)
{
    auto analyse = autopunch::analyser (ecouterSixSecondes (audio, bloc), audio.frequence, piste.toStdString());
    if (! analyse.resultat.messageErreur.empty())
        throw Erreur ("Auto : " + analyse.resultat.messageErreur);
    return analyse;
}

} // namespace tambrel::outil
