#pragma once

#include <filesystem>

namespace tambrel::essai
{

// Threads of this process right now.
inline int filsVivants()
{
    int n = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator ("/proc/self/task"))
        ++n;
    return n;
}

} // namespace tambrel::essai
