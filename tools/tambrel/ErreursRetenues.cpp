#include "ErreursRetenues.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace tambrel::outil
{

ErreursRetenues::ErreursRetenues()
{
    std::cerr.flush();
    std::fflush (stderr);
    FILE* temporaire = std::tmpfile();
    if (temporaire == nullptr)
        return; // nothing held: the lines reach the terminal as before
    fichier = dup (fileno (temporaire));
    std::fclose (temporaire);
    sauvegarde = dup (STDERR_FILENO);
    if (fichier < 0 || sauvegarde < 0 || dup2 (fichier, STDERR_FILENO) < 0)
        liberer();
}

ErreursRetenues::~ErreursRetenues() { liberer(); }

std::vector<std::string> ErreursRetenues::liberer()
{
    std::vector<std::string> lignes;
    std::fflush (stderr);
    if (sauvegarde >= 0)
    {
        dup2 (sauvegarde, STDERR_FILENO);
        close (sauvegarde);
        sauvegarde = -1;
    }
    if (fichier >= 0)
    {
        std::string texte;
        char tampon[4096];
        ssize_t n = 0;
        for (off_t position = 0; (n = pread (fichier, tampon, sizeof (tampon), position)) > 0; position += n)
            texte.append (tampon, static_cast<size_t> (n));
        close (fichier);
        fichier = -1;
        size_t debut = 0;
        while (debut < texte.size())
        {
            auto fin = texte.find ('\n', debut);
            if (fin == std::string::npos)
                fin = texte.size();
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
