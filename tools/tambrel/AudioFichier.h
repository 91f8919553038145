#pragma once

#include "FormatsSortie.h"
#include "Metadonnees.h"
#include "Quantification.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

struct sf_private_tag;

namespace tambrel::outil
{
class Remplacements;
}

namespace tambrel::outil
{

// A whole file in memory, for what needs it all at once (Auto, capture, tests).
struct Audio
{
    juce::AudioBuffer<float> canaux;
    double frequence = 48000.0;
};

// The path that stands for the standard input ("-" on the command line).
juce::File entreeStandard();

// Reads an audio file block by block through libsndfile: WAV (PCM 8 to 32
// bits, float, u-law, A-law), RF64, W64, AIFF/AIFC, FLAC, Ogg Vorbis, Opus,
// CAF and MP3 when the installed libsndfile has it; mono or stereo. A pipe,
// a FIFO or the standard input is read once, as it comes; FLAC, CAF and RF64
// are refused there (libsndfile misreads them). The constructor throws
// Erreur with the reason otherwise.
class LecteurAudio
{
public:
    explicit LecteurAudio (const juce::File& fichier);
    ~LecteurAudio();
    LecteurAudio (const LecteurAudio&) = delete;
    LecteurAudio& operator= (const LecteurAudio&) = delete;

    int canaux() const { return nbCanaux; }
    double frequence() const { return frequenceFichier; }
    juce::int64 longueur() const { return cadres; } // as the library counts it; 0 when unknown or read from a pipe
    const juce::File& fichier() const { return chemin; }
    // A regular file that a second reader may open again: not a pipe, and not
    // the standard input (a second reader would share its position).
    bool relisible() const { return ordinaire && chemin != entreeStandard(); }

    // What the file says it holds (its header, or FLAC's stream info), when it
    // says it; a truncated file holds less, which only reading finds out.
    std::optional<juce::int64> longueurAnnoncee() const { return annoncee; }

    // Reads up to `n` frames into `tampon` from sample `debut` on (the buffer
    // has the file's channels); returns how many, 0 at the end. A read error
    // (a file cut in the middle of a compressed frame) ends the file there.
    int lire (juce::AudioBuffer<float>& tampon, int debut, int n);

    // The library's reason when a read error ended the file early, else empty.
    const std::string& erreur() const { return interruption; }

    // What the file holds beside its samples (read once it is open).
    const Metadonnees& metadonnees() const { return meta; }

private:
    void ouvrir();
    void fermer();

    juce::File chemin;
    int descripteur = -1;
    bool ordinaire = false, mpeg = false;
    sf_private_tag* sf = nullptr;
    int nbCanaux = 0;
    double frequenceFichier = 0.0;
    juce::int64 cadres = 0;
    std::optional<juce::int64> annoncee;
    std::string interruption;
    std::vector<float> entrelace;
    Metadonnees meta;
};

// Writes an audio file block by block in one of the output formats and
// resolutions, at the given rate and channel count. A failed write throws
// ErreurEcriture (with the system's reason), anything else Erreur.
class EcrivainAudio
{
public:
    // `meta` is written with the header, what the format holds of it; what it
    // cannot hold is named in perdues().
    EcrivainAudio (const juce::File& fichier, const Ecriture& ecriture, int canaux, double frequence,
                   const Metadonnees& meta = {});
    ~EcrivainAudio();
    EcrivainAudio (const EcrivainAudio&) = delete;
    EcrivainAudio& operator= (const EcrivainAudio&) = delete;

    void ecrire (const juce::AudioBuffer<float>& tampon, int debut, int n);

    // Completes the file (header, final sizes), synced to the disk and read
    // back. Throws ErreurEcriture.
    void fermer();

    // An integer resolution had to clip samples beyond full scale.
    bool ecrete() const { return depasse; }

    // What of the input's metadata the file written does not hold ("date",
    // "bext (BWF, TimeReference)", "repères"), known once fermer() has read it back.
    const std::vector<std::string>& perdues() const { return metaPerdues; }

private:
    juce::File chemin;
    sf_private_tag* fichier = nullptr;
    int descripteur = -1;
    int nbCanaux = 0;
    juce::int64 ecrits = 0;
    bool depasse = false;
    std::optional<Quantificateur> quantificateur; // integer resolutions
    std::vector<float> entrelace;
    std::vector<int32_t> entiers;
    Metadonnees metaVoulues;
    std::vector<std::string> metaPerdues; // known once the file is read back
};

// The rest of the file, or its next `maximum` frames, in memory; `avancement`
// hears the frames read so far after each chunk. Throws Erreur.
Audio lireAudio (LecteurAudio& lecteur, std::optional<juce::int64> maximum = std::nullopt,
                 const std::function<void (juce::int64 lus)>& avancement = {});

// The whole file in memory. Throws Erreur.
Audio lireAudio (const juce::File& fichier);

// The buffer as a file in the format its extension names at its default
// resolution (or `ecriture`), written under a temporary name and renamed once
// complete, so a failure never leaves a partial file under the wanted name.
// Throws Erreur.
void ecrireAudio (const juce::File& fichier, const Audio& audio, const std::optional<Ecriture>& ecriture = std::nullopt);

// The same, as one of a group of files renamed together (Remplacements).
void preparerAudio (Remplacements& sorties, const juce::File& fichier, const Audio& audio,
                    const std::optional<Ecriture>& ecriture = std::nullopt);

} // namespace tambrel::outil
