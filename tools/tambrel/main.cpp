// tambrel: the plug-in's processor driven from the command line, as a host drives it.

#include "Arguments.h"
#include "Commandes.h"
#include "Erreur.h"
#include "Interruption.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <iostream>

int main (int argc, char** argv)
{
#ifdef SIGXFSZ
    // Past `ulimit -f` a write fails with EFBIG, reported as a full disk is,
    // instead of the process dying with its temporary file left behind.
    // First of all: JUCE's start-up writes files too.
    std::signal (SIGXFSZ, SIG_IGN);
#endif
    juce::ScopedJuceInitialiser_GUI juce; // hosting a bundle needs the message thread
    tambrel::outil::installerInterruptions();

    juce::StringArray mots;
    for (int i = 1; i < argc; ++i)
        mots.add (juce::String::fromUTF8 (argv[i]));
    const auto commande = mots.isEmpty() ? juce::String() : tambrel::outil::Arguments::francais (mots[0]);
    mots.remove (0);

    using namespace tambrel::outil;
    if (commande == "--version" || commande == "-V")
    {
        std::cout << "tambrel " << version << "\n";
        return 0;
    }
    if (commande.isEmpty() || commande == "aide" || commande == "--help" || commande == "-h" || mots.contains ("--help")
        || mots.contains ("-h"))
    {
        std::cout << aide();
        return commande.isEmpty() ? 2 : 0;
    }
    try
    {
        if (commande == "rendre")
            return commandeRendre (mots, std::cout);
        if (commande == "demo")
            return commandeDemo (mots, std::cout);
        if (commande == "etat")
            return commandeEtat (mots, std::cout, std::cerr);
        if (commande == "auto")
            return commandeAuto (mots, std::cout);
        if (commande == "capture")
            return commandeCapture (mots, std::cout);
        throw ErreurUsage ("commande inconnue : " + commande.toStdString() + " (tambrel --help)");
    }
    catch (const ErreurUsage& e)
    {
        std::cerr << "tambrel : " << e.what() << "\n";
        return 2;
    }
    catch (const Erreur& e)
    {
        std::cerr << "tambrel : " << e.what() << "\n";
        return 1;
    }
}
