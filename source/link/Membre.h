#pragma once

#include "link/Connexion.h"
#include "link/Fil.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace velmoro::reseau
{

// A var holding a new object with these properties, set in this order.
juce::var objet (std::initializer_list<std::pair<const char*, juce::var>> proprietes);

// The first port for a value of VELMORO_PORT_ESSAI (null when unset): its
// leading integer when that is 1025 or more (and leaves room for six ports),
// else 47860.
int lirePort (const char* texte);

// lirePort of the environment, computed once per process.
int premierPort();

// One plug-in instance's membership of the link to the companion analyser:
// finds it on the loopback ports, introduces itself, publishes parameter
// changes and applies the companion's requests. Its own thread searches and
// polls; requests arrive on the message thread.
class Membre : public Fil
{
public:
    Membre (const juce::String& nom, const juce::String& role, const juce::String& version);
    // Stops and joins the thread and closes the connection: at once, unless a
    // connection attempt (at most 250 ms) or a send to a peer that stopped
    // reading (at most 200 ms) is under way. Message thread.
    ~Membre() override;

    // Sends one message now if connected, else drops it. Any thread.
    void envoyer (const juce::var& message);

    // Tells the thread, and the reader of the connection if there is one, to
    // stop, without waiting for them: the owner tells every thread first, so
    // that they wind down together. Message thread.
    void partir();

    // Set before the thread starts (demarrer()).
    std::function<juce::var()> fournirParametres;
    std::function<void (const juce::String&, float)> reglerValeur;
    std::function<void (const juce::String&, float)> reglerBrut;
    std::function<void (const juce::var&)> autreMessage;
    juce::String logiciel;

    const juce::String nom, role, version;
    const bool surFilMessages = true;
    const juce::String id;

    std::mutex verrou; // guards connexion, piste and every send
    juce::String piste; // the host's track name, under verrou
    std::atomic<bool> connecte { false };

    // Dispatches one received payload ("regler", "bienvenue", anything else).
    void recevoir (const juce::MemoryBlock& contenu);

private:
    void executer() override;
    void chercher();
    juce::var description() const;
    void perdue (int generation);

    std::unique_ptr<Connexion> connexion;
    int generation = 0; // of `connexion`, under verrou
    juce::String derniersParametres;

    // Lets callbacks posted to the message thread know whether we still exist.
    struct Jeton
    {
        Membre* membre;
    };
    std::shared_ptr<Jeton> jeton;
};

} // namespace velmoro::reseau
