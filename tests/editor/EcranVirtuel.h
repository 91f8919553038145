#pragma once

// A virtual X screen for the window test: Xvfb on a display it picks itself,
// and the few X requests the test needs, by window id.

#include "Processus.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>
#include <string>

namespace tambrel::essai
{

class EcranVirtuel
{
public:
    // Starts Xvfb (1280 × 1024, 24 bits, no TCP) with its output in `journal`,
    // and connects to it.
    explicit EcranVirtuel (const std::string& journal);
    // Disconnects, then ends Xvfb.
    ~EcranVirtuel();

    bool pret() const { return affichage != nullptr; }

    // Moves the pointer to (x, y) on the screen.
    void pointer (int x, int y);

    // The viewable top-level window with this title, or 0.
    unsigned long fenetre (const std::string& titre);

    // Size of a window, and its pixels.
    juce::Rectangle<int> bornes (unsigned long id);
    juce::Image capturer (unsigned long id);

    // Asks the window to close, as a window manager's close button does.
    void demanderFermeture (unsigned long id);

    // Sends the window an event it ignores, as the traffic of a desktop would:
    // it wakes the event loop of its application (see FenetreTest.cpp).
    void reveiller (unsigned long id);

    // Closes the window as its close button would and waits up to `delaiMs`
    // for `app` to end, waking its event loop meanwhile; its wait status.
    std::optional<int> fermer (unsigned long id, Processus& app, int delaiMs = 15000);

    std::string nom; // ":N", for DISPLAY

private:
    std::unique_ptr<Processus> xvfb;
    void* affichage = nullptr; // Display*

    EcranVirtuel (const EcranVirtuel&) = delete;
    EcranVirtuel& operator= (const EcranVirtuel&) = delete;
};

} // namespace tambrel::essai
