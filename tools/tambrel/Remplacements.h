#pragma once

#include "Interruption.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace tambrel::outil
{

// The files one command writes, replaced all or none: each is written to a
// hidden temporary beside its target (".NAME.XXXXXX", which no glob of NAME's
// kind picks up), and every one is renamed over its target only once all are
// complete. A replaced file keeps its mode, and its group and extended
// attributes where the user may set them (a hard link to it is split, as with
// sed -i). Temporaries not renamed are removed, by an interruption too.
class Remplacements
{
public:
    Remplacements() = default;
    ~Remplacements();
    Remplacements (const Remplacements&) = delete;
    Remplacements& operator= (const Remplacements&) = delete;

    // Calls `ecrire` with the temporary for `destination` (written through its
    // links, to their target). Throws Erreur naming the file and the reason,
    // and what the failure keeps and leaves unwritten.
    void preparer (const juce::File& destination, const std::function<void (const juce::File&)>& ecrire);

    // Renames them all. Throws Erreur naming what was and was not replaced.
    void valider();

private:
    struct Fichier
    {
        juce::File destination, cible, temporaire;
        std::unique_ptr<TemporaireSurveille> surveille;
    };
    // "rien n'a été remplacé : « a » garde son contenu, « b » n'est pas écrit".
    std::string rienRemplace (const juce::File& enCours) const;

    std::vector<Fichier> fichiers;
};

} // namespace tambrel::outil
