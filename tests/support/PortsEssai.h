#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace tambrel::essai
{

// The processor tests' own port range for the companion, set during static
// initialisation: every member reads it once, on its first search.
inline const int basePortsEssai = [] {
    // Apart from the link tests' range (20000 and up), and below the ephemeral
    // ports (32768 and up) that outgoing connections of other tests take.
    const int base = 10000 + static_cast<int> (getpid() % 1400) * 7;
    setenv ("VELMORO_PORT_ESSAI", std::to_string (base).c_str(), 1);
    return base;
}();

} // namespace tambrel::essai
