#pragma once

#include <fstream>
#include <malloc.h>
#include <unistd.h>

namespace tambrel::essai
{

// Resident memory of this process in MiB, after handing freed heap back to the
// system, so that only memory still in use counts.
inline double memoireResidente()
{
    malloc_trim (0);
    long pages = 0, residentes = 0;
    std::ifstream ("/proc/self/statm") >> pages >> residentes;
    return static_cast<double> (residentes) * static_cast<double> (sysconf (_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace tambrel::essai
