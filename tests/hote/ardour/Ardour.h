#pragma once

// Debian's Ardour 7, headless, as a user's DAW: session scripts through
// `ardour7-lua`, renders through `ardour7-export`, in this process's home
// where only the bundles this build made are installed.

#include <juce_core/juce_core.h>

#include <map>
#include <string>
#include <vector>

namespace tambrel::essai::ardour
{

enum class Format
{
    vst3,
    lv2
};

const char* nom (Format f);

// What one Ardour process did: its exit status, its whole output, and the
// lines our scripts print ("@mot\tchamp\tchamp…"), split on tabs.
struct Sortie
{
    bool fini = false; // ended by itself within its delay
    bool signal = false; // ended by a signal (a crash)
    int code = -1; // exit code when it ended normally
    bool atteintFin = false; // the script printed "@fin" before it closed the session
    bool reessaye = false; // a first run hung, and was ended
    std::string texte;
    std::vector<std::vector<std::string>> lignes;

    bool reussi() const { return fini && ! signal && code == 0 && atteintFin; }
    // The lines whose first word is `mot`.
    std::vector<std::vector<std::string>> parMot (const std::string& mot) const;
    // "@valeur\tNom\tv" lines as a map: what the host shows.
    std::map<std::string, double> valeurs (const std::string& mot = "valeur") const;
    std::string resume() const; // for a failure's message: status and the output's end
};

class Ardour
{
public:
    // The home: ~/.vst3 and ~/.lv2 hold links to this build's bundles, and
    // Ardour's VST3 index of them is made once, as its scanner makes it.
    Ardour();

    static bool present(); // ardour7-lua and ardour7-export on the PATH

    // Runs `script` after the shared Lua helpers, with these globals set
    // first (numbers or quoted strings, written as Lua).
    // An Ardour process still running at its delay is ended and, when
    // `reessayer`, run once more (Ardour 7.3 can hang on its own, see
    // tests/CMakeLists.txt).
    Sortie lua (const std::string& script, const std::map<std::string, std::string>& globales, int delaiS = 60,
                bool reessayer = true) const;

    // `ardour7-export` of a saved session's range to a 32-bit float WAV.
    Sortie exporter (const juce::File& dossierSession, const std::string& nomSession, const juce::File& sortie,
                     int delaiS = 60) const;

    juce::File racine; // scratch for sessions and files, under the home

    static std::string chaine (const juce::String& s); // a Lua string literal
    static std::string nombre (double v);

private:
    Sortie lancer (const std::vector<std::string>& commande, int delaiS, bool reessayer = true) const;
    Sortie lancerUneFois (const std::vector<std::string>& commande, int delaiS) const;
};

// Puts `wav` (a file at the session's rate) at the start of every playlist
// of a saved session, and the session's range around it, as importing the
// file onto each track would. The file is copied into the session.
void poserFichier (const juce::File& dossierSession, const std::string& nomSession, const juce::File& wav);

} // namespace tambrel::essai::ardour
