#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velmoro::autoreglage
{

// The outcome of one Auto analysis.
struct Resultat
{
    // Parameter ID and value in the parameter's own units, in the order to apply them.
    std::vector<std::pair<std::string, float>> valeurs;
    // One-line summary shown after a successful application (UTF-8).
    std::string resume;
    // Empty on success; otherwise the reason, without "Auto : " and without a final full stop.
    std::string messageErreur;
};

} // namespace velmoro::autoreglage
