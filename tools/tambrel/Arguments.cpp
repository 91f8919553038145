#include "Arguments.h"

#include "Texte.h"

namespace tambrel::outil
{

Arguments::Arguments (const juce::StringArray& mots, const juce::StringArray& options, const juce::StringArray& connus,
                      const juce::StringArray& doubles)
{
    for (int i = 0; i < mots.size(); ++i)
    {
        const auto& mot = mots[i];
        if (! mot.startsWith ("--"))
        {
            libres.add (mot);
            continue;
        }
        const auto nom = mot.substring (2);
        if (options.contains (nom))
        {
            if (i + 1 >= mots.size())
                throw ErreurUsage ("l'option --" + nom.toStdString() + " attend une valeur");
            valeurs[nom] = mots[++i];
        }
        else if (doubles.contains (nom))
        {
            if (i + 2 >= mots.size())
                throw ErreurUsage ("l'option --" + nom.toStdString() + " attend deux valeurs");
            paires[nom] = { mots[i + 1], mots[i + 2] };
            i += 2;
        }
        else if (connus.contains (nom))
            drapeaux.add (nom);
        else
            throw ErreurUsage ("option inconnue : " + mot.toStdString());
    }
}

std::optional<juce::String> Arguments::option (const juce::String& nom) const
{
    const auto i = valeurs.find (nom);
    if (i == valeurs.end())
        return std::nullopt;
    return i->second;
}

std::optional<std::pair<juce::String, juce::String>> Arguments::optionDouble (const juce::String& nom) const
{
    const auto i = paires.find (nom);
    if (i == paires.end())
        return std::nullopt;
    return i->second;
}

std::optional<float> Arguments::nombre (const juce::String& nom, float bas, float haut) const
{
    const auto texte = option (nom);
    if (! texte)
        return std::nullopt;
    const auto t = texte->trim().replaceCharacter (',', '.');
    const bool lisible = t.isNotEmpty() && t.containsOnly ("+-.0123456789eE");
    const float v = t.getFloatValue();
    if (! lisible || ! (v >= bas && v <= haut))
        throw ErreurUsage ("--" + nom.toStdString() + " " + texte->toStdString() + " : valeur hors limites ("
                           + outil::nombre (bas, 0).toStdString() + " … " + outil::nombre (haut, 0).toStdString() + ")");
    return v;
}

} // namespace tambrel::outil
