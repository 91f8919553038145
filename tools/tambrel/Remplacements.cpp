/*
 * Writes a command's output files in two phases. Each call to preparer has one file written to a
 * temporary beside its real target and keeps a record of it; valider then renames them in the
 * order they were prepared. Until a rename succeeds the record owns its temporary, and the
 * destructor deletes what is left.
 */
#include "Remplacements.h"

#include "Erreur.h"
#include "Fichiers.h"
#include "Systeme.h"

#include <cerrno>

namespace tambrel::outil
{

namespace
{
// Looks at the disk at the time of the call, through links: an absent target is reported as not
// written, an existing one as keeping its content.
std::string etatDe (const juce::File& destination)
{
    return nom (destination)
           + (systeme::genre (cibleReelle (destination)) == systeme::Genre::absent ? " n'est pas écrit" : " garde son contenu");
}
} // namespace

Remplacements::~Remplacements()
{
    for (const auto& f : fichiers)
        f.temporaire.deleteFile();
}

std::string Remplacements::rienRemplace (const juce::File& enCours) const
{
    std::string detail;
    for (const auto& f : fichiers)
        detail += etatDe (f.destination) + ", ";
    return "rien n'a été remplacé : " + detail + etatDe (enCours);
}

void Remplacements::preparer (const juce::File& destination, const std::function<void (const juce::File&)>& ecrire)
{
    verifierSortie (destination);
    const auto cible = cibleReelle (destination);
    const auto temporaire = systeme::creerTemporaire (cible);
    if (! temporaire)
        throw Erreur ("impossible d'écrire " + nom (destination) + " : " + raisonSysteme (errno) + " ; "
                      + rienRemplace (destination));
    // Recorded and watched before a byte is written, so an interruption during ecrire finds the
    // temporary.
    fichiers.push_back ({ destination, cible, *temporaire, std::make_unique<TemporaireSurveille> (*temporaire) });
    try
    {
        ecrire (*temporaire);
    }
    catch (const ErreurEcriture& e)
    {
        fichiers.back().temporaire.deleteFile();
        // Dropped before the message is built, as rienRemplace adds this destination itself and
        // would otherwise name it twice.
        fichiers.pop_back();
        throw Erreur ("impossible d'écrire " + nom (destination) + " : " + e.what() + " ; " + rienRemplace (destination)
                      + (e.detail.empty() ? "" : " (" + e.detail + ")"));
    }
    catch (...)
    {
        fichiers.back().temporaire.deleteFile();
        fichiers.pop_back();
        throw;
    }
}

void Remplacements::valider()
{
    // What the renames will need, checked for all before the first.
    for (const auto& f : fichiers)
        if (systeme::remplacementRefuse (f.cible))
            throw Erreur ("impossible de remplacer " + nom (f.destination) + " : permission refusée ; "
                          + rienRemplace (f.destination));
    std::string faits;
    for (size_t i = 0; i < fichiers.size(); ++i)
    {
        auto& f = fichiers[i];
        // Must precede the rename, after which the old target and its attributes can no longer be
        // read.
        systeme::reprendreAttributs (f.temporaire, f.cible);
        if (systeme::remplacer (f.temporaire, f.cible) != 0)
        {
            // Saved at once, since etatDe makes system calls that may change errno.
            const int code = errno;
            std::string restants;
            // Starts at i, so the file that failed is listed too. With a, b, c and a failure on b:
            // a is named as replaced, then b and c each with their state.
            for (size_t j = i; j < fichiers.size(); ++j)
                restants += ", " + etatDe (fichiers[j].destination);
            throw Erreur ("impossible de remplacer " + nom (f.destination) + " : " + raisonSysteme (code) + " ; "
                          + (faits.empty() ? "rien n'a été remplacé" : faits + " remplacé") + restants);
        }
        faits += (faits.empty() ? "" : ", ") + nom (f.destination);
        f.temporaire = juce::File(); // renamed: nothing left to remove
    }
    fichiers.clear();
}

} // namespace tambrel::outil
