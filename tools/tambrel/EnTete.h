#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tambrel::outil
{

// The number of frames a WAV, RF64, W64 or AIFF file's header announces, read
// from the header itself: audio libraries trim it silently to what the file
// holds, and a truncated file must be told from a whole one. Nothing for
// other formats, for an unreadable header, or for a WAV written as a stream
// whose length was never filled in. Reads the open file `descripteur` at
// its own offsets (pread), without moving the reader's position.
std::optional<juce::int64> longueurAnnoncee (int descripteur);

} // namespace tambrel::outil
