#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace velmoro::reseau
{

// The link's framing: "VELM" as a big-endian number (0x56454C4D), written
// little-endian, then the payload length (little-endian), then the payload:
// one JSON object in UTF-8.
inline constexpr juce::uint32 NUMERO_ENTETE = 0x56454C4D;

// Far above any real message; a peer claiming more is not believed.
inline constexpr juce::uint32 TAILLE_MAX = 1024 * 1024;

// Sends one frame. False if the socket refused part of it.
bool ecrireTrame (juce::StreamingSocket& socket, const void* donnees, size_t taille);

enum class Lecture
{
    trame, // a whole frame is in `contenu`
    fin, // the peer closed, the socket failed or a stop was requested
    invalide // wrong header number or an absurd length: the stream cannot be trusted
};

// Fills exactly `n` bytes at `destination`, or returns false when the stream
// ends first.
using Remplir = std::function<bool (void* destination, int n)>;

// Reads one frame from any byte stream. Allocates only once the header has
// been checked, and never more than TAILLE_MAX; a frame cut short is never
// returned.
Lecture lireTrame (const Remplir& remplir, juce::MemoryBlock& contenu);

// The same from a socket, waiting in short slices so that `arret` ends the
// wait at once.
Lecture lireTrame (juce::StreamingSocket& socket, const std::atomic<bool>& arret, juce::MemoryBlock& contenu);

} // namespace velmoro::reseau
