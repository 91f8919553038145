#include "Interruption.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#if JUCE_WINDOWS
#include <io.h>
#include <wchar.h>
#else
#include <unistd.h>
#endif

namespace tambrel::outil
{

namespace
{
// The handler may only touch what is ready before the signal: fixed places,
// each path complete before its flag says so. Windows deletes by wide path.
#if JUCE_WINDOWS
using Caractere = wchar_t;
void effacer (const wchar_t* chemin) { _wunlink (chemin); }
const wchar_t* natif (const juce::String& s) { return s.toWideCharPointer(); }
size_t longueur (const wchar_t* s) { return wcslen (s); }
#else
using Caractere = char;
void effacer (const char* chemin) { unlink (chemin); }
const char* natif (const juce::String& s) { return s.toRawUTF8(); }
size_t longueur (const char* s) { return std::strlen (s); }
#endif

constexpr int PLACES = 16; // the demo writes six files at once
Caractere chemins[PLACES][PATH_MAX];
std::atomic<bool> occupees[PLACES];

extern "C" void interrompre (int signal)
{
    for (int i = 0; i < PLACES; ++i)
        if (occupees[i].load())
            effacer (chemins[i]);
    // Die by the signal itself: a calling shell then stops its loop too.
    std::signal (signal, SIG_DFL);
    std::raise (signal);
}
} // namespace

void installerInterruptions()
{
#if JUCE_WINDOWS
    // Ctrl+C and the console's close come as SIGINT and SIGBREAK; no others.
    for (int s : { SIGINT, SIGTERM, SIGBREAK })
        std::signal (s, interrompre);
#else
    struct sigaction action
    {
    };
    action.sa_handler = interrompre;
    sigemptyset (&action.sa_mask);
    for (int s : { SIGINT, SIGTERM, SIGHUP })
        sigaddset (&action.sa_mask, s);
    for (int s : { SIGINT, SIGTERM, SIGHUP })
        sigaction (s, &action, nullptr);
#endif
}

TemporaireSurveille::TemporaireSurveille (const juce::File& fichier)
{
    const auto* chemin = natif (fichier.getFullPathName());
    const auto n = longueur (chemin);
    if (n >= PATH_MAX)
        return;
    for (int i = 0; i < PLACES && place < 0; ++i)
        if (! occupees[i].load())
        {
            std::memcpy (chemins[i], chemin, (n + 1) * sizeof (Caractere));
            occupees[i].store (true);
            place = i;
        }
}

TemporaireSurveille::~TemporaireSurveille()
{
    if (place >= 0)
        occupees[place].store (false);
}

} // namespace tambrel::outil
