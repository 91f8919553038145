/*
 * Keeps one status line up to date in place on a stream. The constructor notes the start time;
 * avancer then decides whether to draw, limits the rate and pads over the previous text, and
 * effacer, which the destructor also calls, blanks it. They share largeur, the widest line drawn
 * since the last wipe.
 */
#include "Progression.h"

#include "Systeme.h"
#include "Texte.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>

namespace tambrel::outil
{

namespace
{
double maintenant() { return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Characters a terminal shows for UTF-8 text (every one here is one column wide).
size_t caracteres (const std::string& texte)
{
    // Skips UTF-8 continuation bytes (10xxxxxx), so the two bytes of "×" count once.
    return static_cast<size_t> (std::count_if (texte.begin(), texte.end(), [] (char c) { return (c & 0xc0) != 0x80; }));
}
} // namespace

bool Progression::montrer (bool terminal, bool silencieux, double secondesAudio)
{
    return terminal && ! silencieux && secondesAudio > seuilSecondes;
}

bool Progression::terminal (const std::ostream& f) { return &f == &std::cerr && systeme::terminal (2); }

std::string Progression::ligne (const std::string& quoi, double fraction, double vitesse)
{
    // Rounded down so that 100 % appears only when the work is done: 0.999 gives 99.
    const int pourcent = static_cast<int> (std::floor (100.0 * std::clamp (fraction, 0.0, 1.0)));
    auto texte = quoi + " : " + std::to_string (pourcent) + " %";
    // From 9.95 on, one decimal would round to 10.0, so whole numbers take over: 9.96 shows as 10.
    if (vitesse > 0.0)
        texte += " (" + (vitesse < 9.95 ? nombre (vitesse, 1).toStdString() : std::to_string (std::lround (vitesse)))
                 + "× temps réel)";
    return texte;
}

Progression::Progression (std::ostream& f, std::string q, bool t, bool silencieux, Horloge h)
    : flux (f),
      quoi (std::move (q)),
      actif (t && ! silencieux),
      horloge (h ? std::move (h) : Horloge (maintenant)),
      debut (horloge())
{
}

Progression::~Progression() { effacer(); }

void Progression::avancer (double faites, double total)
{
    if (! actif || ! montrer (true, false, total))
        return;
    const double t = horloge();
    // An empty dernier means nothing is on screen, so the first draw, or one after effacer,
    // doesn't wait.
    if (! dernier.empty() && t - dernierTrace < 0.1)
        return;
    const double ecoule = t - debut;
    // No speed in the first 0.05 s, when dividing by so short a time would mean little.
    const auto texte = ligne (quoi, faites / total, ecoule > 0.05 ? faites / ecoule : 0.0);
    if (texte == dernier)
        return;
    const auto n = caracteres (texte);
    // Spaces over what a longer previous line leaves on screen.
    flux << '\r' << texte << std::string (largeur > n ? largeur - n : 0, ' ') << std::flush;
    largeur = std::max (largeur, n);
    dernier = texte;
    dernierTrace = t;
}

void Progression::effacer()
{
    // Zero width means nothing was drawn, so a silent run writes not even a carriage return.
    if (largeur == 0)
        return;
    flux << '\r' << std::string (largeur, ' ') << '\r' << std::flush;
    largeur = 0;
    dernier.clear();
}

} // namespace tambrel::outil
