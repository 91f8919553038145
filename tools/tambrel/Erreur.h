#pragma once

#include <stdexcept>
#include <string>

namespace tambrel::outil
{

// A failure the user can act on; its text is shown as it is, on one line.
struct Erreur : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A command line that does not make sense (exit code 2 rather than 1).
struct ErreurUsage : Erreur
{
    using Erreur::Erreur;
};

} // namespace tambrel::outil
