#include "AudioFichier.h"

#include "EnTete.h"
#include "Erreur.h"
#include "ErreursRetenues.h"
#include "Fichiers.h"
#include "Metadonnees.h"
#include "Remplacements.h"
#include "Systeme.h"
#include "Texte.h"

#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>

namespace tambrel::outil
{

namespace
{
// libsndfile's own words, labelled, for after the French sentence.
std::string selonLibsndfile (SNDFILE* s) { return std::string ("libsndfile : ") + sf_strerror (s); }

// What libsndfile reads right from a pipe: FLAC loses its sync, CAF gives
// nothing and RF64 drops its last frames, so those need a file.
bool lisibleEnFlux (int format)
{
    switch (format & SF_FORMAT_TYPEMASK)
    {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_AIFF:
        case SF_FORMAT_W64:
        case SF_FORMAT_OGG:
        case SF_FORMAT_MPEG:
            return true;
        default:
            return false;
    }
}

// Bytes per frame of an uncompressed format, 0 for the others.
int octetsParCadre (const SF_INFO& info)
{
    switch (info.format & SF_FORMAT_SUBMASK)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW:
            return info.channels;
        case SF_FORMAT_PCM_16:
            return 2 * info.channels;
        case SF_FORMAT_PCM_24:
            return 3 * info.channels;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
            return 4 * info.channels;
        case SF_FORMAT_DOUBLE:
            return 8 * info.channels;
        default:
            return 0;
    }
}

// Through a pipe, libsndfile keeps the count a WAV or AIFF header states; a
// WAV written as a stream states 0xffffffff bytes, which says nothing.
std::optional<juce::int64> annonceeEnFlux (const SF_INFO& info)
{
    const auto type = info.format & SF_FORMAT_TYPEMASK;
    if (type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX && type != SF_FORMAT_AIFF)
        return std::nullopt;
    const int cadre = octetsParCadre (info);
    if (cadre == 0 || info.frames < 0 || info.frames * cadre > juce::int64 { 0xffffffff } - cadre)
        return std::nullopt;
    return info.frames;
}

} // namespace

LecteurAudio::LecteurAudio (const juce::File& f) : chemin (f)
{
    try
    {
        ouvrir();
    }
    catch (...)
    {
        fermer();
        throw;
    }
}

LecteurAudio::~LecteurAudio() { fermer(); }

void LecteurAudio::fermer()
{
    if (sf != nullptr)
        sf_close (sf);
    if (descripteur >= 0)
        systeme::fermer (descripteur);
    sf = nullptr;
    descripteur = -1;
}

