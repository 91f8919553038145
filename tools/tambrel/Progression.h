#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace tambrel::outil
{

// The progress line of long work, on a terminal only: "Rendu : 42 % (85× temps
// réel)", redrawn in place after a carriage return and wiped when the work
// ends, so that what follows starts on a clean line. Elsewhere (a pipe, a
// file, --silencieux, short work) it writes nothing at all.
class Progression
{
public:
    // Seconds from any fixed point, never going back. Tests pass their own.
    using Horloge = std::function<double()>;

    // Audio shorter than this is done before a line would be read.
    static constexpr double seuilSecondes = 10.0;

    // The whole decision: a terminal, not asked to be quiet, long enough.
    static bool montrer (bool terminal, bool silencieux, double secondesAudio);

    // Whether `flux` is this process's stderr and that is a terminal.
    static bool terminal (const std::ostream& flux);

    // The line's text, "Quoi : 42 % (85× temps réel)"; without the speed while
    // it is unknown (vitesse <= 0).
    static std::string ligne (const std::string& quoi, double fraction, double vitesse);

    Progression (std::ostream& flux, std::string quoi, bool terminal, bool silencieux, Horloge horloge = {});
    ~Progression();
    Progression (const Progression&) = delete;
    Progression& operator= (const Progression&) = delete;

    // `faites` of `total` seconds of audio are done. Cheap enough to call after
    // every block: the line is redrawn at most ten times a second.
    void avancer (double faites, double total);

    // Wipes the line now, before other output; the next call to avancer draws again.
    void effacer();

private:
    std::ostream& flux;
    std::string quoi;
    bool actif;
    Horloge horloge;
    double debut, dernierTrace = 0.0;
    std::string dernier;
    size_t largeur = 0; // characters on screen
};

} // namespace tambrel::outil
