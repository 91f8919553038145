#include "Interruption.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace tambrel::outil
{

namespace
{
// The handler may only touch what is ready before the signal: fixed places,
// each path complete before its flag says so.
constexpr int PLACES = 4;
char chemins[PLACES][PATH_MAX];
std::atomic<bool> occupees[PLACES];

extern "C" void interrompre (int signal)
{
    for (int i = 0; i < PLACES; ++i)
        if (occupees[i].load())
            unlink (chemins[i]);
    // Die by the signal itself: a calling shell then stops its loop too.
    std::signal (signal, SIG_DFL);
    raise (signal);
}
} // namespace

void installerInterruptions()
{
    struct sigaction action
    {
    };
    action.sa_handler = interrompre;
    sigemptyset (&action.sa_mask);
    for (int s : { SIGINT, SIGTERM, SIGHUP })
        sigaddset (&action.sa_mask, s);
    for (int s : { SIGINT, SIGTERM, SIGHUP })
        sigaction (s, &action, nullptr);
}

TemporaireSurveille::TemporaireSurveille (const juce::File& fichier)
{
    const auto chemin = fichier.getFullPathName().toStdString();
    if (chemin.size() >= PATH_MAX)
        return;
    for (int i = 0; i < PLACES && place < 0; ++i)
        if (! occupees[i].load())
        {
            std::memcpy (chemins[i], chemin.c_str(), chemin.size() + 1);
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