void LecteurAudio::ouvrir()
{
    const auto& f = chemin;
    if (f.isDirectory())
        throw Erreur (nom (f) + " est un dossier, pas un fichier audio");
    if (! f.exists())
        throw Erreur ("fichier introuvable : " + nom (f));
    // One descriptor for everything: a pipe can be read only once.
    descripteur = f == entreeStandard() ? systeme::dupliquerEntree() : systeme::ouvrirLecture (f);
    if (descripteur < 0)
        throw Erreur ("impossible de lire " + nom (f) + " : " + raisonSysteme (errno));
    ordinaire = systeme::ordinaire (descripteur);
    if (! ordinaire && systeme::terminal (descripteur))
        throw Erreur ("l'entrée standard est un terminal : donnez un fichier audio, ou redirigez-en un (< fichier.wav)");

    SF_INFO info {};
    // The decoders' own lines (mpg123's warnings about a stream's size) are
    // held back: on success they say nothing the user needs, on failure they
    // follow the French sentence.
    ErreursRetenues retenues;
    sf = sf_open_fd (descripteur, SFM_READ, &info, SF_FALSE);
    const auto lignes = retenues.liberer();
    if (sf == nullptr)
    {
        const auto detail = lignesEtiquetees (lignes, "décodeur : ", false);
        throw Erreur ("format non reconnu ou fichier abîmé : " + nom (f)
                      + (ordinaire ? "" : " (lu depuis un tube : FLAC, CAF et RF64 ne se lisent que d'un fichier)") + " ("
                      + selonLibsndfile (nullptr) + (detail.empty() ? "" : " ; " + detail) + ")");
    }
    mpeg = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    nbCanaux = info.channels;
    frequenceFichier = info.samplerate;
    cadres = info.frames == SF_COUNT_MAX || ! ordinaire ? 0 : info.frames;
    if (! ordinaire && ! lisibleEnFlux (info.format))
        throw Erreur ("ce format ne se lit pas depuis un tube ni depuis l'entrée standard (FLAC, CAF et RF64 demandent un "
                      "fichier) : enregistrez d'abord "
                      + nom (f) + " dans un fichier");
    if (nbCanaux < 1 || nbCanaux > 2)
        throw Erreur (std::to_string (nbCanaux) + " canaux : Tambrel traite le mono et la stéréo seulement : " + nom (f));
    if (frequenceFichier <= 0.0)
        throw Erreur ("fréquence d'échantillonnage illisible : " + nom (f));
    // FLAC's stream info states its length; for the other files, the header
    // read directly (through the same descriptor, never opened again), since
    // libsndfile already trimmed its count to the file. A pipe keeps the
    // header's count.
    if (! ordinaire)
        annoncee = annonceeEnFlux (info);
    else if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC && info.frames != SF_COUNT_MAX)
        annoncee = info.frames;
    else
        annoncee = outil::longueurAnnoncee (descripteur);
    meta = lireMetadonnees (sf);
}

juce::File entreeStandard() { return juce::File ("/dev/stdin"); }

int LecteurAudio::lire (juce::AudioBuffer<float>& tampon, int debut, int n)
{
    jassert (tampon.getNumChannels() == nbCanaux && debut + n <= tampon.getNumSamples());
    if (! interruption.empty())
        return 0;
    entrelace.resize (static_cast<size_t> (n * nbCanaux));
    // mpg123 prints a note for every damaged frame it skips: held back, and
    // passed on only with the error that ends the file.
    std::optional<ErreursRetenues> retenues;
    if (mpeg)
        retenues.emplace();
    const auto lus = static_cast<int> (std::max<sf_count_t> (sf_readf_float (sf, entrelace.data(), n), 0));
    const auto lignes = retenues ? retenues->liberer() : std::vector<std::string>();
    if (lus < n && sf_error (sf) != SF_ERR_NO_ERROR)
    {
        const auto detail = lignesEtiquetees (lignes, "mpg123 : ", true);
        interruption = std::string (sf_strerror (sf)) + (detail.empty() ? "" : " ; " + detail);
    }
    for (int c = 0; c < nbCanaux; ++c)
    {
        float* y = tampon.getWritePointer (c, debut);
        for (int i = 0; i < lus; ++i)
            y[i] = entrelace[static_cast<size_t> (i * nbCanaux + c)];
    }
    return lus;
}

