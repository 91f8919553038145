#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tambrel::outil
{

// True when both paths are the same file: another spelling, a symbolic link
// to it or a hard link all count; two paths to a file not there yet are the
// same when they would land on the same name in the same folder.
bool memeFichier (const juce::File& a, const juce::File& b);

// The file a chain of symbolic links ends at (the path itself when it is no link).
juce::File cibleReelle (const juce::File& chemin);

// Calls `ecrire` with a temporary file beside the real target of `destination`
// (through its links), then renames it over that target: a failure leaves no
// partial file under the wanted name, and a link stays a link. Throws Erreur.
void ecrireParTemporaire (const juce::File& destination, const std::function<void (const juce::File&)>& ecrire);

// "« /chemin/complet »", as every message names files.
std::string nom (const juce::File& f);

} // namespace tambrel::outil
