#include "AudioFichier.h"

#include "Erreur.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace tambrel::outil
{

namespace
{
std::string nom (const juce::File& f) { return "« " + f.getFullPathName().toStdString() + " »"; }
} // namespace

Audio lireAudio (const juce::File& fichier)
{
    if (! fichier.existsAsFile())
        throw Erreur ("fichier introuvable : " + nom (fichier));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> lecteur (formats.createReaderFor (fichier));
    if (lecteur == nullptr)
        throw Erreur ("format non reconnu (WAV ou AIFF attendu) : " + nom (fichier));

    const int bits = static_cast<int> (lecteur->bitsPerSample);
    const bool flottant = lecteur->usesFloatingPointData;
    if (flottant ? bits != 32 : (bits != 16 && bits != 24 && bits != 32))
        throw Erreur ("format d'échantillons non pris en charge (" + std::to_string (bits) + " bits"
                      + (flottant ? " flottants" : "") + ") : " + nom (fichier));
    if (lecteur->numChannels < 1 || lecteur->numChannels > 2)
        throw Erreur (std::to_string (lecteur->numChannels) + " canaux : Tambrel traite le mono et la stéréo seulement : "
                      + nom (fichier));
    if (lecteur->lengthInSamples > std::numeric_limits<int>::max() || lecteur->sampleRate <= 0.0)
        throw Erreur ("fichier trop long ou illisible : " + nom (fichier));

    Audio audio;
    audio.frequence = lecteur->sampleRate;
    const int n = static_cast<int> (lecteur->lengthInSamples);
    audio.canaux.setSize (static_cast<int> (lecteur->numChannels), n);
    if (! lecteur->read (&audio.canaux, 0, n, 0, true, true))
        throw Erreur ("lecture interrompue : " + nom (fichier));
    return audio;
}

void ecrireAudio (const juce::File& fichier, const Audio& audio)
{
    if (! fichier.getParentDirectory().isDirectory())
        throw Erreur ("dossier introuvable pour " + nom (fichier));

    juce::TemporaryFile temporaire (fichier);
    {
        auto flux = temporaire.getFile().createOutputStream();
        if (flux == nullptr)
            throw Erreur ("impossible d'écrire " + nom (fichier));
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> ecrivain (
            wav.createWriterFor (flux.get(), audio.frequence, static_cast<unsigned int> (audio.canaux.getNumChannels()), 32, {}, 0));
        if (ecrivain == nullptr)
            throw Erreur ("impossible d'écrire " + nom (fichier));
        flux.release(); // the writer owns the stream now
        if (! ecrivain->writeFromAudioSampleBuffer (audio.canaux, 0, audio.canaux.getNumSamples()))
            throw Erreur ("écriture interrompue : " + nom (fichier));
    }
    if (! temporaire.overwriteTargetFileWithTemporary())
        throw Erreur ("impossible d'écrire " + nom (fichier));
}

} // namespace tambrel::outil
