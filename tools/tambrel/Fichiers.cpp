/*
 * Follows symbolic links to a real target, checks that an output path can be written before work
 * starts, and writes bytes with each system call checked. Comparisons and checks both go through
 * cibleReelle, so a link is judged by what it points to. Low-level failures travel as
 * ErreurEcriture, which keeps the errno and takes its text from raisonSysteme.
 */
#include "Fichiers.h"

#include "Remplacements.h"
#include "Systeme.h"

#include <cerrno>
#include <cstring>

namespace tambrel::outil
{

namespace
{
// A path that does not exist yet, written the one way: links followed, its
// folder's real path (when it exists) and its name.
juce::String cheminCanonique (const juce::File& f)
{
    // cibleReelle follows links in the last name only; cheminReel then settles links among the
    // folders. With /tmp/l linked to /data, /tmp/l/a.wav and /data/a.wav both become /data/a.wav.
    const auto c = cibleReelle (f);
    const auto reel = systeme::cheminReel (c.getParentDirectory());
    return reel ? juce::File (*reel).getChildFile (c.getFileName()).getFullPathName() : c.getFullPathName();
}
} // namespace

bool memeFichier (const juce::File& a, const juce::File& b)
{
    const auto ia = systeme::identite (a), ib = systeme::identite (b);
    if (ia && ib)
        return *ia == *ib;
    // Reached when at least one path has no identity: one found and one not means different files,
    // and only two unfound paths are compared by name.
    return ia.has_value() == ib.has_value() && cheminCanonique (a) == cheminCanonique (b);
}

juce::File cibleReelle (const juce::File& chemin)
{
    auto c = chemin;
    // The bound also ends a loop of links; what comes back is then still a link.
    for (int i = 0; i < 40 && c.isSymbolicLink(); ++i) // 40: the kernel's own limit
    {
        const auto cible = systeme::lienVers (c);
        if (! cible)
            break;
        // A relative target counts from the link's own folder, not the working directory: /a/l
        // pointing to ../b/x gives /b/x.
        c = juce::File::isAbsolutePath (*cible) ? juce::File (*cible) : c.getParentDirectory().getChildFile (*cible);
    }
    return c;
}

ErreurEcriture::ErreurEcriture (int numero, std::string bibliotheque)
    : Erreur (raisonSysteme (numero)), code (numero), detail (std::move (bibliotheque))
{
}

std::string raisonSysteme (int code)
{
    switch (code)
    {
        case EFBIG:
            return "fichier plus grand que la limite permise (ulimit -f)";
        case ENOSPC:
            return "disque plein";
#ifdef EDQUOT
        case EDQUOT:
            return "quota de disque dépassé";
#endif
        case EACCES:
        case EPERM:
            return "permission refusée";
        case EROFS:
            return "système de fichiers en lecture seule";
        case EIO:
            return "erreur d'entrée-sortie du disque";
        case ENOENT:
            return "dossier introuvable";
        case ENOTDIR:
            return "un élément du chemin n'est pas un dossier";
        case EISDIR:
            return "c'est un dossier";
        case ENAMETOOLONG:
            return "nom trop long";
        default:
            return std::string ("erreur système (système : ") + std::strerror (code) + ")";
    }
}

void verifierSortie (const juce::File& destination)
{
    // The checks look at the target and its folder, while most messages name the path the user
    // gave.
    const auto cible = cibleReelle (destination);
    const auto dossier = cible.getParentDirectory();
    if (! dossier.exists())
        throw Erreur ("dossier introuvable pour " + nom (destination));
    if (! dossier.isDirectory())
        throw Erreur (nom (dossier) + " n'est pas un dossier : impossible d'y écrire " + nom (destination));
    const auto genre = systeme::genre (cible);
    if (genre == systeme::Genre::dossier)
        throw Erreur (nom (destination) + " est un dossier");
    if (genre == systeme::Genre::autre)
        throw Erreur (nom (destination)
                      + " n'est pas un fichier ordinaire (tube, périphérique ou socket) : tambrel ne le remplace pas ; "
                        "donnez le chemin d'un fichier");
    // A rename needs rights on the folder, not on the file it replaces, so a read-only file has to
    // be refused explicitly.
    if (systeme::remplacementRefuse (cible))
        throw Erreur ("impossible d'écrire " + nom (destination) + " : permission refusée (le fichier n'est pas inscriptible)");
    // The file is written beside its target, then renamed: the folder must take new files.
    if (! systeme::dossierInscriptible (dossier))
        throw Erreur ("impossible d'écrire " + nom (destination) + " : " + raisonSysteme (errno) + " dans le dossier "
                      + nom (dossier));
}

void ecrireOctets (const juce::File& fichier, const void* donnees, size_t taille)
{
    const int fd = systeme::ouvrirEcriture (fichier, false);
    if (fd < 0)
        throw ErreurEcriture (errno);
    const auto* octets = static_cast<const char*> (donnees);
    // A write may take fewer bytes than asked: if 60 of 100 go through, the next call starts at
    // byte 60 with 40 left. With a size of zero the loop is skipped, but the file is still opened,
    // synced and closed.
    for (size_t ecrits = 0; ecrits < taille;)
    {
        const auto n = systeme::ecrire (fd, octets + ecrits, taille - ecrits);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // Saved before closing, which may change errno. A return of 0 sets no errno, so EIO
            // stands in and the loop cannot spin.
            const int code = n < 0 ? errno : EIO;
            systeme::fermer (fd);
            throw ErreurEcriture (code);
        }
        ecrits += static_cast<size_t> (n);
    }
    if (systeme::synchroniser (fd) != 0)
    {
        const int code = errno;
        systeme::fermer (fd);
        throw ErreurEcriture (code);
    }
    if (systeme::fermer (fd) != 0)
        throw ErreurEcriture (errno);
}

void ecrireParTemporaire (const juce::File& destination, const std::function<void (const juce::File&)>& ecrire)
{
    // If preparer throws, valider is never reached.
    Remplacements r;
    r.preparer (destination, ecrire);
    r.valider();
}

std::string nom (const juce::File& f) { return "« " + f.getFullPathName().toStdString() + " »"; }

} // namespace tambrel::outil
