/*
 * Settles which container and sample type an output file gets, from its name and the options, and
 * words the refusal when they don't fit. One static table feeds everything: choisirFormat returns
 * a reference to one of its rows, and choisirEcriture pairs a pointer to such a row with a
 * resolution. Ecriture then derives the libsndfile code, the bit count and the label from that
 * pair. Input that matches no row or resolution ends in ErreurUsage.
 */
#include "FormatsSortie.h"

#include "Erreur.h"

#include <sndfile.h>

namespace tambrel::outil
{

const std::vector<FormatSortie>& formatsSortie()
{
    // Floating point by default wherever the container has it: the plug-in's
    // output may pass 0 dBFS (Output +18 dB) and must come back intact. FLAC
    // has only integers; 24 bits is its finest in libsndfile. WAV is written
    // as RF64 that falls back to plain WAV when it stays under 4 GiB.
    using R = Resolution;
    // Rows must stay where they are for the whole run, since choisirFormat returns references into
    // this vector and Ecriture keeps pointers to them. The wav and rf64 rows share one major code,
    // so code that must tell them apart goes by nom, as description() does.
    static const std::vector<FormatSortie> formats {
        { "wav", "wav wave", SF_FORMAT_RF64, R::flottant32, true, "WAV", "WAV 32 bits flottants (RF64 au-delà de 4 Gio)" },
        { "flac", "flac", SF_FORMAT_FLAC, R::entier24, false, "FLAC", "FLAC 24 bits" },
        { "aiff", "aiff aif aifc", SF_FORMAT_AIFF, R::flottant32, true, "AIFF", "AIFF (AIFC 32 bits flottants)" },
        { "w64", "w64", SF_FORMAT_W64, R::flottant32, true, "Wave64", "Wave64 32 bits flottants" },
        { "caf", "caf", SF_FORMAT_CAF, R::flottant32, true, "CAF", "CAF 32 bits flottants" },
        { "rf64", "rf64", SF_FORMAT_RF64, R::flottant32, true, "RF64", "RF64 32 bits flottants" },
    };
    return formats;
}

int Ecriture::bits() const
{
    // There is no default label, so a compiler can warn when a new Resolution lacks its case. Both
    // 32-bit kinds leave the switch for the return after it.
    switch (resolution)
    {
        case Resolution::entier16:
            return 16;
        case Resolution::entier24:
            return 24;
        case Resolution::entier32:
        case Resolution::flottant32:
            break;
    }
    return 32;
}

int Ecriture::codeSndfile() const
{
    // libsndfile keeps the container and the sample type in separate bits of one int, so an OR
    // joins them.
    switch (resolution)
    {
        case Resolution::entier16:
            return format->majeur | SF_FORMAT_PCM_16;
        case Resolution::entier24:
            return format->majeur | SF_FORMAT_PCM_24;
        case Resolution::entier32:
            return format->majeur | SF_FORMAT_PCM_32;
        case Resolution::flottant32:
            break;
    }
    return format->majeur | SF_FORMAT_FLOAT;
}

std::string Ecriture::description() const
{
    // The table's text describes the default resolution only; any other is composed below. WAV at
    // 16 bits gives "WAV 16 bits (dither TPDF) (RF64 au-delà de 4 Gio)".
    if (resolution == format->parDefaut)
        return format->description;
    std::string d = std::string (format->conteneur) + " ";
    d += entiers() ? std::to_string (bits()) + " bits" : std::string ("32 bits flottants");
    if (resolution == Resolution::entier16)
        d += " (dither TPDF)";
    if (juce::String (format->nom) == "wav")
        d += " (RF64 au-delà de 4 Gio)";
    return d;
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
    // Brought to the form of the table's extensions, lower case without the dot: "Prise.WAV" gives
    // "wav". Whole words are compared below, so "wa" or an empty extension names no format.
    const auto extension = destination.getFileExtension().trimCharactersAtStart (".").toLowerCase();
    const FormatSortie* nomme = nullptr; // the format the extension names
    for (const auto& f : formats)
        if (nomme == nullptr && juce::StringArray::fromTokens (f.extensions, " ", "").contains (extension))
            nomme = &f;
    // These get a message of their own, and even --format can't write under them.
    const bool luSeulement = juce::StringArray { "mp3", "ogg", "oga", "opus" }.contains (extension);
    if (force)
    {
        // Only nom counts here, in either case: "FLAC" is found, "wave" is not. An unknown name is
        // reported before any clash with the extension. Rows are compared, not major codes, so
        // --format rf64 with "x.wav" is refused, while an extension unknown to both lists, or
        // none, accepts whatever format is forced.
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

Ecriture choisirEcriture (const FormatSortie& format, const std::optional<juce::String>& bits, const juce::String& ecrit)
{
    // The default is taken unchecked, so each row's parDefaut must be a resolution its container
    // can hold.
    if (! bits)
        return { &format, format.parDefaut };
    const auto debut = ecrit.toStdString() + " " + bits->toStdString() + " : ";
    // Same order as the enumerators of Resolution, because the index is cast to one below: "24" is
    // at 1, which is entier24. Change both together.
    const juce::StringArray valeurs { "16", "24", "32", "32f" };
    const int i = valeurs.indexOf (bits->trim().toLowerCase());
    if (i < 0)
        throw ErreurUsage (debut + "16, 24, 32 ou 32f attendu");
    const auto resolution = static_cast<Resolution> (i);
    // Without floats a container is also refused 32-bit integers, which is FLAC's case.
    if (! format.flottants && resolution != Resolution::entier16 && resolution != Resolution::entier24)
        throw ErreurUsage (debut + format.conteneur + " s'écrit en 16 ou 24 bits");
    return { &format, resolution };
}

} // namespace tambrel::outil
