#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace tambrel::outil
{

// A file format the command-line host writes.
struct FormatSortie
{
    const char* nom; // as --format takes it
    const char* extensions; // space-separated, without dots
    int codeSndfile; // libsndfile's major format | sample type
    const char* description; // for messages and the help
};

// The formats written, WAV first (the default).
const std::vector<FormatSortie>& formatsSortie();

// The format `--format` names when given, else the one the destination's
// extension names. Throws ErreurUsage for a format not written (MP3, Ogg…),
// an unknown extension or an unknown name, and a `--format` that another
// format's extension contradicts.
const FormatSortie& choisirFormat (const juce::File& destination, const std::optional<juce::String>& force);

} // namespace tambrel::outil
