#include "Commandes.h"

#include "Arguments.h"
#include "Capture.h"
#include "Demo.h"
#include "Ecoute.h"
#include "EtatFichier.h"
#include "Hote.h"
#include "Rendu.h"
#include "TambrelProcessor.h"
#include "Texte.h"

#include <unistd.h>

namespace tambrel::outil
{

const char* const aide = R"(tambrel — Tambrel en ligne de commande

Utilisation :
  tambrel rendre ENTREE.wav SORTIE.wav [réglages] [options]
  tambrel demo [DOSSIER]                  (par défaut ./tambrel-demo)
  tambrel etat FICHIER                    affiche les sept valeurs d'un état
  tambrel etat --ecrire FICHIER [réglages] écrit un état (valeurs par défaut sinon)
  tambrel auto ENTREE.wav [--piste NOM] [--bloc N]
                                          ce que le bouton Auto choisirait pour ce son
  tambrel capture SORTIE.png [--entree FICHIER] [réglages]
                                          image de la fenêtre du greffon après avoir
                                          joué le fichier (la boucle de démo sinon)

Réglages (dans leurs unités) :
  --attaque -100…100   --sustain -100…100   --vitesse 0…100
  --focus full|low|high   --sortie -18…18 (dB)   --mix 0…100   --clip

Options de rendre :
  --bloc N              taille des blocs (512 ; 1…65536)
  --bypass              passe par le contournement de l'hôte
  --etat FICHIER        charge un état avant les réglages
  --sauver-etat FICHIER écrit l'état après le rendu
  --piste NOM           nom de piste transmis comme par l'hôte
  --auto                applique d'abord l'Auto (six secondes de son, --piste
                        compris), puis les réglages donnés
  --sans-compensation   garde la latence en tête du fichier
  --hote vst3|lv2 CHEMIN  passe par le greffon compilé au lieu du code lié

Entrée : WAV ou AIFF, 16/24/32 bits ou 32 bits flottants, mono ou stéréo.
Sortie : WAV 32 bits flottants, même nombre de canaux.
)";

namespace
{
const juce::StringArray optionsReglages { "attaque", "sustain", "vitesse", "focus", "sortie", "mix" };

// The settings given on the command line, checked before any work starts.
std::vector<std::pair<const char*, float>> lireReglages (const Arguments& a)
{
    std::vector<std::pair<const char*, float>> r;
    auto nombre = [&] (const char* id, float bas, float haut) {
        if (const auto v = a.nombre (id, bas, haut))
            r.emplace_back (id, *v);
    };
    nombre ("attaque", -100.0f, 100.0f);
    nombre ("sustain", -100.0f, 100.0f);
    nombre ("vitesse", 0.0f, 100.0f);
    if (const auto f = a.option ("focus"))
    {
        const int i = juce::StringArray { "full", "low", "high" }.indexOf (f->toLowerCase());
        if (i < 0)
            throw ErreurUsage ("--focus " + f->toStdString() + " : full, low ou high attendu");
        r.emplace_back ("focus", static_cast<float> (i));
    }
    nombre ("sortie", -18.0f, 18.0f);
    nombre ("mix", 0.0f, 100.0f);
    if (a.drapeau ("clip"))
        r.emplace_back ("clip", 1.0f);
    return r;
}

juce::File fichier (const juce::String& chemin)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (chemin);
}

void barre (double fraction)
{
    const int plein = static_cast<int> (fraction * 30.0);
    std::printf ("\r[%s%s] %3d %%", std::string (static_cast<size_t> (plein), '#').c_str(),
                 std::string (static_cast<size_t> (30 - plein), ' ').c_str(), static_cast<int> (fraction * 100.0));
    std::fflush (stdout);
}
} // namespace

int commandeRendre (const juce::StringArray& mots, std::ostream& sortie)
{
    const Arguments a (mots, { "attaque", "sustain", "vitesse", "focus", "sortie", "mix", "bloc", "etat", "sauver-etat", "piste" },
                       { "clip", "bypass", "sans-compensation", "auto" }, { "hote" });
    if (a.positionnels().size() != 2)
        throw ErreurUsage ("rendre attend ENTREE.wav SORTIE.wav");
    const auto reglages = lireReglages (a);
    OptionsRendu opts;
    opts.bloc = static_cast<int> (a.nombre ("bloc", 1.0f, 65536.0f).value_or (512.0f));
    opts.contourne = a.drapeau ("bypass");
    opts.compenser = ! a.drapeau ("sans-compensation");

    const auto entree = lireAudio (fichier (a.positionnels()[0]));
    const auto destination = fichier (a.positionnels()[1]);

    std::unique_ptr<juce::AudioProcessor> p;
    if (const auto hote = a.optionDouble ("hote"))
        p = chargerGreffon (hote->first.toLowerCase(), fichier (hote->second), entree.frequence, opts.bloc);
    else
        p = std::make_unique<TambrelProcessor> (TambrelProcessor::Lien::coupe);

    if (const auto etat = a.option ("etat"))
        appliquerEtat (*p, lireEtat (fichier (*etat)));
    if (a.drapeau ("auto"))
    {
        const auto resultat = analyser (entree, opts.bloc, a.option ("piste").value_or (""));
        for (const auto& [id, valeur] : resultat.valeurs)
            reglerParametre (*p, id.c_str(), valeur);
        sortie << "Auto : " << resultat.resume << "\n";
    }
    for (const auto& [id, valeur] : reglages)
        reglerParametre (*p, id, valeur);
    if (const auto piste = a.option ("piste"))
    {
        juce::AudioProcessor::TrackProperties proprietes;
        proprietes.name = *piste;
        p->updateTrackProperties (proprietes);
    }

    const double secondes = entree.canaux.getNumSamples() / entree.frequence;
    if (secondes > 5.0 && isatty (STDOUT_FILENO))
        opts.progres = barre;
    Audio resultat;
    const auto bilan = rendre (*p, entree, resultat, opts);
    if (opts.progres)
        std::printf ("\n");

    ecrireAudio (destination, resultat);
    if (const auto etat = a.option ("sauver-etat"))
        ecrireEtat (fichier (*etat), etatDe (*p));

    sortie << "latence " << bilan.latence << " échantillons (" << nombre (1000.0 * bilan.latence / entree.frequence, 2)
           << " ms)" << (opts.compenser ? ", compensée" : "") << "\n"
           << "crête entrée " << dbfs (bilan.picEntree) << ", sortie " << dbfs (bilan.picSortie) << "\n";
    return 0;
}

