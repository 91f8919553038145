#pragma once

#include "link/Connexion.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace velmoro::reseau
{

// A stand-in for the companion analyser: listens on one loopback port, accepts
// any number of plug-ins, keeps every message they send, and sends them
// "regler" or "bienvenue" on request. For tests and for watching the link.
class Compagnon
{
public:
    struct Message
    {
        int client; // 1, 2, … in order of connection
        juce::var contenu;
        juce::String texte; // the JSON as received
    };

    // Called on the client's reading thread for each message, before it is kept.
    using SurMessage = std::function<void (const Message&)>;
    // Called on arrival (accepting thread) and departure (reading thread) of a client.
    using SurClient = std::function<void (int client, bool connecte)>;

    // Listens at once; the callbacks are in place before the first client.
    explicit Compagnon (int port, SurMessage surMessage = {}, SurClient surClient = {});
    ~Compagnon();

    bool ecoute() const { return enEcoute; }
    int port() const { return numeroPort; }

    std::vector<Message> messages() const;
    std::vector<Message> messagesDeType (const juce::String& type) const;
    int clientsConnectes() const;
    void oublierMessages();

    void envoyer (int client, const juce::var& message);
    void envoyerATous (const juce::var& message);
    // Raw bytes, framing included or not: for peers that misbehave on purpose.
    void envoyerOctets (int client, const void* donnees, size_t taille);
    // Closes every client connection; keeps listening.
    void deconnecterTous();

private:
    void accepter();
    // Lets go of the clients that have left, so a long session does not
    // keep one connection per plug-in ever seen.
    void oublierPartis();

    const SurMessage surMessage;
    const SurClient surClient;
    const int numeroPort;
    juce::StreamingSocket ecouteur;
    bool enEcoute = false;
    std::atomic<bool> arret { false };
    std::thread fil;

    mutable std::mutex verrou;
    std::map<int, std::unique_ptr<Connexion>> clients;
    std::map<int, bool> vivants;
    std::vector<Message> recus;
    int suivant = 1;
};

} // namespace velmoro::reseau
