/*
 * Turns a subcommand's words into positional words, flags, single values and pairs, then hands
 * them out by French name. The constructor does all the parsing in one pass: it translates a name
 * first, refuses a repeat, and then lets the lists of declared names decide how many of the
 * following words belong to it. The accessors read the maps it filled, so their callers ask by
 * French name whatever the user typed. Numbers stay text until they are asked for, and so a bad
 * number is reported then and not during parsing. Usage errors are thrown as ErreurUsage, worded
 * with the option as typed.
 */
#include "Arguments.h"

#include "ReglagesOutil.h"
#include "Texte.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tambrel::outil
{

namespace
{
// Keys are English and values French, and subcommands share the table with options. The table is
// built on the first call and kept for the life of the program.
const std::map<juce::String, juce::String>& alias()
{
    static const std::map<juce::String, juce::String> table {
        // subcommands ("state" is also the option that loads one)
        { "render", "rendre" },
        { "state", "etat" },
        { "help", "aide" },
        // options
        { "block", "bloc" },
        { "save-state", "sauver-etat" },
        { "track", "piste" },
        { "no-compensation", "sans-compensation" },
        { "host", "hote" },
        { "input", "entree" },
        { "write", "ecrire" },
        { "quiet", "silencieux" },
        { "bit-depth", "bits" },
        { "overwrite", "ecraser" },
    };
    return table;
}

// Edits (insertions, deletions, substitutions) from one word to the other.
int distance (const juce::String& a, const juce::String& b)
{
    // One row of the edit table is enough: before pass i, ligne[j] is the distance from the first
    // i - 1 letters of a to the first j of b. From "ab" to "b" the row goes 0 1, then 1 1, then 2
    // 1, and the last cell gives 1.
    std::vector<int> ligne (static_cast<size_t> (b.length()) + 1);
    for (size_t j = 0; j < ligne.size(); ++j)
        ligne[j] = static_cast<int> (j);
    for (int i = 1; i <= a.length(); ++i)
    {
        int diagonale = ligne[0];
        ligne[0] = i;
        for (int j = 1; j <= b.length(); ++j)
        {
            // The old cell is saved before it is overwritten, since it is the diagonal of the next
            // column.
            const int haut = ligne[static_cast<size_t> (j)];
            ligne[static_cast<size_t> (j)] = std::min ({ haut + 1, ligne[static_cast<size_t> (j) - 1] + 1,
                                                         diagonale + (a[i - 1] == b[j - 1] ? 0 : 1) });
            diagonale = haut;
        }
    }
    return ligne.back();
}

// " (--attaque ?)": the option the command takes that is nearest under either
// of its names, when a slip of two letters or fewer away, by its French
// name; else nothing.
std::string suggestion (const juce::String& tape, const juce::StringArray& connus)
{
    // English names enter the list only when the command takes their French counterpart, so a hint
    // never names an option that would be refused in turn.
    std::vector<std::pair<juce::String, juce::String>> noms; // as written, French
    for (const auto& n : connus)
        noms.emplace_back (n, n);
    for (const auto& [anglais, francais] : alias())
        if (connus.contains (francais))
            noms.emplace_back (anglais, francais);
    for (const auto& r : reglagesOutil())
        if (connus.contains (r.id))
            noms.emplace_back (r.anglais, r.id);
    juce::String meilleur;
    // Starting at 3 with a strict comparison admits distances 0 to 2 and keeps the first of
    // equals, French names coming first. With "piste" accepted, "trak" is one letter from "track"
    // and yields " (--piste ?)".
    int plusPres = 3;
    for (const auto& [ecrit, francais] : noms)
        if (const int d = distance (tape, ecrit); d < plusPres)
        {
            plusPres = d;
            meilleur = francais;
        }
    return meilleur.isEmpty() ? std::string() : " (--" + meilleur.toStdString() + " ?)";
}
} // namespace

// Settings are searched before the alias table. An unknown word comes back unchanged, which leaves
// it to the caller to refuse it.
juce::String Arguments::francais (const juce::String& nom)
{
    // The settings: the parameters' own names ("--attack").
    for (const auto& r : reglagesOutil())
        if (nom == r.anglais)
            return r.id;
    const auto i = alias().find (nom);
    return i == alias().end() ? nom : i->second;
}

Arguments::Arguments (const juce::StringArray& mots, const juce::StringArray& options, const juce::StringArray& drapeaux,
                      const juce::StringArray& doubles)
{
    juce::StringArray connus (options);
    connus.addArray (drapeaux);
    connus.addArray (doubles);
    bool finDesOptions = false;
    for (int i = 0; i < mots.size(); ++i)
    {
        // The one short option: -y, as ffmpeg and apt write it. After "--",
        // every word is a file, even one that starts with "-".
        const auto& mot = mots[i] == "-y" && ! finDesOptions ? juce::String ("--ecraser") : mots[i];
        // The first "--" is swallowed; a second one is then kept as a positional word.
        if (! finDesOptions && mot == "--")
        {
            finDesOptions = true;
            continue;
        }
        if (finDesOptions || mot == "-" || ! mot.startsWith ("-"))
        {
            libres.add (mot);
            continue;
        }
        if (! mot.startsWith ("--"))
            throw ErreurUsage ("option inconnue : " + mot.toStdString() + suggestion (mot.substring (1), connus)
                               + " ; un fichier dont le nom commence par « - » se donne après « -- »");
        // The cut is at the first "=", so a value may contain others. "--nom=" gives an empty
        // value, which still counts as given.
        const auto egal = mot.indexOfChar ('=');
        const auto tel = egal < 0 ? mot : mot.substring (0, egal);
        std::optional<juce::String> colle;
        if (egal >= 0)
            colle = mot.substring (egal + 1);
        const auto nom = francais (tel.substring (2));
        // Given twice, one value would be dropped without a word.
        if (ecrits.count (nom) > 0)
            throw ErreurUsage ("l'option " + tel.toStdString() + " est donnée deux fois"
                               + (ecrits[nom] == tel ? std::string() : " (" + ecrits[nom].toStdString() + " est la même)")
                               + " : donnez-la une seule fois");
        // Stored under the French name, so "--attack" followed by "--attaque" meets the same key,
        // and the message can quote the first spelling.
        ecrits[nom] = tel;

        if (options.contains (nom))
        {
            if (! colle && i + 1 >= mots.size())
                throw ErreurUsage ("l'option " + tel.toStdString() + " attend une valeur");
            // The next word is taken without looking at it, so a negative number such as "-3"
            // works as a value. The increment keeps the loop from reading it again as an option.
            valeurs[nom] = colle ? *colle : mots[++i];
        }
        else if (doubles.contains (nom))
        {
            // "--hote=vst3 CHEMIN" needs one more word and "--hote vst3 CHEMIN" two; i + manquants
            // is the index of the last one needed.
            const int manquants = colle ? 1 : 2;
            if (i + manquants >= mots.size())
                throw ErreurUsage ("l'option " + tel.toStdString() + " attend deux valeurs");
            paires[nom] = colle ? std::pair { *colle, mots[i + 1] } : std::pair { mots[i + 1], mots[i + 2] };
            i += manquants;
        }
        else if (drapeaux.contains (nom))
        {
            auto etat = colle;
            // A following word belongs to the flag only if it is on or off, in either case;
            // another word, such as a file name, is left for the next turn of the loop.
            const auto suivant = i + 1 < mots.size() ? mots[i + 1].toLowerCase() : juce::String();
            if (! etat && (suivant == "on" || suivant == "off"))
                etat = mots[++i];
            if (etat && ! etat->equalsIgnoreCase ("on") && ! etat->equalsIgnoreCase ("off"))
                throw ErreurUsage (tel.toStdString() + "=" + etat->toStdString() + " : on ou off attendu");
            bascules[nom] = ! etat || etat->equalsIgnoreCase ("on");
        }
        else
            throw ErreurUsage ("option inconnue : " + tel.toStdString() + suggestion (tel.substring (2), connus));
    }
}

// An empty result means the flag was not given, which lets a caller tell that from an explicit
// "off"; drapeau() treats the two alike.
std::optional<bool> Arguments::bascule (const juce::String& nom) const
{
    const auto i = bascules.find (nom);
    if (i == bascules.end())
        return std::nullopt;
    return i->second;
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

// Without a recorded spelling, the French name with its dashes is used, so a message can be built
// for an option that was not given.
juce::String Arguments::ecrit (const juce::String& nom) const
{
    const auto i = ecrits.find (nom);
    return i == ecrits.end() ? "--" + nom : i->second;
}

std::optional<float> Arguments::nombre (const juce::String& nom, float bas, float haut) const
{
    const auto texte = option (nom);
    if (! texte)
        return std::nullopt;
    const auto debut = ecrit (nom).toStdString() + " " + texte->toStdString() + " : ";
    // Plain decimal notation only (a comma allowed, and the minus sign U+2212
    // the tool prints, so that its numbers can be typed back): no hexadecimal, no "inf".
    const auto t = texte->trim().replaceCharacter (',', '.').replaceCharacter (juce::juce_wchar (0x2212), '-').toStdString();
    char* fin = nullptr;
    const double v = std::strtod (t.c_str(), &fin);
    // The whole text must be consumed, which refuses "12x" and "1.234,5" (two points once the
    // comma is replaced). The character list is needed as well, because strtod itself accepts
    // "0x10".
    const bool lisible = ! t.empty() && fin == t.c_str() + t.size() && std::isfinite (v)
                         && juce::String (t).containsOnly ("+-.0123456789eE");
    if (! lisible)
        throw ErreurUsage (debut + "nombre attendu");
    // Both bounds are included. The outil:: prefix is required: inside this method, plain nombre
    // would find the member and not the formatting function.
    if (! (v >= bas && v <= haut))
        throw ErreurUsage (debut + "valeur hors limites (" + outil::nombre (bas, 0).toStdString() + " … "
                           + outil::nombre (haut, 0).toStdString() + ")");
    return static_cast<float> (v);
}

std::optional<int> Arguments::entier (const juce::String& nom, int bas, int haut) const
{
    const auto v = nombre (nom, static_cast<float> (bas), static_cast<float> (haut));
    if (! v)
        return std::nullopt;
    // The test is on the value and not on the spelling, so "1e2" is accepted as 100. option()
    // cannot be empty here, since nombre() has just read it.
    if (*v != std::floor (*v))
        throw ErreurUsage (ecrit (nom).toStdString() + " " + option (nom)->toStdString() + " : nombre entier attendu");
    return static_cast<int> (*v);
}

} // namespace tambrel::outil
