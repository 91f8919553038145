// velmoro-compagnon: a stand-in for the companion analyser. Listens on the
// link's loopback ports, prints what every plug-in says, and sends requests
// typed on standard input:
//   regler ID brut X      regler ID valeur X      bienvenue      quitter

#include "Compagnon.h"
#include "link/Membre.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
const char* const utilisation = "utilisation : velmoro-compagnon [--port N] [--help] [--version]\n"
                                "  --port N   écoute sur 127.0.0.1:N seulement (1 à 65535 ; sans elle, le\n"
                                "             premier port libre des six du lien)\n"
                                "  --help     cette aide      --version  la version\n"
                                "Sur l'entrée standard : regler ID brut X | regler ID valeur X | bienvenue | quitter\n";

// A port as typed: digits only, 1 to 65535; 0 otherwise.
int lirePort (const juce::String& texte)
{
    // Five characters at most keep the conversion far from overflow: the largest text let through
    // is 99999. Signs and spaces are refused too, so "-1" gives 0.
    if (texte.isEmpty() || texte.length() > 5 || ! texte.containsOnly ("0123456789"))
        return 0;
    const int port = texte.getIntValue();
    // One result, 0, stands for a malformed text, for 70000 and for a typed 0, so the caller has a
    // single value to test.
    return port <= 65535 ? port : 0;
}
} // namespace

int main (int argc, char** argv)
{
    // The ports tried run from premier to premier + nombre - 1; --port narrows them to one by
    // setting nombre to 1.
    int premier = velmoro::reseau::premierPort(), nombre = 6;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        // Words are handled from left to right, and the first that ends the program wins: "--port
        // 0 --help" reports the bad port and returns 2 without reaching the help.
        if (a == "--help" || a == "-h")
        {
            std::cout << utilisation;
            return 0;
        }
        if (a == "--version" || a == "-V")
        {
            std::cout << "velmoro-compagnon " << TAMBREL_VERSION << "\n";
            return 0;
        }
        // A --port with no word after it fails this test and falls to the last branch, whose
        // message covers incomplete options too.
        if (a == "--port" && i + 1 < argc)
        {
            const juce::String texte (argv[++i]);
            premier = lirePort (texte);
            nombre = 1;
            if (premier == 0)
            {
                std::cerr << "velmoro-compagnon : port invalide « " << texte << " » (un entier de 1 à 65535)\n";
                return 2;
            }
        }
        else
        {
            std::cerr << "velmoro-compagnon : option inconnue ou incomplète « " << a << " »\n" << utilisation;
            return 2;
        }
    }

    juce::ScopedJuceInitialiser_GUI juce;
    using velmoro::reseau::Compagnon;

    std::mutex sortie; // outlives the companion, whose threads print
    // Both callbacks run on the companion's threads and share one lock, so that their lines do not
    // mix. std::endl flushes, so a piped output shows a message as it arrives.
    auto message = [&] (const Compagnon::Message& m) {
        const std::lock_guard<std::mutex> l (sortie);
        std::cout << "[" << m.client << "] " << m.texte << std::endl;
    };
    auto client = [&] (int n, bool connecte) {
        const std::lock_guard<std::mutex> l (sortie);
        std::cout << "[" << n << "] " << (connecte ? "connecté" : "parti") << std::endl;
    };

    std::unique_ptr<Compagnon> compagnon;
    for (int port = premier; port < premier + nombre && compagnon == nullptr; ++port)
    {
        // The constructor already tries to listen, so a taken port is known at once. Dropping the
        // object makes the pointer null again, which keeps the loop going.
        compagnon = std::make_unique<Compagnon> (port, message, client);
        if (! compagnon->ecoute())
            compagnon.reset();
    }
    if (compagnon == nullptr)
    {
        std::cerr << "velmoro-compagnon : aucun port libre de " << premier << " à " << premier + nombre - 1 << "\n";
        return 1;
    }

    std::cout << "à l'écoute sur 127.0.0.1:" << compagnon->port() << std::endl;

    using velmoro::reseau::objet;
    // End of input leaves the loop just as "quitter" does, with exit code 0.
    for (std::string ligne; std::getline (std::cin, ligne);)
    {
        const auto mots = juce::StringArray::fromTokens (juce::String (ligne), true);
        if (mots.isEmpty())
            continue;
        if (mots[0] == "quitter")
            break;
        // For "regler", the third word has been checked and serves as the key itself: "regler
        // attaque brut 0.5" sends type regler, parametre attaque and brut 0.5.
        if (mots[0] == "bienvenue")
            compagnon->envoyerATous (objet ({ { "type", "bienvenue" } }));
        else if (mots[0] == "regler" && mots.size() == 4 && (mots[2] == "brut" || mots[2] == "valeur"))
            compagnon->envoyerATous (
                objet ({ { "type", "regler" }, { "parametre", mots[1] }, { mots[2].toRawUTF8(), mots[3].getDoubleValue() } }));
        else
            std::cerr << "commandes : regler ID brut X | regler ID valeur X | bienvenue | quitter" << std::endl;
        compagnon->oublierMessages(); // printed already; nothing else reads them here
    }
    return 0;
}
