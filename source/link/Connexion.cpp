#include "Connexion.h"

#include "Trame.h"

namespace velmoro::reseau
{

Connexion::Connexion (Recu r, Perdue p) : recu (std::move (r)), perdue (std::move (p)) {}

Connexion::~Connexion()
{
    arret = true;
    if (lecteur.joinable())
        lecteur.join();
    if (socket != nullptr)
        socket->close();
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
    lecteur = std::thread ([this] { lire(); });
}

bool Connexion::envoyer (const void* donnees, size_t taille)
{
    const std::lock_guard<std::mutex> l (ecriture);
    return socket != nullptr && socket->isConnected() && ecrireTrame (*socket, donnees, taille);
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
