#include "Fichiers.h"

#include "Erreur.h"

#include <climits>
#include <cstdlib>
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

void ecrireParTemporaire (const juce::File& destination, const std::function<void (const juce::File&)>& ecrire)
{
    const auto cible = cibleReelle (destination);
    if (! cible.getParentDirectory().isDirectory())
        throw Erreur ("dossier introuvable pour " + nom (destination));
    if (cible.isDirectory())
        throw Erreur (nom (destination) + " est un dossier");

    juce::TemporaryFile temporaire (cible);
    ecrire (temporaire.getFile());
    if (! temporaire.overwriteTargetFileWithTemporary())
        throw Erreur ("impossible d'écrire " + nom (destination));
}

std::string nom (const juce::File& f) { return "« " + f.getFullPathName().toStdString() + " »"; }

} // namespace tambrel::outil
