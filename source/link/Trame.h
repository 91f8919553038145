#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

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
    trame,     // a whole frame is in `contenu`
    fin,       // the peer closed, the socket failed or a stop was requested
    invalide   // wrong header number or an absurd length: the stream cannot be trusted
};

// Reads one frame, waiting in short slices so that `arret` ends the wait at
// once. Allocates only once the header has been checked, and never more than
// TAILLE_MAX; a frame cut short is never returned.
Lecture lireTrame (juce::StreamingSocket& socket, const std::atomic<bool>& arret, juce::MemoryBlock& contenu);

} // namespace velmoro::reseau
