#pragma once

#include <juce_core/juce_core.h>

#include "Erreur.h"

#include <functional>

namespace tambrel::outil
{

// True when both paths are the same file: another spelling, a symbolic link
// to it or a hard link all count; two paths to a file not there yet are the
// same when they would land on the same name in the same folder.
bool memeFichier (const juce::File& a, const juce::File& b);

// The file a chain of symbolic links ends at (the path itself when it is no link).
juce::File cibleReelle (const juce::File& chemin);

// A write to a file that failed: the system's error number (errno), and the
// library's own words when a library did the writing. ecrireParTemporaire
// turns it into a message that names the file the user asked for.
struct ErreurEcriture : Erreur
{
    ErreurEcriture (int numero, std::string bibliotheque = {});
    int code;
    std::string detail;
};

// The reason for an error number, in French: "disque plein", "permission refusée"…
std::string raisonSysteme (int code);

// Throws Erreur unless `destination` can be written as a file: its folder
// exists and takes new files, and what is there (through links) is nothing
// or a regular file, never a folder, a FIFO or a device. For every output,
// before any work.
void verifierSortie (const juce::File& destination);

// Writes the bytes as the whole file, every step checked (open, each write,
// sync, close). Throws ErreurEcriture.
void ecrireOctets (const juce::File& fichier, const void* donnees, size_t taille);

// One file written as Remplacements writes a group: a hidden temporary beside
// the real target of `destination` (through its links), renamed over it once
// complete; a failure leaves the old file as it was, and a link stays a link.
// Throws Erreur, naming `destination` and the reason.
void ecrireParTemporaire (const juce::File& destination, const std::function<void (const juce::File&)>& ecrire);

// "« /chemin/complet »", as every message names files.
std::string nom (const juce::File& f);

} // namespace tambrel::outil
