#pragma once

#include <string>
#include <vector>

namespace tambrel::outil
{

// Holds back what libraries print on the standard error while it lives
// (mpg123's "Warning: Xing stream size off…", lilv's messages about other
// bundles), so that the tool speaks first, in French, and passes on only what
// matters, labelled. Only around calls into those libraries: the tool's own
// messages written meanwhile would be held too.
class ErreursRetenues
{
public:
    ErreursRetenues();
    ~ErreursRetenues();
    ErreursRetenues (const ErreursRetenues&) = delete;
    ErreursRetenues& operator= (const ErreursRetenues&) = delete;

    // Gives the standard error back and returns the lines held.
    std::vector<std::string> liberer();

private:
    int sauvegarde = -1;
    int fichier = -1;
};

// The lines, each after `etiquette` ("lilv : "), joined by " ; ", or empty;
// with `seulementErreurs`, only those that report an error, not the notes
// and warnings.
std::string lignesEtiquetees (const std::vector<std::string>& lignes, const std::string& etiquette, bool seulementErreurs);

} // namespace tambrel::outil
