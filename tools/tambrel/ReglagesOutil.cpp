/*
 * Turns the parameter table PARAMETRES into command-line options, and the parsed arguments back
 * into parameter values. The table is converted once into a list that optionsReglages and
 * lireReglages both walk, while the help text reads the table directly. When arguments are read, a
 * setting is tested first as a switch, then as a choice, and is otherwise a number within its
 * range.
 */
#include "ReglagesOutil.h"

#include "ids/Ids.h"

#include <cmath>

namespace tambrel::outil
{

const std::vector<ReglageOutil>& reglagesOutil()
{
    // Built on the first call and kept for the rest of the run, so the reference returned stays
    // valid.
    static const std::vector<ReglageOutil> reglages = [] {
        std::vector<ReglageOutil> r;
        for (const auto& p : PARAMETRES)
        {
            juce::StringArray items;
            // The list stays empty when nbChoix is 0, which is how lireReglages tells a number
            // from a choice.
            for (int i = 0; i < p.nbChoix; ++i)
                items.add (juce::String (p.choix[static_cast<size_t> (i)]).toLowerCase());
            r.push_back (
                { p.id, juce::String (p.nom).toLowerCase(), { p.bas, p.haut, p.pas, 1.0f }, items, p.genre == Genre::bascule });
        }
        return r;
    }();
    return reglages;
}

std::string texteReglages()
{
    auto minuscules = [] (const char* t) { return juce::String (t).toLowerCase().toStdString(); };
    auto nombre = [] (float v) {
        // Whole values print without decimals (20 gives "20"), others with one (2.5 gives "2.5").
        return v == std::round (v) ? std::to_string (static_cast<int> (v)) : juce::String (v, 1).toStdString();
    };
    // Three to a line, a switch on a line of its own.
    std::string texte, ligne;
    int surLigne = 0;
    auto finir = [&] {
        if (surLigne > 0)
            texte += "  " + ligne + "\n";
        ligne.clear();
        surLigne = 0;
    };
    for (const auto& p : PARAMETRES)
    {
        const std::string anglais = minuscules (p.nom);
        std::string option = "--" + std::string (p.id) + (anglais != p.id ? " (--" + anglais + ")" : "");
        if (p.genre == Genre::bascule)
        {
            // The pending line goes out first, so the help keeps the table's order.
            finir();
            texte += "  " + option + " [on|off]\n";
            continue;
        }
        if (p.genre == Genre::choix)
            for (int i = 0; i < p.nbChoix; ++i)
                option += (i == 0 ? " " : "|") + minuscules (p.choix[static_cast<size_t> (i)]);
        else
        {
            option += " " + nombre (p.bas) + "…" + nombre (p.haut);
            if (std::string (p.unite) != "%" && *p.unite != 0)
                option += " (" + std::string (p.unite) + ")";
        }
        ligne += (surLigne > 0 ? "   " : "") + option;
        if (++surLigne == 3)
            finir();
    }
    finir();
    return texte;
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
    std::vector<std::pair<const char*, float>> lus;
    for (const auto& r : reglagesOutil())
    {
        if (r.bascule)
        {
            // This tests whether the switch was given, not its state: "off" adds an entry of 0, an
            // absent switch adds none.
            if (const auto etat = a.bascule (r.id))
                lus.emplace_back (r.id, *etat ? 1.0f : 0.0f);
        }
        else if (! r.choix.isEmpty())
        {
            if (const auto texte = a.option (r.id))
            {
                // The index in table order is the value: with full, low, high, "HIGH" gives 2. An
                // unknown word gives -1, and the message ends "full, low ou high attendu".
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
