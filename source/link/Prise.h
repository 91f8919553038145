#pragma once

#include <cstddef>

namespace velmoro::reseau
{

// The two socket calls JUCE's StreamingSocket does not offer, on its raw
// handle, for BSD sockets and for Winsock alike.

// What a non-blocking send did.
enum class Envoi
{
    parti, // some bytes left (`envoyes` says how many)
    attendre, // the peer's window is full, or a signal came: try again later
    echec // the connection is broken
};

// Sends up to `n` bytes without ever raising SIGPIPE.
Envoi envoyer (int handle, const char* p, size_t n, size_t& envoyes);

// Ends both directions of the stream: a thread waiting to read wakes at once.
void couperLesDeuxSens (int handle);

} // namespace velmoro::reseau
