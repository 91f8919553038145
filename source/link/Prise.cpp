/*
 * Gives Winsock and BSD sockets the same send and two-way shutdown, reducing their error codes to
 * three outcomes. A send may take only part of the bytes, so the caller advances by the reported
 * count and calls again.
 */
#include "link/Prise.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
#include <winsock2.h>
#else
#include <cerrno>
#include <sys/socket.h>
#endif

#include <algorithm>
#include <climits>

namespace velmoro::reseau
{

#if JUCE_WINDOWS
Envoi envoyer (int handle, const char* p, size_t n, size_t& envoyes)
{
    // Winsock takes the length as an int; anything beyond INT_MAX is left for a later call.
    const auto k = ::send (static_cast<SOCKET> (handle), p, static_cast<int> (std::min<size_t> (n, INT_MAX)), 0);
    if (k > 0)
    {
        envoyes = static_cast<size_t> (k);
        return Envoi::parti;
    }
    // Read straight after the send, before another socket call can replace it.
    const auto e = WSAGetLastError();
    return k == SOCKET_ERROR && (e == WSAEWOULDBLOCK || e == WSAEINTR) ? Envoi::attendre : Envoi::echec;
}

void couperLesDeuxSens (int handle) { ::shutdown (static_cast<SOCKET> (handle), SD_BOTH); }
#else
#ifdef MSG_NOSIGNAL
constexpr int sansSignal = MSG_NOSIGNAL; // a vanished peer must not kill the host with SIGPIPE
#else
constexpr int sansSignal = 0; // (where SO_NOSIGPIPE is set on the socket instead)
#endif

Envoi envoyer (int handle, const char* p, size_t n, size_t& envoyes)
{
    const auto k = ::send (handle, p, n, sansSignal);
    if (k > 0)
    {
        envoyes = static_cast<size_t> (k);
        return Envoi::parti;
    }
    // errno means something only after a negative result; a return of 0 counts as a failure, and
    // envoyes is then left untouched.
    return k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? Envoi::attendre : Envoi::echec;
}

void couperLesDeuxSens (int handle) { ::shutdown (handle, SHUT_RDWR); }
#endif

} // namespace velmoro::reseau
