#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>

// The file-system calls the tool makes below JUCE, one way on POSIX systems and
// one on Windows. Descriptors are the C library's; every file is binary;
// failures leave their reason in errno.
namespace tambrel::outil::systeme
{

// Opens for reading, or -1.
int ouvrirLecture (const juce::File& f);
// Creates or truncates for writing (and reading, for libsndfile), or -1.
int ouvrirEcriture (const juce::File& f, bool lireAussi);
// A descriptor of its own on standard input, in binary mode.
int dupliquerEntree();
int fermer (int fd);

// Reads at `position` without moving the descriptor's own offset.
std::int64_t lireA (int fd, void* ou, size_t n, std::int64_t position);
// Writes once (may write less); -1 on failure.
std::int64_t ecrire (int fd, const void* donnees, size_t n);
// Until the data is on the disk.
int synchroniser (int fd);

bool terminal (int fd);
bool ordinaire (int fd);

enum class Genre
{
    absent,
    dossier,
    ordinaire,
    autre // a pipe, a device, a socket
};
Genre genre (const juce::File& f);

// The same file under two names: same device and inode, or on Windows the
// same volume and file index. Empty when `f` cannot be opened.
struct Identite
{
    std::uint64_t volume = 0, index = 0;
    bool operator== (const Identite& o) const noexcept { return volume == o.volume && index == o.index; }
};
std::optional<Identite> identite (const juce::File& f);

// The folder's real path, links resolved; empty when it does not exist.
std::optional<juce::String> cheminReel (const juce::File& dossier);
// One step of a symbolic link; empty when `f` is not one.
std::optional<juce::String> lienVers (const juce::File& f);
// Whether new files can be made in the folder.
bool dossierInscriptible (const juce::File& dossier);
// Renames over an existing file in one step.
int remplacer (const juce::File& depuis, const juce::File& vers);

// A new empty file ".NAME.XXXXXX" beside `cible`, hidden and unique; empty
// when it cannot be made.
std::optional<juce::File> creerTemporaire (const juce::File& cible);
// Gives the file about to replace `cible` what `cible` had: its mode, and its
// group and extended attributes where the user may set them. When `cible` is
// not there, the mode any new file gets.
void reprendreAttributs (const juce::File& temporaire, const juce::File& cible);
// Whether an existing `cible` is one the user may not replace: its mode has no
// write bit (which stops root too), or the user may not write it.
bool remplacementRefuse (const juce::File& cible);

} // namespace tambrel::outil::systeme
