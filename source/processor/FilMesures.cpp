// The measurement reports: the audio thread only accumulates; this thread
// empties the accumulators every 0.3 s and turns them into "mesures".

#include "processor/TambrelProcessor.h"

#include <cmath>

void TambrelProcessor::FilMesures::executer()
{
    while (! doitSortir())
    {
        attendre (300);
        if (! doitSortir())
            rapporter();
    }
}

void TambrelProcessor::FilMesures::rapporter()
{
    auto& m = processeur.mesures;
    const double maintenant = juce::Time::getMillisecondCounterHiRes();
    const float picEntree = m.mesurePicEntree.exchange (0.0f);
    const float picSortie = m.mesurePicSortie.exchange (0.0f);
    const double somme = m.mesureSommeCarres.exchange (0.0);
    const auto nombre = m.mesureNombre.exchange (0);

    if (! processeur.membre.connecte)
        return;
    // Nothing above -60 dBFS for a second, or no audio since the last pass.
    if (maintenant - m.mesureDernierSon.load() >= 1000.0 || nombre == 0)
        return;

    double crest = 0.0;
    if (picSortie > 0.0f)
    {
        const double rms = std::sqrt (somme / static_cast<double> (nombre));
        if (rms > 1e-9)
            crest = 20.0 * std::log10 (static_cast<double> (picSortie) / rms);
    }
    auto db = [] (float pic) { return pic > 0.0f ? std::max (20.0f * std::log10 (pic), -150.0f) : -150.0f; };

    processeur.membre.envoyer (velmoro::reseau::objet ({ { "type", "mesures" },
                                                         { "entree", static_cast<double> (db (picEntree)) },
                                                         { "sortie", static_cast<double> (db (picSortie)) },
                                                         { "crest", crest } }));
}
