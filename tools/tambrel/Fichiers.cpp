#include "Fichiers.h"

#include "Interruption.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tambrel::outil
{

namespace
{
// A path that does not exist yet, written the one way: links followed, its
// folder's real path (when it exists) and its name.
juce::String cheminCanonique (const juce::File& f)
{
    const auto c = cibleReelle (f);
    char reel[PATH_MAX];
    if (realpath (c.getParentDirectory().getFullPathName().toRawUTF8(), reel) == nullptr)
        return c.getFullPathName();
    return juce::File (juce::String::fromUTF8 (reel)).getChildFile (c.getFileName()).getFullPathName();
}
} // namespace

bool memeFichier (const juce::File& a, const juce::File& b)
{
    struct stat sa
    {
    }, sb {};
    const bool ea = stat (a.getFullPathName().toRawUTF8(), &sa) == 0, eb = stat (b.getFullPathName().toRawUTF8(), &sb) == 0;
    if (ea && eb)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return ea == eb && cheminCanonique (a) == cheminCanonique (b);
}

juce::File cibleReelle (const juce::File& chemin)
{
    auto c = chemin;
    for (int i = 0; i < 40 && c.isSymbolicLink(); ++i) // 40: the kernel's own limit
    {
        char texte[PATH_MAX];
        const auto n = readlink (c.getFullPathName().toRawUTF8(), texte, sizeof (texte));
        if (n <= 0 || static_cast<size_t> (n) >= sizeof (texte))
            break;
        const auto cible = juce::String::fromUTF8 (texte, static_cast<int> (n));
        c = juce::File::isAbsolutePath (cible) ? juce::File (cible) : c.getParentDirectory().getChildFile (cible);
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
        case EDQUOT:
            return "quota de disque dépassé";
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
    const auto cible = cibleReelle (destination);
    const auto dossier = cible.getParentDirectory();
    if (! dossier.exists())
        throw Erreur ("dossier introuvable pour " + nom (destination));
    if (! dossier.isDirectory())
        throw Erreur (nom (dossier) + " n'est pas un dossier : impossible d'y écrire " + nom (destination));
    struct stat s
    {
    };
    if (stat (cible.getFullPathName().toRawUTF8(), &s) == 0)
    {
        if (S_ISDIR (s.st_mode))
            throw Erreur (nom (destination) + " est un dossier");
        if (! S_ISREG (s.st_mode))
            throw Erreur (nom (destination)
                          + " n'est pas un fichier ordinaire (tube, périphérique ou socket) : tambrel ne le remplace pas ; "
                            "donnez le chemin d'un fichier");
    }
    // The file is written beside its target, then renamed: the folder must take new files.
    if (access (dossier.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
        throw Erreur ("impossible d'écrire " + nom (destination) + " : " + raisonSysteme (errno) + " dans le dossier "
                      + nom (dossier));
}

void ecrireOctets (const juce::File& fichier, const void* donnees, size_t taille)
{
    const int fd = open (fichier.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw ErreurEcriture (errno);
    const auto* octets = static_cast<const char*> (donnees);
    for (size_t ecrits = 0; ecrits < taille;)
    {
        const auto n = write (fd, octets + ecrits, taille - ecrits);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            const int code = n < 0 ? errno : EIO;
            close (fd);
            throw ErreurEcriture (code);
        }
        ecrits += static_cast<size_t> (n);
    }
    if (fsync (fd) != 0)
    {
        const int code = errno;
        close (fd);
        throw ErreurEcriture (code);
    }
    if (close (fd) != 0)
        throw ErreurEcriture (errno);
}

void ecrireParTemporaire (const juce::File& destination, const std::function<void (const juce::File&)>& ecrire)
{
    verifierSortie (destination);
    const auto cible = cibleReelle (destination);
    juce::TemporaryFile temporaire (cible);
    const TemporaireSurveille surveille (temporaire.getFile());
    try
    {
        ecrire (temporaire.getFile());
    }
    catch (const ErreurEcriture& e)
    {
        throw Erreur ("impossible d'écrire " + nom (destination) + " : " + e.what() + " ; rien n'a été remplacé"
                      + (e.detail.empty() ? "" : " (" + e.detail + ")"));
    }
    // Renamed only once every step of the writing succeeded.
    if (std::rename (temporaire.getFile().getFullPathName().toRawUTF8(), cible.getFullPathName().toRawUTF8()) != 0)
        throw Erreur ("impossible de remplacer " + nom (destination) + " : " + raisonSysteme (errno));
}

std::string nom (const juce::File& f) { return "« " + f.getFullPathName().toStdString() + " »"; }

} // namespace tambrel::outil
