/*
 * Offers the plug-in's parameters as command-line settings and reads their values back from the
 * arguments. reglagesOutil builds a table once from a short-lived processor; optionsReglages and
 * lireReglages both walk it, so ranges and choices have the parameter layout as their one source.
 * Results follow the table's order.
 */
#include "ReglagesOutil.h"

#include "TambrelProcessor.h"

namespace tambrel::outil
{

const std::vector<ReglageOutil>& reglagesOutil()
{
    // Read once from a model of our own, offline and gone at once: only the
    // values stay (an instance in static storage would outlive JUCE).
    static const std::vector<ReglageOutil> reglages = [] {
        TambrelProcessor modele (TambrelProcessor::Lien::coupe);
        std::vector<ReglageOutil> r;
        for (const char* id : IDS)
        {
            // Each ID in IDS must exist in the layout, as the pointer is dereferenced unchecked.
            auto& parametre = *modele.parametres.getParameter (id);
            juce::StringArray items;
            if (const auto* choix = dynamic_cast<juce::AudioParameterChoice*> (&parametre))
                for (const auto& item : choix->choices)
                    items.add (item.toLowerCase());
            // A parameter that is neither a choice nor a bool keeps items empty and bascule false,
            // which lireReglages takes to mean a number within plage.
            const bool bascule = dynamic_cast<juce::AudioParameterBool*> (&parametre) != nullptr;
            ReglageOutil reglage { id, parametre.getName (100).toLowerCase(), parametre.getNormalisableRange(), items, bascule };
            r.push_back (reglage);
        }
        return r;
    }();
    return reglages;
}

juce::StringArray optionsReglages (const juce::StringArray& autres)
{
    juce::StringArray options;
    for (const auto& r : reglagesOutil())
        if (! r.bascule)
            options.add (r.id);
    options.addArray (autres);
    return options;
}

std::vector<std::pair<const char*, float>> lireReglages (const Arguments& a)
{
    // A setting not given adds no entry, so the caller can tell it from one set to its default.
    std::vector<std::pair<const char*, float>> lus;
    for (const auto& r : reglagesOutil())
    {
        if (r.bascule)
        {
            // Tests whether the switch was given, not its state: an explicit off still adds 0.0.
            if (const auto etat = a.bascule (r.id))
                lus.emplace_back (r.id, *etat ? 1.0f : 0.0f);
        }
        else if (! r.choix.isEmpty())
        {
            if (const auto texte = a.option (r.id))
            {
                // Items kept the parameter's order, so the index is its value: with full, low,
                // high, "Low" gives 1.0. An unknown word is answered with "full, low ou high
                // attendu".
                const int i = r.choix.indexOf (texte->toLowerCase());
                if (i < 0)
                    throw ErreurUsage ("--" + std::string (r.id) + " " + texte->toStdString() + " : "
                                       + r.choix.joinIntoString (", ", 0, r.choix.size() - 1).toStdString() + " ou "
                                       + r.choix[r.choix.size() - 1].toStdString() + " attendu");
                lus.emplace_back (r.id, static_cast<float> (i));
            }
        }
        else if (const auto v = a.nombre (r.id, r.plage.start, r.plage.end))
            lus.emplace_back (r.id, *v);
    }
    return lus;
}

} // namespace tambrel::outil
