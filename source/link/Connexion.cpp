#include "link/Connexion.h"

#include "link/Prise.h"
#include "link/Trame.h"

namespace velmoro::reseau
{

Connexion::Connexion (Recu r, Perdue p) : recu (std::move (r)), perdue (std::move (p)) {}

Connexion::~Connexion()
{
    couper();
    if (lecteur.joinable())
        lecteur.join();
    if (socket != nullptr)
        socket->close();
}

void Connexion::couper()
{
    arret = true;
    // The reader's wait for data ends as the stream does: at once, rather than
    // at the end of its wait slice. The socket stays open until the reader is
    // joined, so it never polls a closed (or reused) handle.
    const std::lock_guard<std::mutex> l (ecriture);
    if (socket != nullptr && socket->getRawSocketHandle() >= 0)
        couperLesDeuxSens (socket->getRawSocketHandle());
}

bool Connexion::connecter (const juce::String& hote, int port, int delaiMs)
{
    auto s = std::make_unique<juce::StreamingSocket>();
    if (! s->connect (hote, port, delaiMs))
        return false;
    adopter (std::move (s));
    return true;
}

void Connexion::adopter (std::unique_ptr<juce::StreamingSocket> accepte)
{
    socket = std::move (accepte);
    socket->read (nullptr, 0, false); // non-blocking from now on: a send never hangs on a peer that stopped reading
    lecteur = std::thread ([this] { lire(); });
}

bool Connexion::envoyer (const void* donnees, size_t taille)
{
    const std::lock_guard<std::mutex> l (ecriture);
    if (socket == nullptr || ! socket->isConnected())
        return false;
    if (ecrireTrame (*socket, donnees, taille))
        return true;
    // Part of a frame may be on the wire: the stream is spoilt, give it up
    // (the reading thread then reports the loss).
    socket->close();
    return false;
}

bool Connexion::ouverte()
{
    const std::lock_guard<std::mutex> l (ecriture);
    return socket != nullptr && socket->isConnected();
}

bool Connexion::envoyerOctets (const void* donnees, size_t taille)
{
    const std::lock_guard<std::mutex> l (ecriture);
    return socket != nullptr && socket->write (donnees, static_cast<int> (taille)) == static_cast<int> (taille);
}

void Connexion::lire()
{
    juce::Thread::setCurrentThreadName ("Reseau Velmoro lecture");
    juce::MemoryBlock contenu;
    while (! arret)
    {
        const auto r = lireTrame (*socket, arret, contenu);
        if (r != Lecture::trame)
            break;
        recu (std::move (contenu));
        contenu = {};
    }
    if (arret)
        return;
    // Lost, or the peer broke the framing: stop listening to it at all.
    {
        const std::lock_guard<std::mutex> l (ecriture);
        socket->close();
    }
    perdue();
}

} // namespace velmoro::reseau
