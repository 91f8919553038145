#include "AudioFichier.h"

#include "EnTete.h"
#include "Erreur.h"
#include "Fichiers.h"

#include <sndfile.h>

#include <cmath>
#include <limits>

namespace tambrel::outil
{

LecteurAudio::LecteurAudio (const juce::File& f) : chemin (f)
{
    if (! f.existsAsFile())
        throw Erreur ("fichier introuvable : " + nom (f));
    SF_INFO info {};
    sf = sf_open (f.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (sf == nullptr)
        throw Erreur ("format non reconnu ou fichier abîmé : " + nom (f) + " (" + sf_strerror (nullptr) + ")");
    nbCanaux = info.channels;
    frequenceFichier = info.samplerate;
    cadres = info.frames == SF_COUNT_MAX ? 0 : info.frames;
    if (nbCanaux < 1 || nbCanaux > 2)
    {
        sf_close (sf);
        throw Erreur (std::to_string (nbCanaux) + " canaux : Tambrel traite le mono et la stéréo seulement : " + nom (f));
    }
    if (frequenceFichier <= 0.0)
    {
        sf_close (sf);
        throw Erreur ("fréquence d'échantillonnage illisible : " + nom (f));
    }
    // FLAC's stream info states its length; for the others, the header read
    // directly, since libsndfile already trimmed its count to the file.
    annoncee = outil::longueurAnnoncee (f);
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC && info.frames != SF_COUNT_MAX)
        annoncee = info.frames;
}

LecteurAudio::~LecteurAudio() { sf_close (sf); }

int LecteurAudio::lire (juce::AudioBuffer<float>& tampon, int debut, int n)
{
    jassert (tampon.getNumChannels() == nbCanaux && debut + n <= tampon.getNumSamples());
    if (! interruption.empty())
        return 0;
    entrelace.resize (static_cast<size_t> (n * nbCanaux));
    const auto lus = static_cast<int> (std::max<sf_count_t> (sf_readf_float (sf, entrelace.data(), n), 0));
    if (lus < n && sf_error (sf) != SF_ERR_NO_ERROR)
        interruption = sf_strerror (sf);
    for (int c = 0; c < nbCanaux; ++c)
    {
        float* y = tampon.getWritePointer (c, debut);
        for (int i = 0; i < lus; ++i)
            y[i] = entrelace[static_cast<size_t> (i * nbCanaux + c)];
    }
    return lus;
}

EcrivainAudio::EcrivainAudio (const juce::File& f, const FormatSortie& format, int canaux, double frequence)
    : chemin (f), nbCanaux (canaux)
{
    SF_INFO info {};
    info.samplerate = static_cast<int> (std::lround (frequence));
    info.channels = canaux;
    info.format = format.codeSndfile;
    fichier = sf_open (f.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    if (fichier == nullptr)
        throw Erreur ("impossible d'écrire " + nom (f) + " en " + format.description + " (" + sf_strerror (nullptr) + ")");
    const int type = format.codeSndfile & SF_FORMAT_SUBMASK;
    entier = type != SF_FORMAT_FLOAT && type != SF_FORMAT_DOUBLE;
    // Integers saturate at full scale instead of wrapping around.
    sf_command (fichier, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if ((format.codeSndfile & SF_FORMAT_TYPEMASK) == SF_FORMAT_RF64 && juce::String (format.nom) == "wav")
        sf_command (fichier, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
}

EcrivainAudio::~EcrivainAudio()
{
    if (fichier != nullptr)
        sf_close (fichier);
}

void EcrivainAudio::ecrire (const juce::AudioBuffer<float>& tampon, int debut, int n)
{
    entrelace.resize (static_cast<size_t> (n * nbCanaux));
    for (int c = 0; c < nbCanaux; ++c)
    {
        const float* x = tampon.getReadPointer (c, debut);
        for (int i = 0; i < n; ++i)
        {
            entrelace[static_cast<size_t> (i * nbCanaux + c)] = x[i];
            depasse = depasse || (entier && std::abs (x[i]) > 1.0f);
        }
    }
    if (sf_writef_float (fichier, entrelace.data(), n) != n)
        throw Erreur ("écriture interrompue : " + nom (chemin) + " (" + sf_strerror (fichier) + ")");
}

void EcrivainAudio::fermer()
{
    sf_write_sync (fichier);
    const int resultat = sf_close (fichier);
    fichier = nullptr;
    if (resultat != 0)
        throw Erreur ("écriture interrompue : " + nom (chemin));
}

Audio lireAudio (LecteurAudio& lecteur, std::optional<juce::int64> maximum, const std::function<void (juce::int64)>& avancement)
{
    Audio audio;
    audio.frequence = lecteur.frequence();
    constexpr int BLOC = 65536;
    juce::int64 total = 0, capacite = 0;
    for (;;)
    {
        const auto reste = maximum ? *maximum - total : juce::int64 { BLOC };
        const int voulu = static_cast<int> (std::min<juce::int64> (BLOC, reste));
        if (voulu <= 0)
            break;
        if (total + voulu > std::numeric_limits<int>::max())
            throw Erreur ("fichier trop long pour être lu en entier : " + nom (lecteur.fichier()));
        if (total + voulu > capacite) // doubling: a long file is copied a few times, not once per block
        {
            capacite = std::min<juce::int64> (std::max (2 * capacite, total + voulu), std::numeric_limits<int>::max());
            audio.canaux.setSize (lecteur.canaux(), static_cast<int> (capacite), true, false, true);
        }
        const int lus = lecteur.lire (audio.canaux, static_cast<int> (total), voulu);
        total += lus;
        if (avancement)
            avancement (total);
        if (lus < voulu)
            break;
    }
    audio.canaux.setSize (lecteur.canaux(), static_cast<int> (total), true, false, true);
    return audio;
}

Audio lireAudio (const juce::File& f)
{
    LecteurAudio lecteur (f);
    return lireAudio (lecteur);
}

void ecrireAudio (const juce::File& f, const Audio& audio, const FormatSortie* format)
{
    const auto& choisi = format != nullptr ? *format : choisirFormat (f, std::nullopt);
    ecrireParTemporaire (f, [&] (const juce::File& temporaire) {
        EcrivainAudio ecrivain (temporaire, choisi, audio.canaux.getNumChannels(), audio.frequence);
        ecrivain.ecrire (audio.canaux, 0, audio.canaux.getNumSamples());
        ecrivain.fermer();
    });
}

} // namespace tambrel::outil