EcrivainAudio::EcrivainAudio (const juce::File& f, const Ecriture& ecriture, int canaux, double frequence,
                              const Metadonnees& meta)
    : chemin (f), nbCanaux (canaux)
{
    // Our own descriptor, so that the sync and the close can be checked too.
    descripteur = systeme::ouvrirEcriture (f, true);
    if (descripteur < 0)
        throw ErreurEcriture (errno);
    SF_INFO info {};
    info.samplerate = static_cast<int> (std::lround (frequence));
    info.channels = canaux;
    info.format = ecriture.codeSndfile();
    errno = 0;
    fichier = sf_open_fd (descripteur, SFM_WRITE, &info, SF_FALSE);
    if (fichier == nullptr)
    {
        const int code = errno;
        systeme::fermer (descripteur);
        if (sf_error (nullptr) == SF_ERR_SYSTEM)
            throw ErreurEcriture (code != 0 ? code : EIO, selonLibsndfile (nullptr));
        throw Erreur ("impossible d'écrire en " + ecriture.description() + " (" + selonLibsndfile (nullptr) + ")");
    }
    // Integers are rounded (and dithered) here, not by the library: one rule
    // for every container, saturating at full scale.
    if (ecriture.entiers())
        quantificateur.emplace (ecriture.bits());
    if (ecriture.format->majeur == SF_FORMAT_RF64 && juce::String (ecriture.format->nom) == "wav")
        sf_command (fichier, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    metaVoulues = meta;
    ecrireMetadonnees (fichier, meta);
}

EcrivainAudio::~EcrivainAudio()
{
    if (fichier != nullptr)
        sf_close (fichier);
    if (descripteur >= 0)
        systeme::fermer (descripteur);
}

void EcrivainAudio::ecrire (const juce::AudioBuffer<float>& tampon, int debut, int n)
{
    const auto taille = static_cast<size_t> (n * nbCanaux);
    sf_count_t faits = 0;
    errno = 0;
    if (quantificateur)
    {
        // Frame by frame, channels in turn: the dither's sequence does not
        // depend on the block size.
        entiers.resize (taille);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < nbCanaux; ++c)
            {
                const float x = tampon.getSample (c, debut + i);
                depasse = depasse || std::abs (x) > 1.0f;
                entiers[static_cast<size_t> (i * nbCanaux + c)] = (*quantificateur) (x);
            }
        faits = sf_writef_int (fichier, entiers.data(), n);
    }
    else
    {
        entrelace.resize (taille);
        for (int c = 0; c < nbCanaux; ++c)
        {
            const float* x = tampon.getReadPointer (c, debut);
            for (int i = 0; i < n; ++i)
                entrelace[static_cast<size_t> (i * nbCanaux + c)] = x[i];
        }
        faits = sf_writef_float (fichier, entrelace.data(), n);
    }
    if (faits != n)
        throw ErreurEcriture (errno != 0 ? errno : EIO, selonLibsndfile (fichier));
    ecrits += n;
}

void EcrivainAudio::fermer()
{
    // The header is completed on closing; libsndfile does not report every
    // failure there, so the file is read back: it must hold what was written.
    errno = 0;
    const int resultat = sf_close (fichier);
    fichier = nullptr;
    const int code = errno;
    if (resultat != 0)
        throw ErreurEcriture (code != 0 ? code : EIO, std::string ("libsndfile : ") + sf_error_number (resultat));
    if (systeme::synchroniser (descripteur) != 0)
        throw ErreurEcriture (errno);
    const int fd = descripteur;
    descripteur = -1;
    if (systeme::fermer (fd) != 0)
        throw ErreurEcriture (errno);
    SF_INFO info {};
    const int relecture = systeme::ouvrirLecture (chemin);
    SNDFILE* relu = relecture < 0 ? nullptr : sf_open_fd (relecture, SFM_READ, &info, SF_FALSE);
    if (relu != nullptr)
    {
        metaPerdues = manquantes (relu, metaVoulues);
        sf_close (relu);
    }
    if (relecture >= 0)
        systeme::fermer (relecture);
    if (relu == nullptr || info.frames != ecrits)
        throw ErreurEcriture (EIO, "relu : " + compte (relu == nullptr ? 0 : info.frames, "échantillon").toStdString() + " sur "
                                       + std::to_string (ecrits));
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

void preparerAudio (Remplacements& sorties, const juce::File& f, const Audio& audio, const std::optional<Ecriture>& ecriture)
{
    const auto choisi = ecriture ? *ecriture : choisirEcriture (choisirFormat (f, std::nullopt), std::nullopt);
    sorties.preparer (f, [&] (const juce::File& temporaire) {
        EcrivainAudio ecrivain (temporaire, choisi, audio.canaux.getNumChannels(), audio.frequence);
        ecrivain.ecrire (audio.canaux, 0, audio.canaux.getNumSamples());
        ecrivain.fermer();
    });
}

void ecrireAudio (const juce::File& f, const Audio& audio, const std::optional<Ecriture>& ecriture)
{
    Remplacements sorties;
    preparerAudio (sorties, f, audio, ecriture);
    sorties.valider();
}

} // namespace tambrel::outil
