#include "FormatsSortie.h"

#include "Erreur.h"

#include <sndfile.h>

namespace tambrel::outil
{

const std::vector<FormatSortie>& formatsSortie()
{
    // Floating point wherever the container has it: the plug-in's output may
    // pass 0 dBFS (Output +18 dB) and must come back intact. FLAC has only
    // integers; 24 bits is its finest. WAV is written as RF64 that falls back
    // to plain WAV when it stays under 4 GiB.
    static const std::vector<FormatSortie> formats {
        { "wav", "wav wave", SF_FORMAT_RF64 | SF_FORMAT_FLOAT, "WAV 32 bits flottants (RF64 au-delà de 4 Gio)" },
        { "flac", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "FLAC 24 bits" },
        { "aiff", "aiff aif aifc", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, "AIFF (AIFC 32 bits flottants)" },
        { "w64", "w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT, "Wave64 32 bits flottants" },
        { "caf", "caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, "CAF 32 bits flottants" },
        { "rf64", "rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT, "RF64 32 bits flottants" },
    };
    return formats;
}

namespace
{
std::string noms()
{
    juce::StringArray n;
    for (const auto& f : formatsSortie())
        n.add (f.nom);
    return n.joinIntoString (", ").toStdString();
}
} // namespace

const FormatSortie& choisirFormat (const juce::File& destination, const std::optional<juce::String>& force)
{
    const auto& formats = formatsSortie();
    const auto extension = destination.getFileExtension().trimCharactersAtStart (".").toLowerCase();
    const FormatSortie* nomme = nullptr; // the format the extension names
    for (const auto& f : formats)
        if (nomme == nullptr && juce::StringArray::fromTokens (f.extensions, " ", "").contains (extension))
            nomme = &f;
    const bool luSeulement = juce::StringArray { "mp3", "ogg", "oga", "opus" }.contains (extension);
    if (force)
    {
        const FormatSortie* choisi = nullptr;
        for (const auto& f : formats)
            if (force->equalsIgnoreCase (f.nom))
                choisi = &f;
        if (choisi == nullptr)
            throw ErreurUsage ("--format " + force->toStdString() + " : un de " + noms() + " attendu");
        // A name that says another format than the content misleads every later reader.
        if ((nomme != nullptr && nomme != choisi) || luSeulement)
            throw ErreurUsage ("--format " + force->toStdString() + " contredit l'extension de SORTIE ("
                               + destination.getFileName().toStdString() + ") : changez l'extension, ou retirez --format");
        return *choisi;
    }
    if (nomme != nullptr)
        return *nomme;
    if (extension.isEmpty())
        throw ErreurUsage ("SORTIE sans extension : formats de sortie " + noms() + " (ou --format)");
    throw ErreurUsage ("SORTIE en ." + extension.toStdString()
                       + (luSeulement ? " : tambrel lit ce format mais ne l'écrit pas" : " : format inconnu")
                       + " ; formats de sortie " + noms() + " (ou --format)");
}

} // namespace tambrel::outil
