/*
 * Listens on a local port, numbers each client that connects and keeps what it sends. One thread
 * accepts; each Connexion reports messages and its departure through the callbacks given to it.
 * Under verrou, clients owns the connections, vivants tells which numbers are still connected, and
 * recus gathers the messages. Destroying a Connexion joins a thread that may itself want verrou,
 * so connections are moved out under the lock and destroyed after it is released. The owner's
 * callbacks also run unlocked, and may therefore call back into the object.
 */
#include "Compagnon.h"

#include "commun/TexteEntrant.h"

namespace velmoro::reseau
{

Compagnon::Compagnon (int port, SurMessage m, SurClient c)
    : surMessage (std::move (m)), surClient (std::move (c)), numeroPort (port)
{
    // Loopback only. If the port can't be had, no thread starts, and the destructor finds nothing
    // to join.
    enEcoute = ecouteur.createListener (port, "127.0.0.1");
    if (enEcoute)
        fil = std::thread ([this] { accepter(); });
}

Compagnon::~Compagnon()
{
    // The accepting thread sees this within about 50 ms, the length of its wait. It is joined
    // before the listener closes and the map is emptied, so no client can be added afterwards.
    arret = true;
    if (fil.joinable())
        fil.join();
    ecouteur.close();
    std::map<int, std::unique_ptr<Connexion>> fermer;
    {
        const std::lock_guard<std::mutex> l (verrou);
        fermer.swap (clients);
    }
    fermer.clear(); // joins the reading threads outside the lock they report to
}

void Compagnon::accepter()
{
    while (! arret)
    {
        if (ecouteur.waitUntilReady (true, 50) <= 0)
            continue;
        std::unique_ptr<juce::StreamingSocket> s (ecouteur.waitForNextConnection());
        if (s == nullptr)
            continue;
        // Called before the lock is taken, because it takes the lock itself. A departed client's
        // connection thus lingers until the next one arrives.
        oublierPartis();

        // Held until the client is in both maps: a reply sent from surMessage, or an early
        // departure, waits for the entry instead of missing it.
        std::unique_lock<std::mutex> l (verrou);
        const int n = suivant++;
        auto c = std::make_unique<Connexion> (
            [this, n] (juce::MemoryBlock contenu) {
                if (! texte::jsonSur (static_cast<const char*> (contenu.getData()), contenu.getSize()))
                    return; // not for JUCE's JSON reader
                Message m { n, juce::JSON::parse (contenu.toString()), contenu.toString() };
                // Runs before the message is recorded, so messages() does not show it yet.
                if (surMessage)
                    surMessage (m);
                const std::lock_guard<std::mutex> v (verrou);
                recus.push_back (std::move (m));
            },
            [this, n] {
                {
                    const std::lock_guard<std::mutex> v (verrou);
                    // Only marked here: the reading thread can't destroy the connection that would
                    // join it.
                    vivants[n] = false;
                }
                if (surClient)
                    surClient (n, false);
            });
        vivants[n] = true;
        c->adopter (std::move (s));
        clients[n] = std::move (c);
        l.unlock();
        if (surClient)
            surClient (n, true);
    }
}

void Compagnon::oublierPartis()
{
    // Destroyed outside the lock: each joins a reading thread that may still
    // be returning from its departure report.
    std::vector<std::unique_ptr<Connexion>> partis;
    {
        const std::lock_guard<std::mutex> l (verrou);
        for (auto v = vivants.begin(); v != vivants.end();)
        {
            if (v->second)
            {
                ++v;
                continue;
            }
            // After deconnecterTous a number may have no connection left; then just its entry
            // goes.
            if (const auto c = clients.find (v->first); c != clients.end())
            {
                partis.push_back (std::move (c->second));
                clients.erase (c);
            }
            v = vivants.erase (v);
        }
    }
}

std::vector<Compagnon::Message> Compagnon::messages() const
{
    const std::lock_guard<std::mutex> l (verrou);
    return recus;
}

std::vector<Compagnon::Message> Compagnon::messagesDeType (const juce::String& type) const
{
    std::vector<Message> r;
    // Works on a copy, so the lock is not held while filtering.
    for (auto& m : messages())
        if (m.contenu.getProperty ("type", {}).toString() == type)
            r.push_back (m);
    return r;
}

int Compagnon::clientsConnectes() const
{
    const std::lock_guard<std::mutex> l (verrou);
    int n = 0;
    // Counts vivants rather than clients, which may still hold departed connections.
    for (const auto& [client, vivant] : vivants)
        n += vivant ? 1 : 0;
    return n;
}

void Compagnon::oublierMessages()
{
    const std::lock_guard<std::mutex> l (verrou);
    recus.clear();
}

void Compagnon::envoyer (int client, const juce::var& message)
{
    // On a single line, with up to 15 decimal places.
    const auto texte = juce::JSON::toString (message, true, 15).toStdString();
    const std::lock_guard<std::mutex> l (verrou);
    // A number that is unknown or already removed is skipped silently.
    if (const auto c = clients.find (client); c != clients.end())
        c->second->envoyer (texte.data(), texte.size());
}

void Compagnon::envoyerATous (const juce::var& message)
{
    std::vector<int> liste;
    {
        const std::lock_guard<std::mutex> l (verrou);
        for (const auto& [n, vivant] : vivants)
            if (vivant)
                liste.push_back (n);
    }
    // The lock is released by now, since envoyer takes the same mutex. A client removed in between
    // is skipped there.
    for (const int n : liste)
        envoyer (n, message);
}

void Compagnon::envoyerOctets (int client, const void* donnees, size_t taille)
{
    const std::lock_guard<std::mutex> l (verrou);
    if (const auto c = clients.find (client); c != clients.end())
        c->second->envoyerOctets (donnees, taille);
}

void Compagnon::deconnecterTous()
{
    std::map<int, std::unique_ptr<Connexion>> fermer;
    {
        const std::lock_guard<std::mutex> l (verrou);
        fermer.swap (clients);
        // Marked at once, without waiting for the departure reports, so that clientsConnectes
        // stops counting them immediately.
        for (auto& [n, vivant] : vivants)
            vivant = false;
    }
    fermer.clear();
}

} // namespace velmoro::reseau
