/*
 * Creates a temporary folder, points HOME at it and registers its removal at exit.
 */
#include "Maison.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tambrel::essai
{

namespace
{
std::string maison;
pid_t createur = 0;

void oublierMaison()
{
    if (getpid() != createur)
        return;
    std::error_code erreur;
    std::filesystem::remove_all (maison, erreur);
}
} // namespace

void prendreMaison (const char* modele)
{
    // mkdtemp writes the name it chose over the template's X's, hence a copy it can modify.
    std::string nom (modele);
    if (mkdtemp (nom.data()) == nullptr)
        return;
    maison = nom;
    setenv ("HOME", maison.c_str(), 1);
    createur = getpid();
    std::atexit (oublierMaison);
}

} // namespace tambrel::essai
