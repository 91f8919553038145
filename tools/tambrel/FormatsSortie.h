#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace tambrel::outil
{

// The word length of the samples written: integers (16 bits with TPDF
// dither, 24 or 32 bits) or 32-bit floats.
enum class Resolution
{
    entier16,
    entier24,
    entier32,
    flottant32
};

// A file format the command-line host writes.
struct FormatSortie
{
    const char* nom; // as --format takes it
    const char* extensions; // space-separated, without dots
    int majeur; // libsndfile's major format
    Resolution parDefaut;
    bool flottants; // the container holds 32-bit floats
    const char* conteneur; // for messages: "WAV", "FLAC"…
    const char* description; // at its default resolution, for messages and the help
};

// What is written: a format at a resolution.
struct Ecriture
{
    const FormatSortie* format;
    Resolution resolution;

    int codeSndfile() const; // libsndfile's major format | sample type
    bool entiers() const { return resolution != Resolution::flottant32; }
    int bits() const; // 16, 24 or 32
    std::string description() const; // "WAV 16 bits (dither TPDF)"…
};

// The formats written, WAV first (the default).
const std::vector<FormatSortie>& formatsSortie();

// The format `--format` names when given, else the one the destination's
// extension names. Throws ErreurUsage for a format not written (MP3, Ogg…),
// an unknown extension or an unknown name, and a `--format` that another
// format's extension contradicts.
const FormatSortie& choisirFormat (const juce::File& destination, const std::optional<juce::String>& force);

// The format at the resolution `--bits` names ("16", "24", "32", "32f"), else
// at its default. Throws ErreurUsage for another value and for a resolution
// the format has not (FLAC holds integers of 16 or 24 bits only). `ecrit` is
// the option as the user wrote it, for the message.
Ecriture choisirEcriture (const FormatSortie& format, const std::optional<juce::String>& bits,
                          const juce::String& ecrit = "--bits");

} // namespace tambrel::outil
