#pragma once

#include <arpa/inet.h>
#include <cstdint>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace tambrel::essai
{

// Binds the loopback port `port` for the life of the process (not inherited by
// child processes), or says it is taken.
inline bool reserverPort (int port)
{
    const int s = socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    sockaddr_in adresse {};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons (static_cast<std::uint16_t> (port));
    adresse.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    if (bind (s, reinterpret_cast<const sockaddr*> (&adresse), sizeof adresse) == 0)
        return true; // kept open on purpose
    close (s);
    return false;
}

// This test process's own range of seven ports for the companion: the member
// searches the first six; the seventh, held open, keeps every other test
// process that uses this helper out of the range. Set during static
// initialisation, before any member reads VELMORO_PORT_ESSAI on its first search.
// Below the ephemeral ports (32768 and up) that outgoing connections take.
inline const int basePortsEssai = [] {
    constexpr int debut = 10000, plages = 3000;
    int base = debut + static_cast<int> (getpid() % plages) * 7;
    for (int essai = 0; essai < plages && ! reserverPort (base + 6); ++essai)
        base = base + 7 < debut + plages * 7 ? base + 7 : debut;
    setenv ("VELMORO_PORT_ESSAI", std::to_string (base).c_str(), 1);
    return base;
}();

} // namespace tambrel::essai