int commandeDemo (const juce::StringArray& mots, std::ostream& sortie)
{
    const Arguments a (mots, {}, {});
    if (a.positionnels().size() > 1)
        throw ErreurUsage ("demo attend au plus un DOSSIER");
    const auto dossier = fichier (a.positionnels().isEmpty() ? "tambrel-demo" : a.positionnels()[0]);
    for (const auto& ligne : demo (dossier))
        sortie << ligne << "\n";
    sortie << "fichiers dans " << dossier.getFullPathName() << "\n";
    return 0;
}

int commandeEtat (const juce::StringArray& mots, std::ostream& sortie)
{
    const Arguments a (mots, { "attaque", "sustain", "vitesse", "focus", "sortie", "mix", "ecrire" }, { "clip" });
    TambrelProcessor p (TambrelProcessor::Lien::coupe);
    if (const auto cible = a.option ("ecrire"))
    {
        if (! a.positionnels().isEmpty())
            throw ErreurUsage ("etat --ecrire FICHIER n'attend rien d'autre que des réglages");
        for (const auto& [id, valeur] : lireReglages (a))
            reglerParametre (p, id, valeur);
        ecrireEtat (fichier (*cible), etatDe (p));
    }
    else
    {
        if (a.positionnels().size() != 1)
            throw ErreurUsage ("etat attend un FICHIER");
        for (const auto& id : optionsReglages)
            if (a.option (id))
                throw ErreurUsage ("réglages sans --ecrire : rien à écrire");
        appliquerEtat (p, lireEtat (fichier (a.positionnels()[0])));
    }
    sortie << decrire (p);
    return 0;
}

int commandeAuto (const juce::StringArray& mots, std::ostream& sortie)
{
    const Arguments a (mots, { "piste", "bloc" }, {});
    if (a.positionnels().size() != 1)
        throw ErreurUsage ("auto attend ENTREE.wav");
    const int bloc = static_cast<int> (a.nombre ("bloc", 1.0f, 65536.0f).value_or (512.0f));
    const auto resultat = analyser (lireAudio (fichier (a.positionnels()[0])), bloc, a.option ("piste").value_or (""));

    TambrelProcessor p (TambrelProcessor::Lien::coupe);
    for (const auto& [id, valeur] : resultat.valeurs)
        reglerParametre (p, id.c_str(), valeur);
    const auto resume = juce::String::fromUTF8 (resultat.resume.c_str());
    sortie << "profil    " << resume.upToFirstOccurrenceOf (" : ", false, false).upToFirstOccurrenceOf (" (", false, false)
           << "\n" << decrire (p) << resume << "\n";
    return 0;
}

int commandeCapture (const juce::StringArray& mots, std::ostream& sortie)
{
    const Arguments a (mots, { "attaque", "sustain", "vitesse", "focus", "sortie", "mix", "entree" }, { "clip" });
    if (a.positionnels().size() != 1)
        throw ErreurUsage ("capture attend SORTIE.png");
    const auto destination = fichier (a.positionnels()[0]);
    if (! destination.hasFileExtension ("png"))
        throw ErreurUsage ("capture écrit une image PNG : SORTIE.png attendu");
    const auto reglages = lireReglages (a);
    const auto entree = a.option ("entree") ? lireAudio (fichier (*a.option ("entree"))) : boucleBatterie();

    TambrelProcessor p (TambrelProcessor::Lien::coupe);
    for (const auto& [id, valeur] : reglages)
        reglerParametre (p, id, valeur);
    const auto image = capturer (p, entree);
    ecrirePng (destination, image);
    sortie << "fenêtre " << image.getWidth() << " × " << image.getHeight() << " : " << destination.getFullPathName()
           << "\n";
    return 0;
}

} // namespace tambrel::outil
