#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace velmoro::reseau
{

// One TCP connection of the link, with its own reading thread. Frames are read
// with a hard size limit (see Trame.h): a peer that breaks the framing is
// disconnected rather than believed.
class Connexion
{
public:
    // Both are called on the reading thread.
    using Recu = std::function<void (juce::MemoryBlock)>;
    using Perdue = std::function<void()>;

    Connexion (Recu recu, Perdue perdue);
    // Wakes and joins the reading thread, then closes; `perdue` is not called.
    ~Connexion();

    // Ends the connection in both directions and tells the reading thread to
    // stop, without waiting for it; `perdue` is not called. Any thread.
    void couper();

    // Connects to a listening peer, or to nothing within `delaiMs`.
    bool connecter (const juce::String& hote, int port, int delaiMs);

    // Adopts an accepted socket (the companion's side of a connection).
    void adopter (std::unique_ptr<juce::StreamingSocket> accepte);

    // Sends one frame; any thread. False when the peer is gone.
    bool envoyer (const void* donnees, size_t taille);

    // Sends bytes as they are, without framing (a misbehaving peer in tests).
    bool envoyerOctets (const void* donnees, size_t taille);

    // False once the peer is gone or the connection was given up.
    bool ouverte();

private:
    void lire();

    Recu recu;
    Perdue perdue;
    std::unique_ptr<juce::StreamingSocket> socket;
    std::atomic<bool> arret { false };
    std::mutex ecriture;
    std::thread lecteur;

    JUCE_DECLARE_NON_COPYABLE (Connexion)
};

} // namespace velmoro::reseau
