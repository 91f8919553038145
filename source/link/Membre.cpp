/*
 * Keeps one connection to a listener on the loopback address, from a thread that searches six
 * ports while disconnected and compares the parameters' JSON with the last copy while connected.
 * Payloads and losses arrive on the connection's reading thread and are posted to the message
 * thread, where a weak token shows whether the member still exists. One mutex covers the
 * connection pointer and the sends, and a generation number ties each loss to its connection.
 */
#include "link/Membre.h"

#include "link/Trame.h"
#include "commun/TexteEntrant.h"

#include <cstdlib>

namespace velmoro::reseau
{

juce::var objet (std::initializer_list<std::pair<const char*, juce::var>> proprietes)
{
    // The var takes a counted reference to the object, which frees it with the last copy.
    auto* o = new juce::DynamicObject();
    for (const auto& [cle, valeur] : proprietes)
        o->setProperty (cle, valeur);
    return juce::var (o);
}

int lirePort (const char* texte)
{
    const long v = texte != nullptr ? std::strtol (texte, nullptr, 10) : 0;
    // The upper bound, 65530, leaves room for the sixth port, 65535. "47900abc" gives 47900; "80",
    // "65531" and text without a leading number give 47860.
    return v >= 1025 && v <= 65535 - 5 ? static_cast<int> (v) : 47860;
}

int premierPort()
{
    static const int port = lirePort (std::getenv ("VELMORO_PORT_ESSAI"));
    return port;
}

namespace
{
juce::String json (const juce::var& v) { return juce::JSON::toString (v, true, 15); }
} // namespace

Membre::Membre (const juce::String& n, const juce::String& r, const juce::String& v)
    : Fil ("Reseau Velmoro"),
      nom (n),
      role (r),
      version (v),
      id (juce::Uuid().toString()),
      jeton (std::make_shared<Jeton> (Jeton { this }))
{
}

Membre::~Membre()
{
    // The order matters: the reader and the thread are told to stop first, then the thread is
    // joined without verrou held, since executer() takes that lock. After the join nothing can
    // install a new connection.
    partir();
    arreter();
    jeton.reset(); // callbacks still queued for the message thread now do nothing
    const std::lock_guard<std::mutex> l (verrou);
    // Joins the reader while verrou is held; this cannot deadlock because the reader's callbacks
    // only post to the message thread and never take the lock.
    connexion.reset();
}

void Membre::partir()
{
    demanderArret();
    const std::lock_guard<std::mutex> l (verrou);
    if (connexion != nullptr)
        connexion->couper();
}

void Membre::envoyer (const juce::var& message)
{
    const std::lock_guard<std::mutex> l (verrou);
    if (connexion == nullptr || ! connecte)
        return;
    const auto texte = json (message).toStdString();
    connexion->envoyer (texte.data(), texte.size());
}

juce::var Membre::description() const { return fournirParametres ? fournirParametres() : juce::var (juce::Array<juce::var>()); }

void Membre::executer()
{
    while (! doitSortir())
    {
        if (connecte)
        {
            {
                // A loss reported before this connection was adopted, or a
                // send that gave up, leaves a closed socket: search again.
                const std::lock_guard<std::mutex> l (verrou);
                if (connexion == nullptr || ! connexion->ouverte())
                {
                    connecte = false;
                    // Goes straight to chercher(), without a wait.
                    continue;
                }
            }
            if (fournirParametres)
            {
                const auto d = fournirParametres();
                const auto texte = json (d);
                if (texte != derniersParametres)
                {
                    // Recorded before the send: if the message is dropped, the next "bonjour"
                    // carries the whole list anyway.
                    derniersParametres = texte;
                    // envoyer() locks verrou, which is not recursive, so the block above must have
                    // released it.
                    envoyer (objet ({ { "type", "parametres" }, { "parametres", d } }));
                }
            }
            attendre (250);
        }
        else
        {
            chercher();
            // Two seconds between fruitless searches; a stop request cuts the wait short.
            attendre (connecte ? 250 : 2000);
        }
    }
}

void Membre::chercher()
{
    for (int port = premierPort(); port < premierPort() + 6 && ! doitSortir(); ++port)
    {
        // Read without the lock because only this thread writes generation. A failed attempt
        // starts no reader, so the next port can reuse the number.
        const int numero = generation + 1;
        std::weak_ptr<Jeton> vie = jeton;
        auto recu = [this, vie] (juce::MemoryBlock contenu) {
            if (! surFilMessages)
                return recevoir (contenu);
            juce::MessageManager::callAsync ([vie, c = std::move (contenu)] {
                // The token is released on the message thread too, so the member cannot go away
                // between this lock and the call.
                if (const auto j = vie.lock())
                    j->membre->recevoir (c);
            });
        };
        auto perdue = [vie, numero] {
            juce::MessageManager::callAsync ([vie, numero] {
                if (const auto j = vie.lock())
                    j->membre->perdue (numero);
            });
        };
        auto nouvelle = std::make_unique<Connexion> (recu, perdue);
        if (! nouvelle->connecter ("127.0.0.1", port, 250))
            continue;

        // "bonjour" goes out before anything else can: connecte only turns
        // true once it is sent, and every other send waits for connecte.
        const auto d = description();
        // The same list goes into "bonjour", so the first poll sends only what changed since.
        derniersParametres = json (d);
        juce::String p;
        {
            const std::lock_guard<std::mutex> l (verrou);
            p = piste;
        }
        const auto bonjour = objet ({ { "type", "bonjour" },
                                      { "id", id },
                                      { "plugin", nom },
                                      { "role", role },
                                      { "version", version },
                                      { "piste", p },
                                      { "logiciel", logiciel },
                                      { "parametres", d } });
        const auto texte = json (bonjour).toStdString();
        const std::lock_guard<std::mutex> l (verrou);
        // Destroying the previous connection joins its reader, but a loss it already posted may
        // still arrive, carrying the older number.
        connexion = std::move (nouvelle);
        generation = numero;
        // If this send fails the socket is closed, and executer() finds that on its next pass.
        connexion->envoyer (texte.data(), texte.size());
        connecte = true;
        return;
    }
    const std::lock_guard<std::mutex> l (verrou);
    connexion.reset();
}

void Membre::perdue (int numero)
{
    // A late report from a connection already replaced says nothing about the current one.
    const std::lock_guard<std::mutex> l (verrou);
    // With generation at 3, a late report numbered 2 is ignored.
    if (numero == generation)
    {
        connecte = false;
        // Ends the polling wait, so the search starts at once.
        reveiller();
    }
}

void Membre::recevoir (const juce::MemoryBlock& contenu)
{
    // The link speaks UTF-8 JSON; what JUCE's reader cannot take safely is dropped unread.
    if (! texte::jsonSur (static_cast<const char*> (contenu.getData()), contenu.getSize()))
        return;
    const auto message = juce::JSON::parse (contenu.toString());
    const auto type = message.getProperty ("type", juce::var()).toString();
    if (type == "regler")
    {
        const auto parametre = message.getProperty ("parametre", juce::var()).toString();
        // "brut" is in the parameter's own units and wins over "valeur", the normalised one, when
        // a message has both.
        if (message.hasProperty ("brut"))
        {
            if (reglerBrut)
                reglerBrut (parametre, static_cast<float> (static_cast<double> (message.getProperty ("brut", 0.0))));
        }
        else if (reglerValeur)
            reglerValeur (parametre, static_cast<float> (static_cast<double> (message.getProperty ("valeur", 0.0))));
    }
    else if (type != "bienvenue" && autreMessage)
        autreMessage (message);
}

} // namespace velmoro::reseau
