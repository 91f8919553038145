/*
 * Points the standard error's descriptor at a temporary file, then restores it and returns what
 * was written as lines. Working on the descriptor catches C libraries as well as C++ streams, but
 * it affects the whole process, other threads included.
 */
#include "ErreursRetenues.h"

#include "Systeme.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#if JUCE_WINDOWS
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tambrel::outil
{

namespace
{
constexpr int ERREUR_STANDARD = 2; // STDERR_FILENO, which Windows does not name
} // namespace

ErreursRetenues::ErreursRetenues()
{
    // Text buffered before this point must leave now, or it would land among the held lines.
    std::cerr.flush();
    std::fflush (stderr);
    FILE* temporaire = std::tmpfile();
    if (temporaire == nullptr)
        return; // nothing held: the lines reach the terminal as before
    // The duplicate keeps the temporary file open after fclose.
    fichier = dup (fileno (temporaire));
    std::fclose (temporaire);
    sauvegarde = dup (ERREUR_STANDARD);
    // If a step fails, liberer undoes those that succeeded; a negative descriptor marks one never
    // obtained.
    if (fichier < 0 || sauvegarde < 0 || dup2 (fichier, ERREUR_STANDARD) < 0)
        liberer();
}

ErreursRetenues::~ErreursRetenues() { liberer(); }

// Can be called again: the descriptors return to -1, so a second call, such as the destructor's,
// finds nothing to restore and returns no lines.
std::vector<std::string> ErreursRetenues::liberer()
{
    std::vector<std::string> lignes;
    std::fflush (stderr);
    if (sauvegarde >= 0)
    {
        dup2 (sauvegarde, ERREUR_STANDARD);
        systeme::fermer (sauvegarde);
        sauvegarde = -1;
    }
    if (fichier >= 0)
    {
        std::string texte;
        char tampon[4096];
        std::int64_t n = 0;
        // Reads from explicit positions, because the duplicates share one file offset and the
        // writes have moved it to the end.
        for (std::int64_t position = 0; (n = systeme::lireA (fichier, tampon, sizeof (tampon), position)) > 0; position += n)
            texte.append (tampon, static_cast<size_t> (n));
        systeme::fermer (fichier);
        fichier = -1;
        size_t debut = 0;
        while (debut < texte.size())
        {
            auto fin = texte.find ('\n', debut);
            if (fin == std::string::npos)
                fin = texte.size();
            // Empty lines are dropped, and a last line without a newline is kept.
            if (fin > debut)
                lignes.push_back (texte.substr (debut, fin - debut));
            debut = fin + 1;
        }
    }
    return lignes;
}

std::string lignesEtiquetees (const std::vector<std::string>& lignes, const std::string& etiquette, bool seulementErreurs)
{
    std::string r;
    for (const auto& ligne : lignes)
    {
        std::string minuscules = ligne;
        std::transform (minuscules.begin(), minuscules.end(), minuscules.begin(),
                        [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
        if (! seulementErreurs || minuscules.find ("error") != std::string::npos || minuscules.find ("fail") != std::string::npos)
            r += (r.empty() ? "" : " ; ") + etiquette + ligne;
    }
    return r;
}

} // namespace tambrel::outil
